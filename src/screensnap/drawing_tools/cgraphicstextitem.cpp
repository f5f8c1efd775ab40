#include "cgraphicstextitem.h"

#include "drawingfunctions.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

CGraphicsTextItem::CGraphicsTextItem(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
}

void CGraphicsTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    painter->save();
    painter->setPen(mTextColor);
    if (mContrastBackground)
        painter->fillRect(option->rect, contrastColor(mTextColor));
    painter->setFont(font());
    painter->drawText(shrinkRect(option->rect, 3), 0, toPlainText());
    painter->restore();
}
