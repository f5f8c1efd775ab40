#ifndef CGRAPHICSTEXTITEM_H
#define CGRAPHICSTEXTITEM_H

#include <QColor>
#include <QGraphicsTextItem>

// One block of plain text on the picture, not editable in place. Its size is
// the toolkit text item's for its font and text; it paints the text itself,
// 3 units in from its top-left corner, in its text colour, over an optional
// contrast background that covers the whole bounding rectangle.
class CGraphicsTextItem : public QGraphicsTextItem
{
    Q_OBJECT
public:
    explicit CGraphicsTextItem(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

    // Both only store the value: the caller repaints.
    void setTextColor(const QColor &color) { mTextColor = color; }
    void setContrastBackground(bool on) { mContrastBackground = on; }
    QColor textColor() const { return mTextColor; }
    bool isContrastBackground() const { return mContrastBackground; }

private:
    QColor mTextColor = Qt::black;
    bool mContrastBackground = false;
};

#endif // CGRAPHICSTEXTITEM_H
