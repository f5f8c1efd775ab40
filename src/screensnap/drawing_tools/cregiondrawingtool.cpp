#include "cregiondrawingtool.h"

#include "cgraphicsrectitem.h"
#include "cgraphicsscene.h"
#include "cgraphicsview.h"

#include <QEvent>

CRegionDrawingTool::CRegionDrawingTool(CGraphicsView *view, const QString &cursor)
    : CAbstractDrawingTool(view)
    , mpFrame(new CGraphicsRectItem)
    , mpView(view)
{
    setSupportedFeatures(NoFeature);
    setCursor(toolCursor(cursor));
}

CRegionDrawingTool::~CRegionDrawingTool()
{
    disposeItem(mpFrame);
}

void CRegionDrawingTool::handleEvent(QEvent *event)
{
    if (isEditMode())
        return;
    // The pixelize tool lets its frame go once it is done.
    if (event->type() == QEvent::GraphicsSceneMousePress && !mpFrame)
        mpFrame = new CGraphicsRectItem;
    followDrag(event);
}

void CRegionDrawingTool::setPen(const QPen &pen)
{
    Q_UNUSED(pen)
}

QPen CRegionDrawingTool::pen() const
{
    return QPen();
}

void CRegionDrawingTool::updateCursor()
{
}

QRect CRegionDrawingTool::wholePixels(const QRectF &rect)
{
    return QRect(qRound(rect.left()), qRound(rect.top()), qRound(rect.width()), qRound(rect.height()));
}

void CRegionDrawingTool::dragStarted(const QPointF &position)
{
    mTracker.setAnchor(position);
    if (mpFrame)
        mpFrame->setRect(mTracker.rect());
}

void CRegionDrawingTool::dragMoved(const QPointF &position)
{
    if (!mpFrame)
        return;
    mTracker.track(position);
    mpFrame->setRect(mTracker.rect());
}

void CRegionDrawingTool::takeFrameOut()
{
    if (mpFrame && mpFrame->scene())
        mpFrame->scene()->removeItem(mpFrame);
}

void CRegionDrawingTool::deleteFrame()
{
    delete mpFrame;
    mpFrame = nullptr;
}
