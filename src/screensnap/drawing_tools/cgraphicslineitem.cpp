#include "cgraphicslineitem.h"

#include "drawingfunctions.h"

#include <QPainter>

namespace {
// A head of size s with its tip at tip, pointing away from tail, on a line of
// length length.
void addHead(QPainterPath &path, const QPointF &tip, const QPointF &tail, int s, qreal length)
{
    const QPointF base = (tip * (length - s) + tail * s) / length;
    const QPointF d = base - tip;
    path.moveTo(tip);
    path.lineTo(base.x() - d.y() / 3, base.y() + d.x() / 3);
    path.moveTo(tip);
    path.lineTo(base.x() + d.y() / 3, base.y() - d.x() / 3);
}
} // namespace

CGraphicsLineItem::CGraphicsLineItem(QGraphicsItem *parent)
    : QGraphicsLineItem(parent)
{
}

QRectF CGraphicsLineItem::boundingRect() const
{
    return shape().controlPointRect();
}

QPainterPath CGraphicsLineItem::shape() const
{
    const QPen pen = linePen();
    if (!mCache.valid || mCache.line != line() || mCache.pen != pen || mCache.startingArrow != mStartingArrow
        || mCache.endingArrow != mEndingArrow) {
        const QPainterPath path = linePath();
        mCache.shape = path.isEmpty() ? QPainterPath() : strokedPath(path, pen);
        mCache.line = line();
        mCache.pen = pen;
        mCache.startingArrow = mStartingArrow;
        mCache.endingArrow = mEndingArrow;
        mCache.valid = true;
    }
    return mCache.shape;
}

void CGraphicsLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->save();
    painter->setPen(linePen());
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(linePath());
    painter->restore();
}

void CGraphicsLineItem::setStartingArrow(bool on)
{
    // A head changes the item's extent, not only its look.
    prepareGeometryChange();
    mStartingArrow = on;
    update();
}

void CGraphicsLineItem::setEndingArrow(bool on)
{
    prepareGeometryChange();
    mEndingArrow = on;
    update();
}

QPen CGraphicsLineItem::linePen() const
{
    QPen drawing = pen();
    drawing.setCapStyle(Qt::RoundCap);
    drawing.setJoinStyle(Qt::MiterJoin);
    return drawing;
}

QPainterPath CGraphicsLineItem::linePath() const
{
    QPainterPath path;
    const QLineF l = line();
    if (l.isNull())
        return path;
    path.moveTo(l.p1());
    path.lineTo(l.p2());
    if (!mStartingArrow && !mEndingArrow)
        return path;
    const qreal length = l.length();
    const int width = linePen().width();
    const int size = (length > 40 ? width + 20 : int(length / 2)) + width;
    if (mStartingArrow)
        addHead(path, l.p1(), l.p2(), size, length);
    if (mEndingArrow)
        addHead(path, l.p2(), l.p1(), size, length);
    return path;
}
