#include "kvqmlline.h"

#include <QDebug>
#include <QPainter>

KVqmlLine::KVqmlLine(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void KVqmlLine::setColor(const QColor &color)
{
    if (color == m_color) {
        qDebug() << "KVqmlLine: you try to set the same color";
        return;
    }
    m_color = color;
    qDebug() << "KVqmlLine: set color, update " << m_color;
    repaint();
}

void KVqmlLine::setPenWidth(int width)
{
    if (width < 0) {
        qWarning() << "KVqmlLine: width is negative, setting width to 0";
        width = 0;
    }
    if (width == m_penWidth) {
        qDebug() << "KVqmlLine: you try to set the same width";
        return;
    }
    m_penWidth = width;
    repaint();
}

void KVqmlLine::setX1(int value)
{
    setCoordinate(m_x1, value);
}

void KVqmlLine::setX2(int value)
{
    setCoordinate(m_x2, value);
}

void KVqmlLine::setY1(int value)
{
    setCoordinate(m_y1, value);
}

void KVqmlLine::setY2(int value)
{
    setCoordinate(m_y2, value);
}

void KVqmlLine::setCoordinate(int &coordinate, int value)
{
    if (value < 0) {
        qDebug() << "KVqmlLine: coordinate " << value << "is negative, set coordinate to 0";
        coordinate = 0;
        return;
    }
    if (value == coordinate)
        return;
    coordinate = value;
    repaint();
}

void KVqmlLine::repaint()
{
    // Room for the whole pen around the far point.
    setImplicitSize(qMax(m_x1, m_x2) + m_penWidth, qMax(m_y1, m_y2) + m_penWidth);
    update();
}

void KVqmlLine::paint(QPainter *painter)
{
    painter->save();
    QPen pen = painter->pen();
    pen.setWidth(m_penWidth);
    pen.setColor(m_color);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawLine(QPoint(m_x1, m_y1), QPoint(m_x2, m_y2));
    painter->restore();
}

void KVqmlLine::hoverEnterEvent(QHoverEvent *event)
{
    QQuickPaintedItem::hoverEnterEvent(event);
    update();
}

void KVqmlLine::hoverLeaveEvent(QHoverEvent *event)
{
    QQuickPaintedItem::hoverLeaveEvent(event);
    update();
}
