#ifndef GRABBEDIMAGE_H
#define GRABBEDIMAGE_H

#include <QImage>
#include <QList>
#include <QRect>

// What end-to-end tests read from grabs of the real program's windows
// (WindowProbe::grab): the own tile's box and its colours, and which
// entries of an open menu are drawn as enabled.
namespace GrabbedImage {
// The own tile's box: the rectangle of its #cdcdcd border's straight
// edges; null when there is none.
QRect tileBox(const QImage &image);
// Pixels of an area whose colour leans clearly to red, or to green.
int reddish(const QImage &image, const QRect &area);
int greenish(const QImage &image, const QRect &area);
// The text lines of a grabbed menu, top to bottom: true for one drawn as
// enabled (dark text), false for one greyed out. Separators, check boxes
// and submenu arrows are not lines.
QList<bool> menuEntryStates(const QImage &menu);
} // namespace GrabbedImage

#endif // GRABBEDIMAGE_H
