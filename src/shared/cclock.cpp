#include "cclock.h"

#include <QPainter>
#include <QTimerEvent>

namespace {
int s_tickInterval = 0;
}

void CClock::setTickInterval(int msec)
{
    s_tickInterval = msec;
}

int CClock::tickInterval()
{
    return s_tickInterval > 0 ? s_tickInterval : 1000;
}

CClock::CClock(QWidget *parent)
    : QWidget(parent)
{
}

int CClock::seconds() const
{
    return isRunning() ? mSeconds : 0;
}

void CClock::setSeconds(int seconds)
{
    mSeconds = qMin(seconds, 60);
    if (isRunning())
        repaint();
}

void CClock::start()
{
    if (!isRunning() && mSeconds != 0)
        mTimerId = startTimer(tickInterval());
}

void CClock::resume()
{
    start();
}

void CClock::stop()
{
    if (isRunning())
        killTimer(mTimerId);
    mTimerId = -1;
}

void CClock::pause()
{
    stop();
}

void CClock::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != mTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    --mSeconds;
    if (mSeconds >= 0) {
        repaint();
        return;
    }
    stop();
    emit timeExpired();
}

QSize CClock::sizeHint() const
{
    return QSize(10, 10);
}

QSize CClock::minimumSizeHint() const
{
    return QSize(10, 10);
}

void CClock::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center() + QPointF(1, 1);
    const qreal rx = width() / 2.2;
    const qreal ry = height() / 2.2;
    const QRectF bounds(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::gray);
    painter.drawEllipse(bounds);
    // Clockwise from twelve o'clock, 95/16 degree a second.
    painter.setBrush(Qt::green);
    painter.drawPie(bounds, 90 * 16, -95 * mSeconds);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(bounds);

    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(mSeconds));
}
