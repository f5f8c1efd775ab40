#ifndef BALLOONBUTTON_H
#define BALLOONBUTTON_H

#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// The push buttons that balloons draw themselves (they have no child
// widgets): their size from the text and the style, and their drawing.
namespace BalloonButton {
// Twice the style's button margin.
int margin(const QWidget *balloon);
// The text's width and the font's height, each with margin() added.
QSize size(const QWidget *balloon, const QString &text);
void paint(QPainter *painter, const QWidget *balloon, const QRect &rect, const QString &text, bool sunken);
} // namespace BalloonButton

#endif // BALLOONBUTTON_H
