#include "gifcodes.h"

#include <QVector>

#include <cstring>

namespace {
// The decoder's widest code, and so its table's size.
const int MaxCodeBits = 12;
const int TableSize = 1 << MaxCodeBits;
// The most pixels one code makes the decoder walk: it gives up on a code
// whose entry stands for more (a table that loops into itself).
const int MostPerCode = 2 * TableSize + 1;

const char Image = ',';
const char Extension = '!';
const quint8 GraphicControl = 0xf9;
const quint8 Application = 0xff;

int littleEndian(const QByteArray &bytes, int at)
{
    return quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8);
}

// The bytes of a colour table that flags announce.
int colourTable(int flags)
{
    return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0;
}

// Steps over data sub-blocks from at (a size byte, the bytes, ..., an
// empty one); false when the bytes end first.
bool skipSubBlocks(const QByteArray &gif, int &at)
{
    while (at < gif.size()) {
        const int size = quint8(gif.at(at));
        at += 1 + size;
        if (size == 0)
            return true;
    }
    return false;
}

// The decoder's table, as long as each entry is: codes below the first free
// one stand for a pixel each.
class Lzw
{
public:
    explicit Lzw(int rootBits)
        : m_clear(1 << rootBits)
        , m_rootBits(rootBits)
        , m_lengths(TableSize)
    {
        restart();
    }

    int width() const { return m_width; }

    // The pixels code stands for; 0 for the clear code, -1 where the decoder
    // reads no further (the end code, a code it cannot expand).
    int take(int code)
    {
        if (code == m_clear) {
            if (!m_needFirst)
                restart();
            m_needFirst = true;
            return 0;
        }
        if (code == m_clear + 1)
            return -1;
        if (m_needFirst) {
            m_needFirst = false;
            m_previous = code;
            return 1;
        }
        // A code past the table stands for the previous one and its first
        // pixel again.
        const bool repeat = code >= m_next;
        const int stands = length(repeat ? m_previous : code);
        if (stands < 0)
            return -1;
        if (m_next < TableSize) {
            // The new entry: the previous code's pixels and one more. One
            // whose previous code is not in the table yet is taken at the
            // most the decoder walks for a code.
            const int previous = m_previous < m_next ? length(m_previous) : -1;
            m_lengths[m_next] = previous < 0 ? MostPerCode : qMin(previous + 1, MostPerCode);
            ++m_next;
            if (m_next >= m_widthEnd && m_widthEnd < TableSize) {
                m_widthEnd *= 2;
                ++m_width;
            }
        }
        m_previous = code;
        return qMin(stands + (repeat ? 1 : 0), MostPerCode);
    }

private:
    void restart()
    {
        m_width = m_rootBits + 1;
        m_widthEnd = 2 * m_clear;
        m_next = m_clear + 2;
    }

    // Pixels of a code in the table; -1 for one past it.
    int length(int code) const
    {
        if (code < m_clear + 2)
            return 1;
        return code < m_next ? m_lengths.at(code) : -1;
    }

    const int m_clear;
    const int m_rootBits;
    QVector<int> m_lengths;
    int m_width = 0;
    int m_widthEnd = 0;
    int m_next = 0;
    int m_previous = 0;
    bool m_needFirst = true;
};
} // namespace

GifCodes::GifCodes(const QByteArray &gif)
    : m_gif(gif)
{
    read();
}

// Walks the blocks before the first frame as the decoder's reader does,
// byte for byte where that matters: an extension's first block is taken
// whole whatever its size byte says, even an empty one, and what the
// graphic-control extension says is read from the decoder's small buffer
// of the last bytes it held, which a short block leaves partly as before.
void GifCodes::read()
{
    const QByteArray &gif = m_gif;
    const int size = gif.size();
    // "GIF87a" or "GIF89a", the logical screen, its colour table.
    if (size < 13 || !gif.startsWith("GIF"))
        return;
    const auto byte = [&gif](int at) { return quint8(gif.at(at)); };
    quint8 held[16] = {};
    for (int i = 0; i < 7; ++i)
        held[i] = byte(6 + i);
    const int screenFlags = byte(10);
    int at = 13;
    if (screenFlags & 0x80) {
        const int table = colourTable(screenFlags);
        if (at + table > size)
            return;
        for (int i = 0; i < 3; ++i)
            held[i] = byte(at + table - 3 + i);
        at += table;
    }
    m_screenEnd = at;
    // The extensions before the first frame.
    for (;;) {
        if (at >= size)
            return;
        const char introducer = gif.at(at++);
        held[0] = quint8(introducer);
        if (introducer == Image)
            break;
        // The trailer, or a block the decoder stops at.
        if (introducer != Extension || at >= size)
            return;
        const quint8 label = byte(at++);
        if (label == GraphicControl || label == Application) {
            if (at >= size)
                return;
            const int length = byte(at);
            if (at + 1 + length > size)
                return;
            const int kept = label == GraphicControl ? 5 : 11;
            for (int i = 0; i <= length && i < kept; ++i)
                held[i] = byte(at + i);
            at += 1 + length;
            if (label == GraphicControl) {
                m_transparent = (held[1] & 1) ? held[4] : -1;
            } else if (std::strncmp(reinterpret_cast<const char *>(held + 1), "NETSCAPE", 8) == 0) {
                // Its looping block, then the rest as any extension's.
                if (at >= size)
                    return;
                const int block = byte(at++);
                if (block == 0)
                    continue;
                if (at + block > size)
                    return;
                for (int i = 0; i < block && i < 3; ++i)
                    held[i] = byte(at + i);
                at += block;
            }
        }
        if (!skipSubBlocks(gif, at))
            return;
    }
    // The first frame's header: its place, its flags.
    if (at + 9 > size)
        return;
    m_frameAt = at - 1;
    m_frame = QRect(littleEndian(gif, at), littleEndian(gif, at + 2), littleEndian(gif, at + 4),
                    littleEndian(gif, at + 6));
    m_frameFlags = byte(at + 8);
    at += 9;
    // A side the screen does not give is the frame's far edge (the decoder
    // also disbelieves a screen ten times past its frame and 16384, which
    // sixteen bits cannot say).
    const int screenWidth = littleEndian(gif, 6);
    const int screenHeight = littleEndian(gif, 8);
    m_declared = QSize(screenWidth > 0 ? screenWidth : m_frame.x() + m_frame.width(),
                       screenHeight > 0 ? screenHeight : m_frame.y() + m_frame.height());
    m_walked = QSize(m_frame.width(), rowsDrawn());
    const int table = colourTable(m_frameFlags);
    if (at + table >= size) {
        m_refusal = QStringLiteral("its first frame is cut before its codes");
        return;
    }
    at += table;
    if (byte(at) > MaxCodeBits) {
        m_refusal = QStringLiteral("its codes are wider than %1 bits").arg(MaxCodeBits);
        return;
    }
    m_codesAt = at;
}

