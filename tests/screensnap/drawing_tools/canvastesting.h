#ifndef CANVASTESTING_H
#define CANVASTESTING_H

// Small helpers of the canvas tests: scene mouse events, pictures and the
// pixels the tests look for.
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace CanvasTesting {

// A scene mouse event at a scene position, as the view would send it.
inline void sendMouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &pos,
                      Qt::MouseButton button = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    QApplication::sendEvent(scene, &event);
}

// Press at the first point, moves through the others, release at the last.
inline void drag(QGraphicsScene *scene, const QList<QPointF> &points)
{
    sendMouse(scene, QEvent::GraphicsSceneMousePress, points.first());
    for (const QPointF &point : points.mid(1))
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, point);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, points.last());
}

// A picture of one opaque colour that no tool colour and no canvas
// background shares.
inline QPixmap picture(int width, int height, const QColor &color = QColor(40, 90, 140))
{
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

// A colour close to another (antialiasing and blending leave a little).
inline bool near(QRgb pixel, const QColor &color, int tolerance = 12)
{
    return qAbs(qRed(pixel) - color.red()) <= tolerance && qAbs(qGreen(pixel) - color.green()) <= tolerance
           && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

// The canvas background's two greys.
inline bool isChessPixel(QRgb pixel)
{
    const QRgb opaque = pixel | 0xff000000;
    return opaque == qRgb(204, 204, 204) || opaque == qRgb(153, 153, 153);
}

// Lines of dark text-like strokes on white, as a document shows.
inline QPixmap textLikePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int y = 30; y < height; y += 30)
        painter.drawText(10, y, QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"));
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace CanvasTesting

#endif // CANVASTESTING_H
