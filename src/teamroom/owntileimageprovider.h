#ifndef OWNTILEIMAGEPROVIDER_H
#define OWNTILEIMAGEPROVIDER_H

#include <QMap>
#include <QPixmap>
#include <QQuickImageProvider>

// The tile's pictures by id ("avatar", "activity", "status", "snapshotImage",
// "cameraImage"), reached from QML as "image://owntile/<id>". A missing id
// gives a null pixmap. Asked on the GUI thread only (the tile's images load
// synchronously).
class OwnTileImageProvider : public QQuickImageProvider
{
public:
    OwnTileImageProvider();

    void setPixmap(const QString &id, const QPixmap &pixmap);
    QPixmap pixmap(const QString &id) const { return mPixmaps.value(id); }

    // The picture itself, or scaled keeping its aspect ratio when both sides
    // of the requested size are given and differ from its own.
    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QMap<QString, QPixmap> mPixmaps;
};

#endif // OWNTILEIMAGEPROVIDER_H
