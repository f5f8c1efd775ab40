#include "cgraphicspixmapitem.h"

CGraphicsPixmapItem::CGraphicsPixmapItem(QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
{
}

CGraphicsPixmapItem::CGraphicsPixmapItem(const QPixmap &pixmap, QGraphicsItem *parent)
    : QGraphicsPixmapItem(pixmap, parent)
{
}
