#include "ccorrectedtime.h"

#include <QAtomicInt>
#include <QTimer>

#include "core/trace.h"

namespace {
QAtomicInt s_tickInterval(1000);
}

CCorrectedTime::CCorrectedTime(QObject *parent)
    : QObject(parent)
{
}

CCorrectedTime::~CCorrectedTime()
{
    emit finished();
}

int CCorrectedTime::tickInterval()
{
    return s_tickInterval.loadRelaxed();
}

void CCorrectedTime::setTickInterval(int milliseconds)
{
    s_tickInterval.storeRelaxed(qMax(1, milliseconds));
}

void CCorrectedTime::handle_process()
{
    if (mpTimer)
        return;
    mpTimer = new QTimer(this);
    mpTimer->setInterval(tickInterval());
    connect(mpTimer, &QTimer::timeout, this, &CCorrectedTime::bang_tick);
    mpTimer->start();
    qDebug() << Z_FUNC << ": at [1] ticking every" << mpTimer->interval() << "ms";
}

void CCorrectedTime::handle_stop()
{
    qDebug() << Z_FUNC << ": at [1]";
    if (mpTimer) {
        mpTimer->stop();
        delete mpTimer;
        mpTimer = nullptr;
    }
    deleteLater();
}
