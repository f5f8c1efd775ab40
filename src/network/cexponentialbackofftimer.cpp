#include "cexponentialbackofftimer.h"
#include "cexponentialbackofftimer_p.h"

#include <QDateTime>
#include <QtMath>

#include "core/crandom.h"
#include "core/trace.h"

CExponentialBackoffTimer::CExponentialBackoffTimer(const QString &name, QObject *parent)
    : QObject(parent)
    , d_ptr(new CExponentialBackoffTimerPrivate(this))
{
    Q_D(CExponentialBackoffTimer);
    d->mName = name;
    CRandom::seed(quint32(QDateTime::currentSecsSinceEpoch()));
}

CExponentialBackoffTimer::~CExponentialBackoffTimer() = default;

bool CExponentialBackoffTimer::isActive() const
{
    Q_D(const CExponentialBackoffTimer);
    return d->mspTimer && d->mspTimer->isActive();
}

int CExponentialBackoffTimer::interval() const
{
    Q_D(const CExponentialBackoffTimer);
    return d->mLastDelay;
}

int CExponentialBackoffTimer::attempts() const
{
    Q_D(const CExponentialBackoffTimer);
    return d->mFailedAttempsCount;
}

int CExponentialBackoffTimer::bound(int attempts)
{
    return bound(attempts, BaseDelay);
}

int CExponentialBackoffTimer::bound(int attempts, int baseDelay)
{
    if (attempts <= 0)
        return baseDelay;
    return int(baseDelay * qPow(2.0, qMin(attempts, int(MaxExponent))));
}

int CExponentialBackoffTimer::baseDelay() const
{
    Q_D(const CExponentialBackoffTimer);
    return d->mBaseDelay;
}

void CExponentialBackoffTimer::setBaseDelay(int ms)
{
    Q_D(CExponentialBackoffTimer);
    d->mBaseDelay = ms > 0 ? ms : int(BaseDelay);
}

void CExponentialBackoffTimer::start()
{
    Q_D(CExponentialBackoffTimer);
    const int limit = bound(d->mFailedAttempsCount, d->mBaseDelay);
    const int delay = int(CRandom::generate() % quint32(limit));
    if (!d->mspTimer) {
        d->mspTimer = new QTimer(this);
        d->mspTimer->setSingleShot(true);
        connect(d->mspTimer.data(), &QTimer::timeout, this, &CExponentialBackoffTimer::timeout);
    }
    d->mspTimer->start(delay);
    d->mLastDelay = delay;
    ++d->mFailedAttempsCount;
    qDebug() << Z_FUNC << ": at [1]" << "name =" << d->mName << "attempt =" << d->mFailedAttempsCount
             << "delay =" << delay << "bound =" << limit;
}

void CExponentialBackoffTimer::reset()
{
    Q_D(CExponentialBackoffTimer);
    qDebug() << Z_FUNC << ": at [1]" << "name =" << d->mName;
    d->mFailedAttempsCount = 0;
    if (d->mspTimer)
        d->mspTimer->stop();
}

void CExponentialBackoffTimer::stop()
{
    Q_D(CExponentialBackoffTimer);
    qDebug() << Z_FUNC << ": at [1]" << "name =" << d->mName;
    if (d->mspTimer)
        d->mspTimer->stop();
}
