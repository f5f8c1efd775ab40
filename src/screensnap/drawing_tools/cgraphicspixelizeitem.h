#ifndef CGRAPHICSPIXELIZEITEM_H
#define CGRAPHICSPIXELIZEITEM_H

#include "cpixelizefilter.h"

#include <QGraphicsPixmapItem>

class CGraphicsScene;

// A pixelized copy of a region of the canvas's central picture, lying over
// that region; the picture itself is not changed. Moved elsewhere, the item
// pixelizes the picture under its new place.
class CGraphicsPixelizeItem : public QGraphicsPixmapItem
{
public:
    // Made with the parent item, then put on top of the scene's drawings.
    CGraphicsPixelizeItem(QGraphicsItem *parent, CGraphicsScene *scene);

    // Shows the pixelized picture of the region (scene coordinates, which
    // are the picture's) at the region's place.
    void setPixelizeRect(const QRect &region);
    QRect pixelizeRect() const { return mRegion; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QRect mRegion;
    CPixelizeFilter mFilter;
};

#endif // CGRAPHICSPIXELIZEITEM_H
