#include "cgraphicspixelizeitem.h"

#include "cgraphicsscene.h"

#include <QDebug>

CGraphicsPixelizeItem::CGraphicsPixelizeItem(QGraphicsItem *parent, CGraphicsScene *scene)
    : QGraphicsPixmapItem(parent)
{
    if (scene)
        scene->addToolItem(this);
}

void CGraphicsPixelizeItem::setPixelizeRect(const QRect &region)
{
    if (!scene()) {
        qWarning() << "CGraphicsPixelizeItem: item must have scene";
        return;
    }
    const QRect previous = mRegion;
    mRegion = region;
    const QList<QGraphicsItem *> items = scene()->items();
    if (items.isEmpty()) {
        qDebug() << "CGraphicsPixelizeItem: can't get screne pixmap";
        return;
    }
    // The bottom of the stacking order: the central picture.
    auto *picture = qgraphicsitem_cast<QGraphicsPixmapItem *>(items.last());
    if (!picture) {
        qDebug() << "CGraphicsPixelizeItem: item is null";
        return;
    }
    mFilter.setSource(picture->pixmap());
    // Only the region is made: the item never shows the rest.
    mFilter.pixelizeRegion(region);
    if (mFilter.rect() != (region.isNull() ? QRect(QPoint(0, 0), picture->pixmap().size()) : region)) {
        // Refused (the filter said why): the item keeps its look.
        mRegion = previous;
        return;
    }
    setPixmap(mFilter.pixelizedRegion());
    setPos(mRegion.topLeft());
}

QVariant CGraphicsPixelizeItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene()) {
        QRect moved = mRegion;
        moved.moveTopLeft(value.toPointF().toPoint());
        mRegion = moved;
        if (mFilter.rect() != mRegion)
            setPixelizeRect(moved);
    }
    return QGraphicsPixmapItem::itemChange(change, value);
}
