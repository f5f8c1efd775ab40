#include "owntileimageprovider.h"

OwnTileImageProvider::OwnTileImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
{
}

void OwnTileImageProvider::setPixmap(const QString &id, const QPixmap &pixmap)
{
    mPixmaps.insert(id, pixmap);
}

QPixmap OwnTileImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    QPixmap picture = mPixmaps.value(id);
    if (picture.isNull())
        return picture;
    if (size)
        *size = picture.size();
    if (requestedSize.width() >= 1 && requestedSize.height() >= 1 && requestedSize != picture.size())
        picture = picture.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}
