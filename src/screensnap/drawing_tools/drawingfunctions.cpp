#include "drawingfunctions.h"

#include <QPainter>
#include <QPainterPathStroker>

static void registerDrawingToolsResources()
{
    Q_INIT_RESOURCE(drawing_tools);
}

QPainterPath strokedPath(const QPainterPath &path, const QPen &pen)
{
    // The stroker takes a width of 0 as 1; a hairline keeps a hairline shape.
    const qreal hairline = 0.00000001;
    QPainterPathStroker stroker;
    stroker.setCapStyle(pen.capStyle());
    stroker.setWidth(pen.widthF() <= 0.0 ? hairline : pen.widthF());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    QPainterPath outline = stroker.createStroke(path);
    outline.addPath(path);
    return outline;
}

QColor contrastColor(const QColor &color)
{
    const int luminance = int(0.3 * color.red() + 0.59 * color.green() + 0.11 * color.blue());
    return luminance <= 127 ? QColor(209, 209, 209) : QColor(128, 128, 128);
}

void fillSolidShape(QPainter *painter, const QPainterPath &shape, const QColor &color)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPath(shape);
    painter->restore();
}

QRectF shrinkRect(const QRectF &rect, int d)
{
    return QRectF(rect.x() + d, rect.y() + d, rect.width() - d, rect.height() - d);
}

namespace DrawingFunctions {
void initResources()
{
    static const bool registered = [] {
        registerDrawingToolsResources();
        return true;
    }();
    Q_UNUSED(registered)
}
} // namespace DrawingFunctions
