#ifndef CGRAPHICSRECTITEM_H
#define CGRAPHICSRECTITEM_H

#include <QGraphicsRectItem>

// The dashed selection frame of the tools that choose a region: a black
// line of width 2 at alpha 150 with white dashes over it, whatever pen the
// item was given.
class CGraphicsRectItem : public QGraphicsRectItem
{
public:
    explicit CGraphicsRectItem(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
};

#endif // CGRAPHICSRECTITEM_H
