#include "craftedgif.h"

#include <QHash>

namespace {
QByteArray littleEndian(int value)
{
    return QByteArray(1, char(value & 0xff)) + char((value >> 8) & 0xff);
}

// Codes of the width the decoder reads them at, least significant bit
// first, in sub-blocks: it follows the decoder's table as each code comes.
class CodeWriter
{
public:
    static const int Most = 4096;

    explicit CodeWriter(int rootBits)
        : m_rootBits(rootBits)
        , m_clear(1 << rootBits)
    {
        restart();
    }
    int clear() const { return m_clear; }
    // The entry the decoder adds with the next code.
    int next() const { return m_next; }
    void put(int code)
    {
        m_bits |= quint64(code) << m_held;
        m_held += m_width;
        while (m_held >= 8) {
            m_packed += char(m_bits & 0xff);
            m_bits >>= 8;
            m_held -= 8;
        }
        if (code == m_clear) {
            restart();
        } else if (m_needFirst) {
            m_needFirst = false;
        } else if (code != m_clear + 1 && m_next < Most) {
            ++m_next;
            if (m_next >= (1 << m_width) && m_width < 12)
                ++m_width;
        }
    }
    int size() const { return m_packed.size(); }
    // The code size, the sub-blocks of at most 255 bytes, an empty one.
    QByteArray data()
    {
        if (m_held > 0)
            m_packed += char(m_bits & 0xff);
        m_held = 0;
        QByteArray data(1, char(m_rootBits));
        for (int at = 0; at < m_packed.size(); at += 255) {
            const QByteArray block = m_packed.mid(at, 255);
            data += char(block.size()) + block;
        }
        return data + '\0';
    }

private:
    void restart()
    {
        m_next = m_clear + 2;
        m_width = m_rootBits + 1;
        m_needFirst = true;
    }

    const int m_rootBits;
    const int m_clear;
    int m_next = 0;
    int m_width = 0;
    bool m_needFirst = true;
    QByteArray m_packed;
    quint64 m_bits = 0;
    int m_held = 0;
};

// The frame's pixels, all colour 0, as LZW codes of three bits: a clear
// code before each pixel keeps the code width from growing.
QByteArray pixelData(int pixels)
{
    CodeWriter codes(2);
    for (int i = 0; i < pixels; ++i) {
        codes.put(codes.clear());
        codes.put(0);
    }
    codes.put(codes.clear() + 1);
    return codes.data();
}

QByteArray frameHeader(const QRect &frame)
{
    return ',' + littleEndian(frame.x()) + littleEndian(frame.y()) + littleEndian(frame.width())
        + littleEndian(frame.height()) + '\0';
}
} // namespace

QByteArray CraftedGif::encoded(const QSize &screen, const QRect &frame, const QByteArray &pixels)
{
    // Four colours (flags 0x81): black, white, red, blue.
    const QByteArray gif = "GIF89a" + littleEndian(screen.width()) + littleEndian(screen.height()) + QByteArray("\x81\0\0", 3)
        + QByteArray("\0\0\0\xff\xff\xff\xff\0\0\0\0\xff", 12) + frameHeader(frame);
    return gif + codes(pixels, 2) + ';';
}

QByteArray CraftedGif::longCodes(int bytes)
{
    QByteArray gif = "GIF89a" + littleEndian(1) + littleEndian(1) + QByteArray("\x80\0\0", 3)
        + QByteArray("\0\0\0\xff\xff\xff", 6) + frameHeader(QRect(0, 0, 1, 1));
    CodeWriter codes(2);
    codes.put(codes.clear());
    codes.put(0);
    // Each code is the entry the decoder is about to add: the one before
    // it and a pixel more.
    while (codes.next() < CodeWriter::Most)
        codes.put(codes.next());
    // Each sub-block of 255 bytes takes one more for its size.
    const int packed = (bytes - gif.size() - 4) / 256 * 255;
    while (codes.size() < packed)
        codes.put(CodeWriter::Most - 1);
    return gif + codes.data() + ';';
}

QByteArray CraftedGif::picture(const QSize &screen, const QRect &frame)
{
    // A global table of two colours (flags 0x80), black and white.
    QByteArray gif = "GIF89a" + littleEndian(screen.width()) + littleEndian(screen.height()) + QByteArray("\x80\0\0", 3)
        + QByteArray("\0\0\0\xff\xff\xff", 6);
    gif += frameHeader(frame);
    return gif + pixelData(frame.width() * frame.height()) + ';';
}

