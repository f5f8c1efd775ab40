#ifndef CCROPDRAWINGTOOL_H
#define CCROPDRAWINGTOOL_H

#include "cregiondrawingtool.h"

#include <QList>
#include <QPixmap>

// Cuts the picture down to the dragged frame: on release everything visible
// inside it, the picture with the items drawn on it, becomes the new
// picture, and the drawn items leave the scene so that they are not drawn
// again over their flattened copy. Undo brings back the earlier picture and
// the items, redo crops again.
//
// A frame without width or height crops nothing: the release is refused as
// a click is (cancelRequest), so the picture is never replaced by an empty
// one. The items taken out stay with the tools that drew them; an item whose
// tool has gone (the item of a tool replaced before it finished) is this
// tool's to delete while it is out of the scene.
class CCropDrawingTool : public CRegionDrawingTool
{
    Q_OBJECT
public:
    explicit CCropDrawingTool(CGraphicsView *view);
    ~CCropDrawingTool() override;

    // The selection frame, for the tool's whole life.
    QGraphicsItem *item() const override;
    void undo() override;
    void redo() override;

    QPixmap pixmapBefore() const { return mPixmapBefore; }
    QPixmap croppedPixmap() const { return mCroppedPixmap; }

protected:
    void dragFinished() override;

private:
    QPixmap mPixmapBefore;
    QPixmap mCroppedPixmap;
    QList<QGraphicsItem *> mItems;
    QList<QGraphicsItem *> mOwnedItems;
};

#endif // CCROPDRAWINGTOOL_H