// The rows the decoder walks for the frame, in its order (interlaced in
// four passes), up to the first it walks below the screen: from there on it
// stays on that row and draws nothing more.
int GifCodes::rowsDrawn() const
{
    const int screenHeight = m_declared.height();
    const int top = m_frame.y();
    const int height = m_frame.height();
    if (m_frame.x() >= m_declared.width() || top >= screenHeight)
        return 0;
    // Its passes turn at the screen's bottom when the frame runs past it.
    const int bottom = qMax(0, qMin(top + height, screenHeight) - 1);
    int pass = (m_frameFlags & 0x40) ? 1 : 0;
    int y = top;
    int rows = 0;
    while (rows < height) {
        ++rows;
        switch (pass) {
        case 0:
            ++y;
            break;
        // Passes 1 to 3 go on with the next when they pass the bottom; a
        // frame too short for one skips it as the decoder does.
        case 1:
            y += 8;
            if (y > bottom) {
                pass = 2;
                y = top + 4;
                if (y > bottom) {
                    y = top + 2;
                    if (y > bottom) {
                        pass = 0;
                        y = top + 1;
                    }
                }
            }
            break;
        case 2:
            y += 8;
            if (y > bottom) {
                pass = 3;
                y = top + 2;
                if (y > bottom)
                    y = top + 1;
            }
            break;
        case 3:
            y += 4;
            if (y > bottom) {
                pass = 4;
                y = top + 1;
            }
            break;
        default:
            y += 2;
            break;
        }
        if (y >= screenHeight)
            break;
    }
    return rows;
}

QByteArray GifCodes::written() const
{
    if (m_codesAt < 0)
        return QByteArray();
    const int size = m_gif.size();
    const int rootBits = quint8(m_gif.at(m_codesAt));
    // The codes up to the sub-block in which the pixels walked are all
    // drawn, the code the decoder ends on, or the end of the frame's data.
    const qint64 pixels = qint64(m_walked.width()) * m_walked.height();
    QByteArray codes;
    Lzw table(rootBits);
    quint32 bits = 0;
    int held = 0;
    qint64 stood = 0;
    bool complete = pixels == 0;
    int at = m_codesAt + 1;
    while (!complete && at < size) {
        const int length = quint8(m_gif.at(at++));
        if (length == 0)
            break;
        const int end = qMin(at + length, size);
        for (int i = at; i < end && !complete; ++i) {
            bits |= quint32(quint8(m_gif.at(i))) << held;
            held += 8;
            while (held >= table.width()) {
                const int code = int(bits & ((1u << table.width()) - 1));
                bits >>= table.width();
                held -= table.width();
                const int stands = table.take(code);
                if (stands < 0 || (stood += stands) >= pixels) {
                    complete = true;
                    break;
                }
            }
        }
        codes.append(m_gif.constData() + at, end - at);
        at = end;
    }

    QByteArray gif;
    gif.reserve(64 + m_screenEnd + (m_codesAt - m_frameAt) + codes.size() + codes.size() / 255);
    gif += "GIF89a";
    gif.append(m_gif.constData() + 6, m_screenEnd - 6);
    if (m_transparent >= 0)
        gif += QByteArray("\x21\xf9\x04\x01\x00\x00", 6) + char(m_transparent) + '\0';
    gif.append(m_gif.constData() + m_frameAt, m_codesAt + 1 - m_frameAt);
    for (int block = 0; block < codes.size(); block += 255) {
        const int length = qMin(255, codes.size() - block);
        gif += char(length);
        gif.append(codes.constData() + block, length);
    }
    gif += '\0';
    gif += ';';
    return gif;
}
