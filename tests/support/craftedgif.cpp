#include "craftedgif.h"

namespace {
QByteArray littleEndian(int value)
{
    return QByteArray(1, char(value & 0xff)) + char((value >> 8) & 0xff);
}

// The frame's pixels, all colour 0, as LZW codes of three bits: a clear
// code before each pixel keeps the code width from growing.
QByteArray pixelData(int pixels)
{
    const int codeSize = 2, clear = 4, end = 5, width = 3;
    QByteArray packed;
    quint32 bits = 0;
    int held = 0;
    const auto put = [&](int code) {
        bits |= quint32(code) << held;
        held += width;
        while (held >= 8) {
            packed += char(bits & 0xff);
            bits >>= 8;
            held -= 8;
        }
    };
    for (int i = 0; i < pixels; ++i) {
        put(clear);
        put(0);
    }
    put(end);
    if (held > 0)
        packed += char(bits & 0xff);
    // Sub-blocks of at most 255 bytes, then an empty one.
    QByteArray data(1, char(codeSize));
    for (int at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        data += char(block.size()) + block;
    }
    return data + '\0';
}
} // namespace

QByteArray CraftedGif::picture(const QSize &screen, const QRect &frame)
{
    // A global table of two colours (flags 0x80), black and white.
    QByteArray gif = "GIF89a" + littleEndian(screen.width()) + littleEndian(screen.height()) + QByteArray("\x80\0\0", 3)
        + QByteArray("\0\0\0\xff\xff\xff", 6);
    gif += ',' + littleEndian(frame.x()) + littleEndian(frame.y()) + littleEndian(frame.width())
        + littleEndian(frame.height()) + '\0';
    return gif + pixelData(frame.width() * frame.height()) + ';';
}
