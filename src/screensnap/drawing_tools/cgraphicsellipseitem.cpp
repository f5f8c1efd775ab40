#include "cgraphicsellipseitem.h"

CGraphicsEllipseItem::CGraphicsEllipseItem(QGraphicsItem *parent)
    : CSolidShapeItem<QGraphicsEllipseItem>(parent)
{
}
