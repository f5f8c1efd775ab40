#include "cpendrawingtool.h"

#include <QGraphicsPathItem>

CPenDrawingTool::CPenDrawingTool(QObject *parent)
    : CAbstractDrawingTool(parent)
    , mpItem(new QGraphicsPathItem)
{
    setCursor(toolCursor(QStringLiteral("pen.png")));
}

CPenDrawingTool::~CPenDrawingTool()
{
    disposeItem(mpItem);
}

void CPenDrawingTool::handleEvent(QEvent *event)
{
    if (!isEditMode())
        followDrag(event);
}

void CPenDrawingTool::dragStarted(const QPointF &position)
{
    // A click alone leaves a dot drawn with the pen's cap. The path drops a
    // segment that ends where it starts, so this one is a thousandth long.
    QPainterPath path(position);
    path.lineTo(position + QPointF(0.001, 0));
    mpItem->setPath(path);
}

void CPenDrawingTool::dragMoved(const QPointF &position)
{
    QPainterPath path = mpItem->path();
    path.lineTo(position);
    mpItem->setPath(path);
}

void CPenDrawingTool::setPen(const QPen &pen)
{
    mpItem->setPen(pen);
}

QPen CPenDrawingTool::pen() const
{
    return mpItem->pen();
}

QGraphicsItem *CPenDrawingTool::item() const
{
    return mpItem;
}

void CPenDrawingTool::updateCursor()
{
    setCursor(toolCursor(features().testFlag(Highlighter) ? QStringLiteral("h_pen.png") : QStringLiteral("pen.png")));
}
