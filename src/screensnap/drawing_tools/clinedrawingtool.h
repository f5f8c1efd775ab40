#ifndef CLINEDRAWINGTOOL_H
#define CLINEDRAWINGTOOL_H

#include "cabstractdrawingtool.h"

class CGraphicsLineItem;

// Draws one straight line from the press position to the clamped pointer,
// with arrow heads as the StartingArrow and EndingArrow features say.
class CLineDrawingTool : public CAbstractDrawingTool
{
    Q_OBJECT
public:
    explicit CLineDrawingTool(QObject *parent = nullptr);
    ~CLineDrawingTool() override;

    void handleEvent(QEvent *event) override;
    void setPen(const QPen &pen) override;
    QPen pen() const override;
    QGraphicsItem *item() const override;
    // Also passes the arrow features on to the item.
    void updateCursor() override;

    CGraphicsLineItem *lineItem() const { return mpItem; }

protected:
    void dragStarted(const QPointF &position) override;
    void dragMoved(const QPointF &position) override;

private:
    CGraphicsLineItem *mpItem;
    QPointF mStartPoint;
};

#endif // CLINEDRAWINGTOOL_H
