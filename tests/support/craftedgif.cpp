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
    QByteArray gif = "GIF89a" + littleEndian(screen.width()) + littleEndian(screen.height()) + QByteArray("\x81\0\0", 3)
        + QByteArray("\0\0\0\xff\xff\xff\xff\0\0\0\0\xff", 12) + frameHeader(frame);
    CodeWriter codes(2);
    // The encoder's own table, an entry ahead of the decoder's.
    QHash<quint32, int> table;
    int next = codes.clear() + 2;
    codes.put(codes.clear());
    int prefix = pixels.isEmpty() ? -1 : quint8(pixels.at(0)) & 3;
    for (int i = 1; i < pixels.size(); ++i) {
        const int pixel = quint8(pixels.at(i)) & 3;
        const quint32 key = quint32(prefix) << 8 | quint32(pixel);
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        codes.put(prefix);
        table.insert(key, next++);
        if (next == CodeWriter::Most) {
            codes.put(codes.clear());
            table.clear();
            next = codes.clear() + 2;
        }
        prefix = pixel;
    }
    if (prefix >= 0)
        codes.put(prefix);
    codes.put(codes.clear() + 1);
    return gif + codes.data() + ';';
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
