#ifndef CELLIPSEDRAWINGTOOL_H
#define CELLIPSEDRAWINGTOOL_H

#include "cshapedrawingtool.h"

class CGraphicsEllipseItem;

// Draws one axis-aligned ellipse across its bounding box: an outline, or
// filled with Solid.
class CEllipseDrawingTool : public CShapeDrawingTool
{
    Q_OBJECT
public:
    explicit CEllipseDrawingTool(QObject *parent = nullptr);

    // In edit mode only picks a resize cursor near the outline.
    void handleEvent(QEvent *event) override;
    CGraphicsEllipseItem *ellipseItem() const;

protected:
    void setShapeRect(const QRectF &rect) override;
    void setShapeSolid(bool on) override;
};

#endif // CELLIPSEDRAWINGTOOL_H
