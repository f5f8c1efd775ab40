#include "cpicturefile.h"

#include <QFile>

#include "core/picturecheck.h"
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

QImage CPictureFile::read(const QString &path, const QByteArray &format, const Limits &limits, QString *refusal)
{
    refusal->clear();
    QFile file(path);
    QString problem;
    // Unbuffered: the chunk walk reads a few bytes here and there.
    if (!openRegularFile(&file, &problem, QIODevice::Unbuffered)) {
        *refusal = problem == QLatin1String("not a regular file") ? problem : QStringLiteral("can't open it: %1").arg(problem);
        return QImage();
    }
    if (file.size() > limits.maxBytes) {
        *refusal = QStringLiteral("%1 bytes, more than %2").arg(file.size()).arg(limits.maxBytes);
        return QImage();
    }
    const auto pastBounds = [&limits](const QSize &declared) {
        return beyond(declared, limits) ? QStringLiteral("it declares %1, more than allowed").arg(sizeText(declared))
                                        : QString();
    };
    const QByteArray drawn = PictureCheck::judge(&file, format, pastBounds, refusal);
    if (drawn.isEmpty())
        return QImage();
    JudgedPicture picture(drawn, format);
    QImage image;
    if (!picture.read(&image, refusal))
        return QImage();
    // A decoder that makes more than the header promised is not believed.
    if (beyond(image.size(), limits)) {
        *refusal = QStringLiteral("it decodes to %1, more than allowed").arg(sizeText(image.size()));
        return QImage();
    }
    return image;
}
