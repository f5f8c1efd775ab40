#ifndef KVQMLLINE_H
#define KVQMLLINE_H

#include <QColor>
#include <QQuickPaintedItem>

// A straight line between two points of the item's own coordinates, used as
// the separator above the tile's footer. The pen width is "penWidth" (the
// item's own "width" is its geometry); the item sizes itself to hold the
// line, so the line is painted inside it. Coordinates are never negative.
class KVqmlLine : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(int penWidth READ penWidth WRITE setPenWidth)
    Q_PROPERTY(int x1 READ x1 WRITE setX1)
    Q_PROPERTY(int y1 READ y1 WRITE setY1)
    Q_PROPERTY(int x2 READ x2 WRITE setX2)
    Q_PROPERTY(int y2 READ y2 WRITE setY2)
public:
    explicit KVqmlLine(QQuickItem *parent = nullptr);

    Q_INVOKABLE QColor color() const { return m_color; }
    Q_INVOKABLE int penWidth() const { return m_penWidth; }
    Q_INVOKABLE int x1() const { return m_x1; }
    Q_INVOKABLE int x2() const { return m_x2; }
    Q_INVOKABLE int y1() const { return m_y1; }
    Q_INVOKABLE int y2() const { return m_y2; }

    void paint(QPainter *painter) override;

public Q_SLOTS:
    void setColor(const QColor &color);
    void setPenWidth(int width);
    void setX1(int value);
    void setX2(int value);
    void setY1(int value);
    void setY2(int value);

protected:
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;

private:
    void setCoordinate(int &coordinate, int value);
    void repaint();

    QColor m_color;
    int m_penWidth = 0;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
};

#endif // KVQMLLINE_H
