#ifndef CLAYEREDPIXMAP_H
#define CLAYEREDPIXMAP_H

#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

// A picture made of a base picture with named layers painted over it, in
// ascending name order, each scaled onto the whole base. compose() paints
// them; pixmap() is the result, or the base until the first composition.
class CLayeredPixmap
{
public:
    explicit CLayeredPixmap(const QPixmap &base = QPixmap());

    void setBase(const QPixmap &base) { mBase = base; }
    QPixmap base() const { return mBase; }

    // A null picture is ignored; a layer of the same name is replaced.
    void addLayer(const QString &name, const QPixmap &picture);
    void removeLayer(const QString &name);
    bool hasLayer(const QString &name) const;
    void clearLayers();
    // The layer names in painting order.
    QStringList layerNames() const { return mLayers.keys(); }

    // Without a base picture the composed picture keeps its value.
    void compose();
    QPixmap pixmap() const;

private:
    QPixmap mBase;
    QPixmap mComposed;
    QMap<QString, QPixmap> mLayers;
};

#endif // CLAYEREDPIXMAP_H
