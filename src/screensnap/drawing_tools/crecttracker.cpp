#include "crecttracker.h"

#include <QtMath>

void CRectTracker::track(const QPointF &point)
{
    mRect = QRectF(qMin(mAnchor.x(), point.x()), qMin(mAnchor.y(), point.y()), qAbs(point.x() - mAnchor.x()),
                   qAbs(point.y() - mAnchor.y()));
}
