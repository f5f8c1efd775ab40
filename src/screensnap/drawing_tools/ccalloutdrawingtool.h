#ifndef CCALLOUTDRAWINGTOOL_H
#define CCALLOUTDRAWINGTOOL_H

#include "cabstractdrawingtool.h"

class CCalloutGraphicsItem;

// Draws a callout: the press is the spot pointed at (the arrow's tip), the
// drag draws the pointer, and on release the text dialog (settings name
// "CalloutSettings") asks for the text, which goes in a framed box at the
// release point, on the side away from the tip. Cancel removes the pointer;
// OK with an empty text leaves the pointer for the next drag to replace.
class CCalloutDrawingTool : public CAbstractDrawingTool
{
    Q_OBJECT
public:
    explicit CCalloutDrawingTool(QObject *parent = nullptr);
    ~CCalloutDrawingTool() override;

    void handleEvent(QEvent *event) override;
    void setPen(const QPen &pen) override;
    QPen pen() const override;
    QGraphicsItem *item() const override;
    // Clears the item: a cancelled callout leaves nothing drawn.
    void cancel() override;
    void updateCursor() override;

    CCalloutGraphicsItem *calloutItem() const { return mpItem; }

    // Where a text box of the given size goes for a pointer from tip to
    // release: at the release point, shifted left and up by the box's size
    // where the tip lies right of or below it.
    static QPointF textPosition(const QPointF &tip, const QPointF &release, const QSizeF &size);

private:
    void askForText(const QPointF &release);

    QPointF mPressPoint;
    CCalloutGraphicsItem *mpItem;
};

#endif // CCALLOUTDRAWINGTOOL_H
