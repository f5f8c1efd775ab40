#ifndef CPIXELIZEDRAWINGTOOL_H
#define CPIXELIZEDRAWINGTOOL_H

#include "cregiondrawingtool.h"

class CGraphicsPixelizeItem;

// Hides a region of the picture: the dragged frame, on release, becomes a
// pixelize item over that region and the frame goes. A release that leaves
// no region (a click, or a drag along one axis) commits nothing: the frame
// then follows the pointer from the same press until the next release.
class CPixelizeDrawingTool : public CRegionDrawingTool
{
    Q_OBJECT
public:
    explicit CPixelizeDrawingTool(CGraphicsView *view);
    ~CPixelizeDrawingTool() override;

    // The frame while there is one, then the pixelize item.
    QGraphicsItem *item() const override;
    CGraphicsPixelizeItem *pixelizeItem() const { return mpPixelizeItem; }

protected:
    void dragFinished() override;

private:
    CGraphicsPixelizeItem *mpPixelizeItem = nullptr;
};

#endif // CPIXELIZEDRAWINGTOOL_H
