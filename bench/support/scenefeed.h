#ifndef SCENEFEED_H
#define SCENEFEED_H

// Mouse events straight into a drawing scene, as its view would send them,
// for the drawing benches.
#include <QApplication>
#include <QGraphicsSceneMouseEvent>

#include "screensnap/drawing_tools/cgraphicsscene.h"

namespace Bench {

// A left-button press, move or release at pos in scene coordinates.
inline void feed(CGraphicsScene *scene, QEvent::Type type, const QPointF &pos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(scene, &event);
}

} // namespace Bench

#endif // SCENEFEED_H
