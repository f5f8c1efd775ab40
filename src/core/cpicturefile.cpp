#include "cpicturefile.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <memory>

#include "core/jpegscans.h"
#include "core/pngchunks.h"
#include "core/pngpixeldata.h"
#include "core/regularfile.h"

namespace {
bool beyond(const QSize &size, const CPictureFile::Limits &limits)
{
    return size.width() > limits.maxSize.width() || size.height() > limits.maxSize.height()
        || qint64(size.width()) * size.height() > limits.maxPixels;
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}
} // namespace

bool CPictureFile::checkPngChunks(QIODevice *device, QString *refusal)
{
    const qint64 start = device->pos();
    PngChunks chunks(device);
    std::unique_ptr<PngPixelData> pixels;
    bool ok = true;
    while (ok && chunks.next()) {
        if (chunks.type() != "IDAT" && chunks.length() > MaxPngChunkBytes) {
            *refusal = QStringLiteral("its %1 chunk declares %2 bytes, more than %3")
                           .arg(chunks.typeName())
                           .arg(chunks.length())
                           .arg(MaxPngChunkBytes);
            ok = false;
        } else if (chunks.type() == "IHDR") {
            pixels.reset(new PngPixelData(device->read(chunks.length())));
        } else if (chunks.type() == "IDAT" && pixels) {
            // The walk left the device at the chunk's data.
            for (qint64 left = chunks.length(); ok && left > 0;) {
                const QByteArray piece = device->read(qMin<qint64>(left, 64 * 1024));
                if (piece.isEmpty())
                    break;
                left -= piece.size();
                if (!pixels->add(piece)) {
                    *refusal = pixels->refusal();
                    ok = false;
                }
            }
        }
    }
    if (ok && !chunks.refusal().isEmpty()) {
        *refusal = chunks.refusal();
        ok = false;
    }
    device->seek(start);
    return ok;
}

bool CPictureFile::checkJpegScans(QIODevice *device, QString *refusal)
{
    const qint64 start = device->pos();
    JpegScans scans(device);
    const bool ok = scans.walk();
    if (!ok)
        *refusal = scans.refusal();
    device->seek(start);
    return ok;
}

QSize CPictureFile::declaredSize(QImageReader *reader)
{
    // Peeked before the handler reads: "GIF87a" or "GIF89a", then the
    // logical screen's width and height, little-endian.
    const QByteArray head = reader->device() ? reader->device()->peek(10) : QByteArray();
    const QSize size = reader->size();
    if (!size.isValid() || reader->format().toLower() != "gif")
        return size;
    if (head.size() < 10 || !head.startsWith("GIF"))
        return QSize();
    // The decoder makes the whole screen for the first frame, unless the
    // screen is nought.
    const QSize screen(qFromLittleEndian<quint16>(head.constData() + 6), qFromLittleEndian<quint16>(head.constData() + 8));
    return size.expandedTo(screen);
}

QImage CPictureFile::read(const QString &path, const QByteArray &format, const Limits &limits, QString *refusal)
{
    refusal->clear();
    QFile file(path);
    QString problem;
    // Unbuffered: the chunk walk reads a few bytes here and there, the scan
    // walk blocks of its own.
    if (!openRegularFile(&file, &problem, QIODevice::Unbuffered)) {
        *refusal = problem == QLatin1String("not a regular file") ? problem : QStringLiteral("can't open it: %1").arg(problem);
        return QImage();
    }
    if (file.size() > limits.maxBytes) {
        *refusal = QStringLiteral("%1 bytes, more than %2").arg(file.size()).arg(limits.maxBytes);
        return QImage();
    }
    if (format == "png" && !checkPngChunks(&file, refusal))
        return QImage();
    if ((format == "jpeg" || format == "jpg") && !checkJpegScans(&file, refusal))
        return QImage();
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    const QSize declared = declaredSize(&reader);
    if (!declared.isValid()) {
        *refusal = QStringLiteral("its header gives no size");
        return QImage();
    }
    if (beyond(declared, limits)) {
        *refusal = QStringLiteral("it declares %1, more than allowed").arg(sizeText(declared));
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        *refusal = QStringLiteral("unreadable: %1").arg(reader.errorString());
        return QImage();
    }
    // A decoder that makes more than the header promised is not believed.
    if (beyond(image.size(), limits)) {
        *refusal = QStringLiteral("it decodes to %1, more than allowed").arg(sizeText(image.size()));
        return QImage();
    }
    return image;
}
