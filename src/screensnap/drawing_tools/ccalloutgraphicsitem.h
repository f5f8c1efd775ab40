#ifndef CCALLOUTGRAPHICSITEM_H
#define CCALLOUTGRAPHICSITEM_H

#include <QColor>
#include <QGraphicsPathItem>
#include <QScopedPointer>

class CGraphicsLineItem;
class CGraphicsTextItem;

// A pointer with an arrow head at its start and a framed box of text at its
// end, drawn by the item itself in one colour: the pointer and frame with
// the pointer's pen (round caps), the text in the text colour, over an
// optional contrast fill inside the frame. A line item gives the pointer's
// geometry and a text item measures the text; neither ever enters a scene.
// The item's path (its shape) is the pointer's stroked outline, plus the
// text rectangle once the text is placed. In a scene it draws only inside
// the scene rectangle.
class CCalloutGraphicsItem : public QGraphicsPathItem
{
public:
    explicit CCalloutGraphicsItem(QGraphicsItem *parent = nullptr);
    ~CCalloutGraphicsItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    virtual void setCalloutPen(const QPen &pen);

    void setLine(const QLineF &line);
    QLineF line() const;
    void setTextFont(const QFont &font);
    void setText(const QString &text);
    QString text() const;
    // The toolkit text item's size for the font and text.
    QRectF textBoundingRect() const;
    // The text box goes at topLeft, the size of textBoundingRect().
    void placeText(const QPointF &topLeft);
    QRectF textRect() const { return mTextRect; }
    void setTextColor(const QColor &color);
    QColor textColor() const { return mTextColor; }
    void setContrastBackground(bool on);
    bool isContrastBackground() const { return mContrastBackground; }
    // No text and an empty path: nothing is drawn.
    void clear();

private:
    QScopedPointer<CGraphicsLineItem> mpPointer;
    QScopedPointer<CGraphicsTextItem> mpText;
    bool mContrastBackground = false;
    QColor mTextColor;
    QRectF mTextRect;
};

#endif // CCALLOUTGRAPHICSITEM_H
