#ifndef CGRAPHICSLINEITEM_H
#define CGRAPHICSLINEITEM_H

#include <QGraphicsLineItem>
#include <QPen>

// A line with optional arrow heads at its start and its end. Each head is
// two open strokes from the tip, at atan(1/3) to the line; its size is the
// pen width plus 20 on lines longer than 40, else half the length, plus the
// pen width once more. Drawing and hit tests use linePen(): the item's pen
// with round caps and miter joins.
class CGraphicsLineItem : public QGraphicsLineItem
{
public:
    explicit CGraphicsLineItem(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

    void setStartingArrow(bool on);
    void setEndingArrow(bool on);
    bool startingArrow() const { return mStartingArrow; }
    bool endingArrow() const { return mEndingArrow; }

    QPen linePen() const;
    // The line and its heads; empty for a null line.
    QPainterPath linePath() const;

private:
    bool mStartingArrow = false;
    bool mEndingArrow = false;

    // The shape is asked for on every paint and index update; it is made
    // again only when the line, the pen or the heads have changed.
    struct ShapeCache
    {
        QLineF line;
        QPen pen;
        bool startingArrow = false;
        bool endingArrow = false;
        bool valid = false;
        QPainterPath shape;
    };
    mutable ShapeCache mCache;
};

#endif // CGRAPHICSLINEITEM_H
