#include "cgraphicssolidrectitem.h"

CGraphicsSolidRectItem::CGraphicsSolidRectItem(QGraphicsItem *parent)
    : CSolidShapeItem<QGraphicsRectItem>(parent)
{
}
