#include "craftedbmp.h"

#include <QImage>
#include <QtEndian>

namespace {
QByteArray littleEndian32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray littleEndian16(qint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
} // namespace

QByteArray CraftedBmp::topDown(const QImage &image)
{
    // Each row blue, green, red a pixel, padded to four bytes.
    const int rowBytes = (image.width() * 3 + 3) & ~3;
    QByteArray pixels;
    for (int y = 0; y < image.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            row += char(qBlue(rgb));
            row += char(qGreen(rgb));
            row += char(qRed(rgb));
        }
        row.append(rowBytes - row.size(), '\0');
        pixels += row;
    }
    const int headers = 14 + 40;
    // The file header, then the 40-byte information header: width, the
    // height negated, one plane, 24 bits, no compression.
    return "BM" + littleEndian32(headers + pixels.size()) + littleEndian32(0) + littleEndian32(headers)
        + littleEndian32(40) + littleEndian32(image.width()) + littleEndian32(-image.height()) + littleEndian16(1)
        + littleEndian16(24) + littleEndian32(0) + littleEndian32(pixels.size()) + littleEndian32(2835)
        + littleEndian32(2835) + littleEndian32(0) + littleEndian32(0) + pixels;
}
