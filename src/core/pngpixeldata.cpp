#include "pngpixeldata.h"

#include <QtEndian>

#include <limits>

#include <zlib.h>

namespace {
// The most a stored block holds.
const int BlockBytes = 65535;
// Room for the chunks the PNG has after its pixel data, and its end.
const int AfterBytes = 1024;

// Bytes of a row of width pixels of bits each, with its filter byte.
qint64 rowBytesOf(qint64 width, int bits)
{
    return (width * bits + 7) / 8 + 1;
}

// height rows of bytes each, without overflowing.
qint64 rows(qint64 height, qint64 bytes)
{
    if (height > 0 && bytes > std::numeric_limits<qint64>::max() / height)
        return std::numeric_limits<qint64>::max();
    return height * bytes;
}

void putBigEndian(char *at, quint32 value)
{
    qToBigEndian(value, at);
}
} // namespace

struct PngPixelData::Stream
{
    z_stream z{};
};

qint64 PngPixelData::rowBytes(const QByteArray &header)
{
    if (header.size() != 13)
        return -1;
    const qint64 width = qFromBigEndian<quint32>(header.constData());
    const qint64 height = qFromBigEndian<quint32>(header.constData() + 4);
    const int depth = quint8(header.at(8));
    static const int channelsOfType[] = {1, 0, 3, 1, 2, 0, 4};
    const int type = quint8(header.at(9));
    const int channels = type < 7 ? channelsOfType[type] : 0;
    if (channels == 0 || depth == 0 || depth > 16)
        return -1;
    const int bits = channels * depth;
    if (header.at(12) == 0)
        return rows(height, rowBytesOf(width, bits));
    // Adam7: seven passes, each a picture of its own rows.
    static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    // Each term and the sum held to half the range: adding two never wraps.
    const qint64 most = std::numeric_limits<qint64>::max() / 2;
    qint64 total = 0;
    for (const auto &pass : passes) {
        const qint64 passWidth = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const qint64 passHeight = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        if (passWidth > 0 && passHeight > 0)
            total = qMin(most, total + qMin(most, rows(passHeight, rowBytesOf(passWidth, bits))));
    }
    return total;
}

PngPixelData::PngPixelData(const QByteArray &header, QByteArray *out)
    : m_out(out)
    , m_rows(rowBytes(header))
{
    // The chunk's length, its type and the stream's header; then, besides
    // the rows, each block's five bytes and the checksums.
    const qint64 room = out->size() + 8 + 2 + m_rows + 5 * (m_rows / BlockBytes + 2) + 8 + AfterBytes;
    if (m_rows < 0 || room > std::numeric_limits<int>::max() - 1024) {
        m_refusal = QStringLiteral("its rows hold more than a picture may");
        return;
    }
    m_stream.reset(new Stream);
    if (inflateInit(&m_stream->z) != Z_OK) {
        m_stream.reset();
        m_refusal = QStringLiteral("out of memory");
        return;
    }
    out->reserve(int(room));
    m_chunk = out->size();
    out->append(QByteArray("\0\0\0\0IDAT\x78\x01", 10));
    m_crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(out->constData() + m_chunk + 4), 6));
    m_block = out->size();
    out->append(QByteArray(5, '\0'));
}

PngPixelData::~PngPixelData()
{
    if (m_stream)
        inflateEnd(&m_stream->z);
}

bool PngPixelData::add(const char *data, qint64 length)
{
    if (!m_refusal.isEmpty())
        return false;
    if (m_done)
        return true;
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(length);
    for (;;) {
        if (m_fill == BlockBytes)
            endBlock(false);
        // Never more than a byte past the rows: that byte refuses them.
        const int room = int(qMin<qint64>(BlockBytes - m_fill, m_rows + 1 - m_inflated));
        const int at = m_block + 5 + m_fill;
        m_out->resize(at + room);
        z.next_out = reinterpret_cast<Bytef *>(m_out->data() + at);
        z.avail_out = uInt(room);
        const int result = inflate(&z, Z_NO_FLUSH);
        const int produced = room - int(z.avail_out);
        m_fill += produced;
        m_inflated += produced;
        m_out->resize(at + produced);
        if (m_inflated > m_rows) {
            m_refusal = QStringLiteral("its pixel data inflates to more than the %1 bytes of its rows").arg(m_rows);
            return false;
        }
        if (result != Z_OK) {
            // The end of the stream, or data the decoder fails on as well;
            // Z_BUF_ERROR: this chunk's data are all taken.
            m_done = result != Z_BUF_ERROR;
            return true;
        }
        if (z.avail_in == 0 && z.avail_out > 0)
            return true;
    }
}

void PngPixelData::endBlock(bool last)
{
    char *header = m_out->data() + m_block;
    header[0] = last ? 1 : 0;
    header[1] = char(m_fill & 0xff);
    header[2] = char(m_fill >> 8);
    header[3] = char(~m_fill & 0xff);
    header[4] = char((~m_fill >> 8) & 0xff);
    m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef *>(header), uInt(5 + m_fill)));
    if (last)
        return;
    m_block = m_out->size();
    m_out->append(QByteArray(5, '\0'));
    m_fill = 0;
}

void PngPixelData::finish()
{
    if (!m_stream || !m_refusal.isEmpty())
        return;
    endBlock(true);
    // The checksum of what was inflated, which inflating kept.
    char adler[4];
    putBigEndian(adler, quint32(m_stream->z.adler));
    m_out->append(adler, 4);
    m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef *>(adler), 4));
    putBigEndian(m_out->data() + m_chunk, quint32(m_out->size() - m_chunk - 8));
    char crc[4];
    putBigEndian(crc, m_crc);
    m_out->append(crc, 4);
}
