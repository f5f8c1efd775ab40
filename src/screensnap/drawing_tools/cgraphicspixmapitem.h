#ifndef CGRAPHICSPIXMAPITEM_H
#define CGRAPHICSPIXMAPITEM_H

#include <QGraphicsPixmapItem>

// The item of the canvas's central picture; the parent of every drawn item.
class CGraphicsPixmapItem : public QGraphicsPixmapItem
{
public:
    explicit CGraphicsPixmapItem(QGraphicsItem *parent = nullptr);
    explicit CGraphicsPixmapItem(const QPixmap &pixmap, QGraphicsItem *parent = nullptr);
};

#endif // CGRAPHICSPIXMAPITEM_H
