#ifndef CSHAPEDRAWINGTOOL_H
#define CSHAPEDRAWINGTOOL_H

#include "cabstractdrawingtool.h"
#include "crecttracker.h"

#include <QStringList>

class QAbstractGraphicsShapeItem;

// What the rectangle and the ellipse tool share: one shape dragged from
// corner to corner of its bounding box (the move positions clamped into the
// picture), an outline or, with the Solid feature, filled; the cursor follows
// Solid and Highlighter.
class CShapeDrawingTool : public CAbstractDrawingTool
{
    Q_OBJECT
public:
    ~CShapeDrawingTool() override;

    void handleEvent(QEvent *event) override;
    void setPen(const QPen &pen) override;
    QPen pen() const override;
    QGraphicsItem *item() const override;
    // Also passes the Solid feature on to the item.
    void updateCursor() override;

protected:
    // cursors: the plain one, with Highlighter, with Solid, with both.
    CShapeDrawingTool(QAbstractGraphicsShapeItem *item, const QStringList &cursors, QObject *parent);

    virtual void setShapeRect(const QRectF &rect) = 0;
    virtual void setShapeSolid(bool on) = 0;
    void dragStarted(const QPointF &position) override;
    void dragMoved(const QPointF &position) override;

private:
    QAbstractGraphicsShapeItem *mpShape;
    QStringList mCursors;
    CRectTracker mTracker;
};

#endif // CSHAPEDRAWINGTOOL_H
