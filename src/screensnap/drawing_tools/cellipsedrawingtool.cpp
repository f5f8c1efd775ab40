#include "cellipsedrawingtool.h"

#include "cgraphicsellipseitem.h"

#include <QGraphicsSceneMouseEvent>

CEllipseDrawingTool::CEllipseDrawingTool(QObject *parent)
    : CShapeDrawingTool(new CGraphicsEllipseItem,
                        {QStringLiteral("elipse.png"), QStringLiteral("h_elipse.png"), QStringLiteral("sol_elip.png"),
                         QStringLiteral("h_sol_el.png")},
                        parent)
{
}

void CEllipseDrawingTool::handleEvent(QEvent *event)
{
    if (!isEditMode()) {
        CShapeDrawingTool::handleEvent(event);
        return;
    }
    if (event->type() == QEvent::GraphicsSceneMouseMove)
        updateResizeCursor(static_cast<QGraphicsSceneMouseEvent *>(event)->scenePos(), ellipseItem()->rect());
}

CGraphicsEllipseItem *CEllipseDrawingTool::ellipseItem() const
{
    return static_cast<CGraphicsEllipseItem *>(item());
}

void CEllipseDrawingTool::setShapeRect(const QRectF &rect)
{
    ellipseItem()->setRect(rect);
}

void CEllipseDrawingTool::setShapeSolid(bool on)
{
    ellipseItem()->setSolid(on);
}
