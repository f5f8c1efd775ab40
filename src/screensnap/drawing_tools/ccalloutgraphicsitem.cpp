#include "ccalloutgraphicsitem.h"

#include "cgraphicslineitem.h"
#include "cgraphicstextitem.h"
#include "drawingfunctions.h"

#include <QGraphicsScene>
#include <QPainter>

CCalloutGraphicsItem::CCalloutGraphicsItem(QGraphicsItem *parent)
    : QGraphicsPathItem(parent)
    , mpPointer(new CGraphicsLineItem)
    , mpText(new CGraphicsTextItem)
{
    mpPointer->setStartingArrow(true);
}

CCalloutGraphicsItem::~CCalloutGraphicsItem() = default;

void CCalloutGraphicsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (path().isEmpty())
        return;
    if (scene())
        painter->setClipRect(mapRectFromScene(scene()->sceneRect()), Qt::ReplaceClip);
    const QString text = mpText->toPlainText();
    if (!text.isEmpty()) {
        painter->save();
        painter->setFont(mpText->font());
        if (mContrastBackground) {
            // Inside the frame's line, which is centred on the rectangle.
            const qreal w = pen().widthF();
            const QRectF r = mTextRect;
            painter->fillRect(QRectF(r.x() + w / 2, r.y() + w / 2, r.width() - w, r.height() - w),
                              contrastColor(mTextColor));
        }
        painter->setPen(mTextColor);
        const QRectF area = shrinkRect(mTextRect, 3);
        painter->drawText(painter->boundingRect(area, 0, text), 0, text);
        painter->restore();
    }
    painter->save();
    painter->setPen(mpPointer->linePen());
    painter->setBrush(Qt::NoBrush);
    QPainterPath outline = mpPointer->linePath();
    // Before the text is placed there is no box: a null rectangle would
    // leave a dot at the origin.
    if (!mTextRect.isNull())
        outline.addRect(mTextRect);
    painter->drawPath(outline);
    painter->restore();
}

void CCalloutGraphicsItem::setCalloutPen(const QPen &pen)
{
    mpPointer->setPen(pen);
    setPen(mpPointer->linePen());
}

void CCalloutGraphicsItem::setLine(const QLineF &line)
{
    mpPointer->setLine(line);
    setPath(mpPointer->shape());
}

QLineF CCalloutGraphicsItem::line() const
{
    return mpPointer->line();
}

void CCalloutGraphicsItem::setTextFont(const QFont &font)
{
    mpText->setFont(font);
}

void CCalloutGraphicsItem::setText(const QString &text)
{
    mpText->setPlainText(text);
}

QString CCalloutGraphicsItem::text() const
{
    return mpText->toPlainText();
}

QRectF CCalloutGraphicsItem::textBoundingRect() const
{
    return mpText->boundingRect();
}

void CCalloutGraphicsItem::placeText(const QPointF &topLeft)
{
    mTextRect = QRectF(topLeft, textBoundingRect().size());
    QPainterPath outline = path();
    outline.addRect(mTextRect);
    setPath(outline);
}

void CCalloutGraphicsItem::setTextColor(const QColor &color)
{
    mTextColor = color;
    if (isVisible())
        update();
}

void CCalloutGraphicsItem::setContrastBackground(bool on)
{
    mContrastBackground = on;
    if (isVisible())
        update();
}

void CCalloutGraphicsItem::clear()
{
    mpText->setPlainText(QString());
    mTextRect = QRectF();
    setPath(QPainterPath());
}
