#include "craftedpng.h"

#include <QtEndian>

namespace {
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}
} // namespace

QByteArray CraftedPng::signature()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

QByteArray CraftedPng::chunk(const QByteArray &type, const QByteArray &data, qint64 length)
{
    const QByteArray body = type + data;
    return bigEndian(quint32(length < 0 ? data.size() : length)) + body + bigEndian(crc32(body));
}

QByteArray CraftedPng::header(quint32 width, quint32 height, int depth, int colourType, bool interlaced)
{
    return chunk("IHDR", bigEndian(width) + bigEndian(height) + char(depth) + char(colourType) + QByteArray(2, '\0')
                             + char(interlaced ? 1 : 0));
}

QByteArray CraftedPng::blank(quint32 width, quint32 height)
{
    // Each row: filter type 0, then the bits.
    const QByteArray rows(int(height) * int(1 + (width + 7) / 8), '\0');
    // qCompress puts the uncompressed size before the zlib stream.
    const QByteArray pixels = qCompress(rows, 9).mid(4);
    return signature() + header(width, height) + chunk("IDAT", pixels) + chunk("IEND", QByteArray());
}

QByteArray CraftedPng::inflating(quint32 width, quint32 height, int inflated, bool interlaced)
{
    QByteArray head = bigEndian(width) + bigEndian(height) + QByteArray("\x01\0\0\0", 4) + char(interlaced ? 1 : 0);
    const QByteArray pixels = qCompress(QByteArray(inflated, '\0'), 9).mid(4);
    return signature() + chunk("IHDR", head) + chunk("IDAT", pixels) + chunk("IEND", QByteArray());
}
