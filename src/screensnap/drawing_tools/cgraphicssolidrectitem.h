#ifndef CGRAPHICSSOLIDRECTITEM_H
#define CGRAPHICSSOLIDRECTITEM_H

#include "csolidshapeitem.h"

#include <QGraphicsRectItem>

// The rectangle tool's item: an outline, or filled with solid on.
class CGraphicsSolidRectItem : public CSolidShapeItem<QGraphicsRectItem>
{
public:
    explicit CGraphicsSolidRectItem(QGraphicsItem *parent = nullptr);
};

#endif // CGRAPHICSSOLIDRECTITEM_H
