#include "cqlabeldotpainter.h"

#include <QLabel>

CQlabelDotPainter::CQlabelDotPainter(QObject *parent)
    : QObject(parent)
{
}

void CQlabelDotPainter::setLabel(QLabel *label)
{
    Q_ASSERT_X(label, "shared/cqlabeldotpainter", "Label is null!");
    Q_UNUSED(label);
}

void CQlabelDotPainter::timerEvent(QTimerEvent *event)
{
    QObject::timerEvent(event);
}
