#include "pngpixeldata.h"

#include <QtEndian>

#include <limits>

#include <zlib.h>

namespace {
const int ScratchBytes = 64 * 1024;

// Bytes of a row of width pixels of bits each, with its filter byte.
qint64 rowBytes(qint64 width, int bits)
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

qint64 declaredRows(const QByteArray &header)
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
        return rows(height, rowBytes(width, bits));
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
            total = qMin(most, total + qMin(most, rows(passHeight, rowBytes(passWidth, bits))));
    }
    return total;
}
} // namespace

struct PngPixelData::Stream
{
    z_stream z{};
    QByteArray scratch{ScratchBytes, Qt::Uninitialized};
};

PngPixelData::PngPixelData(const QByteArray &header)
    : m_rows(declaredRows(header))
{
    if (m_rows < 0)
        return;
    m_stream.reset(new Stream);
    if (inflateInit(&m_stream->z) != Z_OK)
        m_stream.reset();
}

PngPixelData::~PngPixelData()
{
    if (m_stream)
        inflateEnd(&m_stream->z);
}

bool PngPixelData::add(const QByteArray &data)
{
    if (!m_refusal.isEmpty())
        return false;
    if (!m_stream || m_done)
        return true;
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    do {
        z.next_out = reinterpret_cast<Bytef *>(m_stream->scratch.data());
        z.avail_out = ScratchBytes;
        const int result = inflate(&z, Z_NO_FLUSH);
        m_inflated += ScratchBytes - z.avail_out;
        if (m_inflated > m_rows) {
            m_refusal = QStringLiteral("its pixel data inflates to more than the %1 bytes of its rows").arg(m_rows);
            return false;
        }
        if (result != Z_OK) {
            // The end of the stream, or data the decoder fails on as well.
            m_done = result != Z_BUF_ERROR;
            break;
        }
    } while (z.avail_in > 0 || z.avail_out == 0);
    return true;
}
