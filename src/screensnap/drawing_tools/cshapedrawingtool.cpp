#include "cshapedrawingtool.h"

#include <QAbstractGraphicsShapeItem>

CShapeDrawingTool::CShapeDrawingTool(QAbstractGraphicsShapeItem *item, const QStringList &cursors, QObject *parent)
    : CAbstractDrawingTool(parent)
    , mpShape(item)
    , mCursors(cursors)
{
    setSupportedFeatures(supportedFeatures() | Solid);
    setCursor(toolCursor(mCursors.value(0)));
}

CShapeDrawingTool::~CShapeDrawingTool()
{
    disposeItem(mpShape);
}

void CShapeDrawingTool::handleEvent(QEvent *event)
{
    if (!isEditMode())
        followDrag(event);
}

void CShapeDrawingTool::dragStarted(const QPointF &position)
{
    mTracker.setAnchor(position);
}

void CShapeDrawingTool::dragMoved(const QPointF &position)
{
    mTracker.track(position);
    setShapeRect(mTracker.rect());
}

void CShapeDrawingTool::setPen(const QPen &pen)
{
    mpShape->setPen(pen);
}

QPen CShapeDrawingTool::pen() const
{
    return mpShape->pen();
}

QGraphicsItem *CShapeDrawingTool::item() const
{
    return mpShape;
}

void CShapeDrawingTool::updateCursor()
{
    const bool solid = features().testFlag(Solid);
    setShapeSolid(solid);
    setCursor(toolCursor(mCursors.value((solid ? 2 : 0) + (features().testFlag(Highlighter) ? 1 : 0))));
}
