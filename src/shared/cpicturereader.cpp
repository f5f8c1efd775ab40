#include "cpicturereader.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImageReader>

#include "core/picturecheck.h"
#include "core/pngchunks.h"
#include "core/regularfile.h"
#include "core/trace.h"

namespace {
// Why a picture of size is past limit; empty within it.
QString pastLimit(const QSize &size, const QSize &limit, const QString &verb)
{
    if (size.width() <= limit.width() && size.height() <= limit.height())
        return QString();
    return QStringLiteral("it %1 %2 x %3, more than %4 x %5")
        .arg(verb)
        .arg(size.width())
        .arg(size.height())
        .arg(limit.width())
        .arg(limit.height());
}

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// The chunks a PNG's pixels are made of, and the small fixed ones that say
// how its colours are meant. Text, profiles and the rest are dropped: the
// decoder would allocate what their length fields declare, and inflate the
// compressed ones.
bool pixelChunk(const char *type)
{
    static const char *const kept[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB"};
    for (const char *name : kept) {
        if (qstrncmp(type, name, 4) == 0)
            return true;
    }
    return false;
}

// The PNG with only its pixel chunks; empty, with the reason, when the
// chunks do not walk from IHDR to IEND within the bytes there are. Nothing
// is inflated here: the pixel data are judged once the size is.
QByteArray pixelChunks(const QByteArray &png, QString *refusal)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    PngChunks chunks(&buffer);
    QByteArray kept = PngSignature;
    while (chunks.next()) {
        if (pixelChunk(chunks.type().constData()))
            kept.append(png.constData() + chunks.offset(), int(chunks.size()));
    }
    if (!chunks.refusal().isEmpty()) {
        *refusal = chunks.refusal();
        return QByteArray();
    }
    return kept;
}

// The size a picture of size is kept at: within shown, in its own aspect,
// never larger than it is.
QSize keptSize(const QSize &size, const QSize &shown)
{
    if (shown.isEmpty() || (size.width() <= shown.width() && size.height() <= shown.height()))
        return size;
    return size.scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
} // namespace

CPictureReader::CPictureReader(QObject *parent)
    : QObject(parent)
{
}

CPictureReader::~CPictureReader() = default;

QSize CPictureReader::maxSize()
{
    return PictureBounds().limit;
}

QList<QByteArray> CPictureReader::formats()
{
    return {"png", "jpeg", "jpg", "gif", "bmp"};
}

QImage CPictureReader::read(const QByteArray &data, QString *refusal, const PictureBounds &bounds)
{
    QByteArray bytes = data;
    if (data.startsWith(PngSignature)) {
        bytes = pixelChunks(data, refusal);
        if (bytes.isEmpty())
            return QImage();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, bounds.format);
    if (bounds.format.isEmpty()) {
        // Judged by what the bytes are, never by what the host calls them.
        reader.setDecideFormatFromContent(true);
    } else {
        reader.setAutoDetectImageFormat(false);
    }
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty()) {
        *refusal = QStringLiteral("not a picture");
        return QImage();
    }
    if (!formats().contains(format)) {
        *refusal = QStringLiteral("format %1 is not decoded").arg(QString::fromLatin1(format));
        return QImage();
    }
    // The header's size, then what it does not declare (a PNG's pixel
    // data, a JPEG's scans), before a single pixel is allocated.
    const auto pastBound = [&bounds](const QSize &size) {
        return pastLimit(size, bounds.limit, QStringLiteral("declares"));
    };
    QSize declared;
    if (!PictureCheck::judge(&buffer, format, pastBound, refusal, &declared))
        return QImage();
    // A decoder that can decode smaller (JPEG) never makes the whole picture.
    const QSize kept = keptSize(declared, bounds.shown);
    const bool scaledByDecoder = kept != declared && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (scaledByDecoder)
        reader.setScaledSize(kept);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        *refusal = QStringLiteral("unreadable: %1").arg(reader.errorString());
        return QImage();
    }
    // A decoder that reads more than its header promised is not believed.
    *refusal = pastLimit(image.size(), scaledByDecoder ? kept : bounds.limit, QStringLiteral("decodes to"));
    if (!refusal->isEmpty())
        return QImage();
    if (image.size() != keptSize(image.size(), bounds.shown))
        image = image.scaled(keptSize(image.size(), bounds.shown), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    refusal->clear();
    return image;
}

QImage CPictureReader::readFile(const QString &fileName, QString *refusal, const PictureBounds &bounds)
{
    QFile file(fileName);
    if (!openRegularFile(&file, refusal))
        return QImage();
    const qint64 said = file.size();
    if (said > bounds.maxFileBytes) {
        *refusal = QStringLiteral("the file is larger than %1 bytes").arg(bounds.maxFileBytes);
        return QImage();
    }
    // What the file holds and a byte more: one that grew since it told its
    // size is seen as such, and nothing is reserved for bytes it lacks.
    const QByteArray data = file.read(said + 1);
    if (data.size() > said) {
        *refusal = QStringLiteral("the file holds more than the %1 bytes it said").arg(said);
        return QImage();
    }
    return read(data, refusal, bounds);
}

void CPictureReader::stop()
{
    mStopped = true;
}

void CPictureReader::decode(const QByteArray &data, const QString &id, const QUrl &url, const QSize &shown)
{
    if (mStopped) {
        qDebug().noquote() << Z_FUNC << ": at [1] stopped: not decoded, id =" << id;
        return;
    }
    QString refusal;
    PictureBounds bounds;
    bounds.shown = shown;
    const QImage image = read(data, &refusal, bounds);
    emit decoded(image, id, url, refusal);
}
