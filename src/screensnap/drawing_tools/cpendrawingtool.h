#ifndef CPENDRAWINGTOOL_H
#define CPENDRAWINGTOOL_H

#include "cabstractdrawingtool.h"

class QGraphicsPathItem;

// Draws one free-hand stroke: a press starts it (a click alone leaves a dot
// drawn with the pen's cap), every move while drawing adds a straight
// segment to the clamped position, the left release finishes it.
class CPenDrawingTool : public CAbstractDrawingTool
{
    Q_OBJECT
public:
    explicit CPenDrawingTool(QObject *parent = nullptr);
    ~CPenDrawingTool() override;

    void handleEvent(QEvent *event) override;
    void setPen(const QPen &pen) override;
    QPen pen() const override;
    QGraphicsItem *item() const override;
    void updateCursor() override;

protected:
    void dragStarted(const QPointF &position) override;
    void dragMoved(const QPointF &position) override;

private:
    QGraphicsPathItem *mpItem;
};

#endif // CPENDRAWINGTOOL_H
