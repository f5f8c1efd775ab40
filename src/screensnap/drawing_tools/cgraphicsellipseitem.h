#ifndef CGRAPHICSELLIPSEITEM_H
#define CGRAPHICSELLIPSEITEM_H

#include "csolidshapeitem.h"

#include <QGraphicsEllipseItem>

// The ellipse tool's item: an outline, or filled with solid on.
class CGraphicsEllipseItem : public CSolidShapeItem<QGraphicsEllipseItem>
{
public:
    explicit CGraphicsEllipseItem(QGraphicsItem *parent = nullptr);
};

#endif // CGRAPHICSELLIPSEITEM_H
