#include "cpicturereader.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImageReader>

#include "core/picturecheck.h"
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
    QByteArray format = bounds.format.toLower();
    if (format.isEmpty()) {
        // Judged by what the bytes are, never by what the host calls them.
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader detector(&buffer);
        detector.setDecideFormatFromContent(true);
        format = detector.format().toLower();
    }
    if (format.isEmpty()) {
        *refusal = QStringLiteral("not a picture");
        return QImage();
    }
    if (!formats().contains(format)) {
        *refusal = QStringLiteral("format %1 is not decoded").arg(QString::fromLatin1(format));
        return QImage();
    }
    // The header's size, then what it does not declare (a PNG's pixel
    // data, a JPEG's scans, a GIF's codes), before a single pixel is
    // allocated; the decoder gets only what it needs to draw the picture.
    const auto pastBound = [&bounds](const QSize &size) {
        return pastLimit(size, bounds.limit, QStringLiteral("declares"));
    };
    QBuffer input;
    input.setData(data);
    input.open(QIODevice::ReadOnly);
    QSize declared;
    const QByteArray drawn = PictureCheck::judge(&input, format, pastBound, refusal, &declared);
    if (drawn.isEmpty())
        return QImage();
    JudgedPicture picture(drawn, format);
    QImageReader &reader = picture.reader();
    // A decoder that can decode smaller (JPEG) never makes the whole picture.
    const QSize kept = keptSize(declared, bounds.shown);
    const bool scaledByDecoder = kept != declared && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (scaledByDecoder)
        reader.setScaledSize(kept);
    QImage image;
    if (!picture.read(&image, refusal))
        return QImage();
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
