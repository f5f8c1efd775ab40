#include "picturecheck.h"

#include <QIODevice>

#include <limits>
#include <memory>

#include "core/gifcodes.h"
#include "core/jpegscans.h"
#include "core/pngchunks.h"
#include "core/pngpixeldata.h"

namespace {
const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

bool isJpeg(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

// The chunks a PNG's pixels are made of, and the small fixed ones that say
// how its colours and pixels are meant. Text, profiles and the rest are
// dropped.
bool drawnChunk(const QByteArray &type)
{
    static const char *const kept[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB", "pHYs"};
    for (const char *name : kept) {
        if (type == name)
            return true;
    }
    return false;
}

// The PNG with only the chunks its decoder needs, each walked within the
// bytes there are and small but for the pixel data; nothing is inflated
// here. The device is left after IEND.
QByteArray drawnPng(QIODevice *device, QString *refusal)
{
    const qint64 start = device->pos();
    PngChunks chunks(device);
    QByteArray kept = PngSignature;
    qint64 end = start;
    while (chunks.next()) {
        if (chunks.type() != "IDAT" && chunks.length() > PictureCheck::MaxPngChunkBytes) {
            *refusal = QStringLiteral("its %1 chunk declares %2 bytes, more than %3")
                           .arg(chunks.typeName())
                           .arg(chunks.length())
                           .arg(PictureCheck::MaxPngChunkBytes);
            return QByteArray();
        }
        end = start + chunks.offset() + chunks.size();
        if (!drawnChunk(chunks.type()))
            continue;
        if (kept.size() + chunks.size() > std::numeric_limits<int>::max()) {
            *refusal = QStringLiteral("its chunks hold more than a picture may");
            return QByteArray();
        }
        const QByteArray chunk =
            device->seek(start + chunks.offset()) ? device->read(chunks.size()) : QByteArray();
        if (chunk.size() != chunks.size()) {
            *refusal = QStringLiteral("can't read it: %1").arg(device->errorString());
            return QByteArray();
        }
        kept += chunk;
    }
    *refusal = chunks.refusal();
    if (!refusal->isEmpty())
        return QByteArray();
    device->seek(end);
    return kept;
}

// The picture's bytes as its decoder is to get them.
QByteArray drawnBytes(QIODevice *device, const QByteArray &format, QString *refusal)
{
    if (format == "png")
        return drawnPng(device, refusal);
    const QByteArray bytes = device->readAll();
    if (bytes.isEmpty())
        *refusal = QStringLiteral("its header gives no size");
    return bytes;
}

// The size the decoder will allocate, as the header declares it; invalid
// when it gives none.
QSize declaredSize(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "gif")
        return GifCodes(bytes).declaredSize();
    QSize size = JudgedPicture(bytes, format).reader().size();
    // A BMP stored from the top row down says so with a negative height.
    if (format == "bmp" && size.height() < 0 && size.height() > std::numeric_limits<int>::min())
        size.setHeight(-size.height());
    return size;
}

// The pixel data inflated, chunk by chunk, no further than the rows of the
// header (the walk refuses a second one): it was judged first, so they are
// those of a picture within the bound.
bool inflatePngPixelData(const QByteArray &png, QString *refusal)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    PngChunks chunks(&buffer);
    std::unique_ptr<PngPixelData> pixels;
    while (chunks.next()) {
        const QByteArray data = QByteArray::fromRawData(png.constData() + chunks.offset() + 8, int(chunks.length()));
        if (chunks.type() == "IHDR") {
            pixels.reset(new PngPixelData(data));
        } else if (chunks.type() == "IDAT" && !pixels->add(data)) {
            *refusal = pixels->refusal();
            return false;
        }
    }
    *refusal = chunks.refusal();
    return refusal->isEmpty();
}

// What the header does not declare, for a picture within the bound; false
// with the reason in refusal.
bool costWithinBound(const QByteArray &bytes, const QByteArray &format, QString *refusal)
{
    if (format == "png")
        return inflatePngPixelData(bytes, refusal);
    if (isJpeg(format)) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegScans scans(&buffer);
        if (!scans.walk()) {
            *refusal = scans.refusal();
            return false;
        }
    }
    if (format == "gif") {
        GifCodes codes(bytes);
        if (!codes.walk()) {
            *refusal = codes.refusal();
            return false;
        }
    }
    return true;
}
} // namespace

JudgedPicture::JudgedPicture(const QByteArray &bytes, const QByteArray &format)
    : m_bytes(bytes)
    , m_buffer(&m_bytes)
    , m_reader(&m_buffer, format)
{
    m_buffer.open(QIODevice::ReadOnly);
    m_reader.setAutoDetectImageFormat(false);
}

QByteArray PictureCheck::judge(QIODevice *device, const QByteArray &format, const SizeRefusal &pastBound,
                               QString *refusal, QSize *declared)
{
    const QByteArray lowered = format.toLower();
    refusal->clear();
    QSize size;
    QByteArray bytes = drawnBytes(device, lowered, refusal);
    if (!bytes.isEmpty()) {
        size = declaredSize(bytes, lowered);
        if (!size.isValid())
            *refusal = QStringLiteral("its header gives no size");
        else
            *refusal = pastBound(size);
        // Only now the work that grows with what the header does not declare.
        if (refusal->isEmpty())
            costWithinBound(bytes, lowered, refusal);
    }
    if (declared)
        *declared = size;
    if (!refusal->isEmpty())
        bytes.clear();
    return bytes;
}
