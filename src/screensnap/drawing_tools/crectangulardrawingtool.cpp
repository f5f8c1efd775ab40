#include "crectangulardrawingtool.h"

#include "cgraphicssolidrectitem.h"

CRectangularDrawingTool::CRectangularDrawingTool(QObject *parent)
    : CShapeDrawingTool(new CGraphicsSolidRectItem,
                        {QStringLiteral("rect.png"), QStringLiteral("h_rect.png"), QStringLiteral("sol_rect.png"),
                         QStringLiteral("h_sol_re.png")},
                        parent)
{
}

CGraphicsSolidRectItem *CRectangularDrawingTool::rectItem() const
{
    return static_cast<CGraphicsSolidRectItem *>(item());
}

void CRectangularDrawingTool::setShapeRect(const QRectF &rect)
{
    rectItem()->setRect(rect);
}

void CRectangularDrawingTool::setShapeSolid(bool on)
{
    rectItem()->setSolid(on);
}
