#ifndef CREGIONDRAWINGTOOL_H
#define CREGIONDRAWINGTOOL_H

#include "cabstractdrawingtool.h"
#include "cgraphicsview.h"
#include "crecttracker.h"

#include <QPointer>
#include <QRect>

class CGraphicsRectItem;

// What the pixelize and the crop tool share: a dashed selection frame
// dragged over the picture from the press to the pointer (moves clamped
// into the picture); no pen, colour or highlighter; a cursor that never
// changes. What the region is for is up to the tool, on release.
class CRegionDrawingTool : public CAbstractDrawingTool
{
    Q_OBJECT
public:
    ~CRegionDrawingTool() override;

    void handleEvent(QEvent *event) override;
    // Neither pen nor cursor change anything.
    void setPen(const QPen &pen) override;
    QPen pen() const override;
    void updateCursor() override;

    CGraphicsRectItem *frame() const { return mpFrame; }
    CGraphicsView *view() const { return mpView.data(); }

    // The frame's rectangle in whole pixels: left, top, width and height
    // each rounded to the nearest integer.
    static QRect wholePixels(const QRectF &rect);

protected:
    CRegionDrawingTool(CGraphicsView *view, const QString &cursor);

    void dragStarted(const QPointF &position) override;
    void dragMoved(const QPointF &position) override;
    // Takes the frame out of the view's scene, if it is there.
    void takeFrameOut();
    // For the pixelize tool, which deletes its frame once it is done.
    void deleteFrame();

private:
    CGraphicsRectItem *mpFrame;
    CRectTracker mTracker;
    QPointer<CGraphicsView> mpView;
};

#endif // CREGIONDRAWINGTOOL_H
