#include "cpicturereader.h"

#include <QBuffer>
#include <QImageReader>

namespace {
bool tooLarge(const QSize &size, const QSize &limit, const QString &verb, QString *refusal)
{
    if (size.width() <= limit.width() && size.height() <= limit.height())
        return false;
    *refusal = QStringLiteral("it %1 %2 x %3, more than %4 x %5")
                   .arg(verb)
                   .arg(size.width())
                   .arg(size.height())
                   .arg(limit.width())
                   .arg(limit.height());
    return true;
}
} // namespace

CPictureReader::CPictureReader(QObject *parent)
    : QObject(parent)
{
}

CPictureReader::~CPictureReader() = default;

QSize CPictureReader::maxSize()
{
    return QSize(4096, 4096);
}

QList<QByteArray> CPictureReader::formats()
{
    return {"png", "jpeg", "jpg", "gif", "bmp"};
}

QImage CPictureReader::read(const QByteArray &data, QString *refusal, const QSize &limit)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Judged by what the bytes are, never by what the host calls them.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty()) {
        *refusal = QStringLiteral("not a picture");
        return QImage();
    }
    if (!formats().contains(format)) {
        *refusal = QStringLiteral("format %1 is not decoded").arg(QString::fromLatin1(format));
        return QImage();
    }
    // The header's size, before a single pixel is allocated.
    const QSize declared = reader.size();
    if (!declared.isValid()) {
        *refusal = QStringLiteral("its header gives no size");
        return QImage();
    }
    if (tooLarge(declared, limit, QStringLiteral("declares"), refusal))
        return QImage();
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        *refusal = QStringLiteral("unreadable: %1").arg(reader.errorString());
        return QImage();
    }
    // A decoder that reads more than its header promised is not believed.
    if (tooLarge(image.size(), limit, QStringLiteral("decodes to"), refusal))
        return QImage();
    refusal->clear();
    return image;
}

void CPictureReader::decode(const QByteArray &data, const QString &id, const QUrl &url)
{
    QString refusal;
    const QImage image = read(data, &refusal);
    emit decoded(image, id, url, refusal);
}
