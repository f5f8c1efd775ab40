#include "gifcodes.h"

#include <QRect>
#include <QVector>

namespace {
// The decoder's widest code, and so its table's size.
const int MaxCodeBits = 12;
const int TableSize = 1 << MaxCodeBits;
// The most pixels one code makes the decoder walk: it gives up on a code
// whose entry stands for more (a table that loops into itself).
const int MostPerCode = 2 * TableSize + 1;

const char Image = ',';
const char Extension = '!';

int littleEndian(const QByteArray &bytes, int at)
{
    return quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8);
}

// The bytes of a colour table that flags announce.
int colourTable(int flags)
{
    return (flags & 0x80) ? 3 * (1 << ((flags & 7) + 1)) : 0;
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

// A frame's header: the byte after its introducer, ten bytes with it.
struct Frame
{
    QRect place;
    int flags = 0;
};

bool frameAt(const QByteArray &gif, int at, Frame *frame)
{
    if (at + 10 > gif.size())
        return false;
    frame->place = QRect(littleEndian(gif, at + 1), littleEndian(gif, at + 3), littleEndian(gif, at + 5),
                         littleEndian(gif, at + 7));
    frame->flags = quint8(gif.at(at + 9));
    return true;
}

// The decoder's table, as long as each entry is: codes below the first free
// one stand for a pixel each. lengths holds TableSize entries, each written
// before it is read: one is enough for every frame.
class Lzw
{
public:
    Lzw(int rootBits, QVector<int> &lengths)
        : m_clear(1 << rootBits)
        , m_rootBits(rootBits)
        , m_lengths(lengths)
    {
        restart();
    }

    int width() const { return m_width; }

    // The pixels code stands for; 0 for the clear and end codes, -1 where
    // the decoder gives up (the end code, a code it cannot expand).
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
    QVector<int> &m_lengths;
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
    // "GIF87a" or "GIF89a", the logical screen, its colour table.
    if (gif.size() < 13 || !gif.startsWith("GIF"))
        return;
    const QSize screen(littleEndian(gif, 6), littleEndian(gif, 8));
    m_blocks = 13 + colourTable(quint8(gif.at(10)));
    // The first frame's header, past the extensions before it.
    int at = m_blocks;
    while (at < gif.size() && gif.at(at) == Extension) {
        at += 2;
        if (!skipSubBlocks(gif, at))
            return;
    }
    Frame first;
    if (at >= gif.size() || gif.at(at) != Image || !frameAt(gif, at, &first))
        return;
    m_declared = screen.expandedTo(QSize(first.place.right() + 1, first.place.bottom() + 1));
}

bool GifCodes::walk()
{
    if (!m_declared.isValid())
        return true;
    const qint64 declaredPixels = qint64(m_declared.width()) * m_declared.height();
    int at = m_blocks;
    while (at < m_gif.size()) {
        const char introducer = m_gif.at(at);
        if (introducer == Extension) {
            at += 2;
            if (!skipSubBlocks(m_gif, at))
                return true;
        } else if (introducer == Image) {
            Frame frame;
            if (!frameAt(m_gif, at, &frame))
                return true;
            at += 10 + colourTable(frame.flags);
            const qint64 holds = qMin(qint64(frame.place.width()) * frame.place.height(), declaredPixels);
            switch (frameCodes(at, holds)) {
            case Next:
                break;
            case Stopped:
                return true;
            case TooMany:
                m_refusal = QStringLiteral("its codes stand for more pixels than its %1 x %2 frame holds")
                                .arg(frame.place.width())
                                .arg(frame.place.height());
                return false;
            }
        } else {
            // The trailer, or a block the decoder stops at.
            return true;
        }
    }
    return true;
}

// Walks one frame's codes from its code size at at, and leaves at after its
// data.
GifCodes::FrameEnd GifCodes::frameCodes(int &at, qint64 pixels)
{
    if (at >= m_gif.size())
        return Stopped;
    const int rootBits = quint8(m_gif.at(at++));
    if (rootBits > MaxCodeBits)
        return Stopped;
    if (m_lengths.isEmpty())
        m_lengths.resize(TableSize);
    Lzw table(rootBits, m_lengths);
    bool ended = false;
    quint32 bits = 0;
    int held = 0;
    qint64 stood = 0;
    while (at < m_gif.size()) {
        const int size = quint8(m_gif.at(at++));
        if (size == 0)
            return Next;
        const int end = qMin(at + size, m_gif.size());
        for (; at < end && !ended; ++at) {
            bits |= quint32(quint8(m_gif.at(at))) << held;
            held += 8;
            while (held >= table.width() && !ended) {
                const int code = int(bits & ((1u << table.width()) - 1));
                bits >>= table.width();
                held -= table.width();
                const int stands = table.take(code);
                if (stands < 0) {
                    // The decoder reads no code after this one.
                    ended = true;
                    break;
                }
                stood += stands;
                if (stood > pixels)
                    return TooMany;
            }
        }
        at = end;
    }
    return Stopped;
}
