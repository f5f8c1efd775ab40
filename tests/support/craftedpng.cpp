#include "craftedpng.h"

#include <QtEndian>

#include <zlib.h>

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

QByteArray CraftedPng::withPixelData(quint32 width, quint32 height, const QByteArray &pixels)
{
    return signature() + header(width, height) + chunk("IDAT", pixels) + chunk("IEND", QByteArray());
}

QByteArray CraftedPng::withHeaderAgain(quint32 width, quint32 height, const QByteArray &pixels)
{
    // The row of a 1 x 1 picture of a bit a pixel: its filter byte and a byte.
    const QByteArray row = qCompress(QByteArray(2, '\0'), 9).mid(4);
    return signature() + header(1, 1) + chunk("IDAT", row) + header(width, height) + chunk("IDAT", pixels)
        + chunk("IEND", QByteArray());
}

QByteArray CraftedPng::withCompressedText(int chunks, const QByteArray &text)
{
    QByteArray png = blank(1, 1);
    png.chop(12);
    // A keyword, its end, compression method 0 (zlib), the stream.
    const QByteArray textChunk = chunk("zTXt", QByteArray("Comment\0\0", 9) + text);
    for (int i = 0; i < chunks; ++i)
        png += textChunk;
    return png + chunk("IEND", QByteArray());
}

QByteArray CraftedPng::compressedZeros(int bytes)
{
    // A MiB of zeros compressed, then flushed to a byte boundary; the next
    // MiB, flushed, is a block that only looks back at zeros, so that it
    // stands for a MiB more wherever it is repeated.
    const int mib = 1024 * 1024;
    const QByteArray zeros(mib, '\0');
    QByteArray out(2 * mib, '\0');
    z_stream z{};
    deflateInit(&z, 9);
    const auto flushed = [&] {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = uInt(zeros.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_SYNC_FLUSH);
        return out.left(out.size() - int(z.avail_out));
    };
    QByteArray stream = flushed();
    const QByteArray block = flushed();
    deflateEnd(&z);
    qint64 inflated = mib;
    while (stream.size() + block.size() <= bytes) {
        stream += block;
        inflated += mib;
    }
    // The last block, empty, and the checksum of that many zeros.
    stream += QByteArray("\x03\x00", 2);
    QByteArray adler(4, '\0');
    qToBigEndian(quint32(((inflated % 65521) << 16) | 1), adler.data());
    return stream + adler;
}
