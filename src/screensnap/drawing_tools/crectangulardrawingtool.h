#ifndef CRECTANGULARDRAWINGTOOL_H
#define CRECTANGULARDRAWINGTOOL_H

#include "cshapedrawingtool.h"

class CGraphicsSolidRectItem;

// Draws one axis-aligned rectangle: an outline, or filled with Solid.
class CRectangularDrawingTool : public CShapeDrawingTool
{
    Q_OBJECT
public:
    explicit CRectangularDrawingTool(QObject *parent = nullptr);

    CGraphicsSolidRectItem *rectItem() const;

protected:
    void setShapeRect(const QRectF &rect) override;
    void setShapeSolid(bool on) override;
};

#endif // CRECTANGULARDRAWINGTOOL_H