namespace {
// The sub-blocks of data: the first of at most first bytes, then of 255.
QByteArray subBlocks(const QByteArray &data, int first = 255)
{
    QByteArray blocks;
    for (int at = 0; at < data.size();) {
        const int size = qMin(at == 0 ? first : 255, data.size() - at);
        blocks += char(size) + data.mid(at, size);
        at += size;
    }
    return blocks;
}

// A frame's data (its code size, sub-blocks, the empty one) with its first
// sub-block of first bytes.
QByteArray reblocked(const QByteArray &data, int first)
{
    QByteArray packed;
    for (int at = 1; at < data.size() && data.at(at) != 0; at += 1 + quint8(data.at(at)))
        packed += data.mid(at + 1, quint8(data.at(at)));
    return data.left(1) + subBlocks(packed, first) + '\0';
}

// A table of colours entries, each its own colour.
QByteArray colourTable(int colours)
{
    QByteArray table;
    for (int i = 0; i < colours; ++i)
        table += QByteArray(1, char(i * 37)) + char(255 - i * 11) + char(i * 5);
    return table;
}

// The flags byte's size bits for a table of colours entries.
int tableBits(int colours)
{
    int bits = 0;
    while ((2 << bits) < colours)
        ++bits;
    return bits;
}
} // namespace

QByteArray CraftedGif::screen(const QSize &size, int colours, int background)
{
    const char flags = char(colours > 0 ? 0x80 | tableBits(colours) : 0);
    return "GIF89a" + littleEndian(size.width()) + littleEndian(size.height()) + flags + char(background) + '\0'
        + colourTable(colours);
}

QByteArray CraftedGif::extension(quint8 label, const QList<QByteArray> &blocks)
{
    QByteArray bytes = QByteArray("!") + char(label);
    for (const QByteArray &block : blocks)
        bytes += char(block.size()) + block;
    return bytes + '\0';
}

QByteArray CraftedGif::graphicControl(int transparent, int disposal)
{
    const char flags = char((disposal & 7) << 2 | (transparent >= 0 ? 1 : 0));
    return extension(0xf9, {QByteArray(1, flags) + QByteArray(2, '\0') + char(qMax(transparent, 0))});
}

QByteArray CraftedGif::frame(const QRect &place, int colours, bool interlaced)
{
    const char flags = char((colours > 0 ? 0x80 | tableBits(colours) : 0) | (interlaced ? 0x40 : 0));
    return ',' + littleEndian(place.x()) + littleEndian(place.y()) + littleEndian(place.width())
        + littleEndian(place.height()) + flags + colourTable(colours);
}

QByteArray CraftedGif::codes(const QByteArray &pixels, int rootBits, bool clearWhenFull, bool endCode, int firstBlock)
{
    CodeWriter codes(rootBits);
    const int mask = (1 << rootBits) - 1;
    // The encoder's own table, an entry ahead of the decoder's.
    QHash<quint32, int> table;
    int next = codes.clear() + 2;
    codes.put(codes.clear());
    int prefix = pixels.isEmpty() ? -1 : quint8(pixels.at(0)) & mask;
    for (int i = 1; i < pixels.size(); ++i) {
        const int pixel = quint8(pixels.at(i)) & mask;
        const quint32 key = quint32(prefix) << 8 | quint32(pixel);
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        codes.put(prefix);
        if (next < CodeWriter::Most)
            table.insert(key, next++);
        if (next == CodeWriter::Most && clearWhenFull) {
            codes.put(codes.clear());
            table.clear();
            next = codes.clear() + 2;
        }
        prefix = pixel;
    }
    if (prefix >= 0)
        codes.put(prefix);
    if (endCode)
        codes.put(codes.clear() + 1);
    return reblocked(codes.data(), firstBlock);
}

QByteArray CraftedGif::longCodeData(int bytes, int firstBlock)
{
    CodeWriter codes(2);
    codes.put(codes.clear());
    codes.put(0);
    while (codes.next() < CodeWriter::Most)
        codes.put(codes.next());
    // Each sub-block of 255 bytes takes one more for its size.
    while (codes.size() < bytes / 256 * 255)
        codes.put(CodeWriter::Most - 1);
    return reblocked(codes.data(), firstBlock);
}

QByteArray CraftedGif::twoWays(quint8 label, const QSize &screenSize, const QRect &hidden, const QByteArray &codes)
{
    // The decoder's view: the extension's empty first block, a block of 44
    // bytes to skip, the empty block, the hidden frame.
    const int firstBlock = quint8(codes.at(1));
    // The walk's view: the 44 is the 1 x 1 frame's introducer; its header
    // and code size fill the skipped block's first ten bytes, and its first
    // block of codes (at the eleventh) runs over the empty block, the hidden
    // frame's header (ten bytes with its code size) and first block, so
    // that its next block is the hidden frame's second.
    QByteArray skipped = frame(QRect(0, 0, 1, 1)).mid(1) + '\x02' + char(46 + firstBlock);
    // Three-bit codes: the clear code, the colour 0, the end code.
    const int bits = 4 | 0 << 3 | 5 << 6;
    skipped += QByteArray(1, char(bits & 0xff)) + char(bits >> 8);
    skipped += QByteArray(44 - skipped.size(), '\0');
    return screen(screenSize, 2) + '!' + char(label) + '\0' + ',' + skipped + '\0' + frame(hidden) + codes + ';';
}
