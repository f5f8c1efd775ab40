#include "picturecheck.h"

#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

#include <memory>

#include "core/jpegscans.h"
#include "core/pngchunks.h"
#include "core/pngpixeldata.h"

namespace {
bool isPng(const QByteArray &format)
{
    return format == "png";
}

bool isJpeg(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

// The chunks alone, nothing inflated: each within the bytes there are, and
// small but for the pixel data.
bool walkPngChunks(QIODevice *device, QString *refusal)
{
    PngChunks chunks(device);
    while (chunks.next()) {
        if (chunks.type() != "IDAT" && chunks.length() > PictureCheck::MaxPngChunkBytes) {
            *refusal = QStringLiteral("its %1 chunk declares %2 bytes, more than %3")
                           .arg(chunks.typeName())
                           .arg(chunks.length())
                           .arg(PictureCheck::MaxPngChunkBytes);
            return false;
        }
    }
    *refusal = chunks.refusal();
    return refusal->isEmpty();
}

// The size the decoder will allocate, as the header declares it; invalid
// when it gives none. QImageReader::size() gives a GIF's first frame only.
QSize declaredSize(QIODevice *device, const QByteArray &format)
{
    // "GIF87a" or "GIF89a", then the logical screen's width and height,
    // little-endian: peeked before the decoder reads.
    const QByteArray head = device->peek(10);
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || format != "gif")
        return size;
    if (head.size() < 10 || !head.startsWith("GIF"))
        return QSize();
    // The decoder makes the whole screen for the first frame, unless the
    // screen is nought.
    const QSize screen(qFromLittleEndian<quint16>(head.constData() + 6), qFromLittleEndian<quint16>(head.constData() + 8));
    return size.expandedTo(screen);
}

// The pixel data inflated, chunk by chunk, no further than the rows: the
// header was judged first, so they are those of a picture within the bound.
bool inflatePngPixelData(QIODevice *device, QString *refusal)
{
    PngChunks chunks(device);
    std::unique_ptr<PngPixelData> pixels;
    while (chunks.next()) {
        if (chunks.type() == "IHDR") {
            pixels.reset(new PngPixelData(device->read(chunks.length())));
        } else if (chunks.type() == "IDAT" && pixels) {
            // The walk left the device at the chunk's data.
            for (qint64 left = chunks.length(); left > 0;) {
                const QByteArray piece = device->read(qMin<qint64>(left, 64 * 1024));
                if (piece.isEmpty())
                    break;
                left -= piece.size();
                if (!pixels->add(piece)) {
                    *refusal = pixels->refusal();
                    return false;
                }
            }
        }
    }
    *refusal = chunks.refusal();
    return refusal->isEmpty();
}

bool rewound(QIODevice *device, qint64 start, QString *refusal)
{
    if (device->seek(start))
        return true;
    *refusal = QStringLiteral("can't read it again: %1").arg(device->errorString());
    return false;
}

bool judgeFrom(qint64 start, QIODevice *device, const QByteArray &format, const PictureCheck::SizeRefusal &pastBound,
               QString *refusal, QSize *declared)
{
    // The chunks first: the decoder reads them all up to the pixel data
    // while it looks for the size.
    if (isPng(format) && (!walkPngChunks(device, refusal) || !rewound(device, start, refusal)))
        return false;
    *declared = declaredSize(device, format);
    if (!declared->isValid()) {
        *refusal = QStringLiteral("its header gives no size");
        return false;
    }
    *refusal = pastBound(*declared);
    if (!refusal->isEmpty() || !rewound(device, start, refusal))
        return false;
    // Only now the work that grows with what the header does not declare.
    if (isPng(format))
        return inflatePngPixelData(device, refusal);
    if (isJpeg(format)) {
        JpegScans scans(device);
        if (!scans.walk()) {
            *refusal = scans.refusal();
            return false;
        }
    }
    return true;
}
} // namespace

bool PictureCheck::judge(QIODevice *device, const QByteArray &format, const SizeRefusal &pastBound, QString *refusal,
                         QSize *declared)
{
    const qint64 start = device->pos();
    QSize size;
    const bool ok = judgeFrom(start, device, format.toLower(), pastBound, refusal, &size);
    device->seek(start);
    if (declared)
        *declared = size;
    if (ok)
        refusal->clear();
    return ok;
}
