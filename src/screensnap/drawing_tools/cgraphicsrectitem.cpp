#include "cgraphicsrectitem.h"

#include <QPainter>

CGraphicsRectItem::CGraphicsRectItem(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
}

void CGraphicsRectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->save();
    QPen frame = pen();
    frame.setWidth(2);
    frame.setColor(QColor(0, 0, 0, 150));
    frame.setStyle(Qt::SolidLine);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect());
    frame.setDashPattern({1, 3, 1, 3});
    frame.setColor(QColor(255, 255, 255, 150));
    painter->setPen(frame);
    painter->drawRect(rect());
    painter->restore();
}
