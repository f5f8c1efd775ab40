#ifndef DRAWINGFUNCTIONS_H
#define DRAWINGFUNCTIONS_H

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QPainter;

// Drawing helpers shared by the editor's items.

// The outline of path stroked with the pen's cap, width, join and miter
// limit, with the path itself added (the shape of a drawn stroke).
QPainterPath strokedPath(const QPainterPath &path, const QPen &pen);
// A grey that text of the given colour stands out on: light grey
// (209, 209, 209) for dark colours, dark grey (128, 128, 128) for light ones.
QColor contrastColor(const QColor &color);
// Fills a shape in one colour (alpha included) without an outline: the
// solid rectangles and ellipses.
void fillSolidShape(QPainter *painter, const QPainterPath &shape, const QColor &color);
// The rectangle moved right and down by d, its width and height reduced by d.
QRectF shrinkRect(const QRectF &rect, int d);

namespace DrawingFunctions {
// Registers the embedded icons and cursors of the drawing tools (a static
// library's resources are not registered on their own).
void initResources();
} // namespace DrawingFunctions

#endif // DRAWINGFUNCTIONS_H
