#ifndef CRECTTRACKER_H
#define CRECTTRACKER_H

#include <QPointF>
#include <QRectF>

// The drag rectangle: spanned by an anchor (the press) and the pointer,
// whichever way the drag goes.
class CRectTracker
{
public:
    void setAnchor(const QPointF &anchor) { mAnchor = anchor; }
    // The rectangle becomes the one spanned by the anchor and point.
    void track(const QPointF &point);
    QRectF rect() const { return mRect; }

private:
    QRectF mRect;
    QPointF mAnchor;
};

#endif // CRECTTRACKER_H
