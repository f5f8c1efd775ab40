#include "cscheduler.h"
#include "cscheduler_p.h"

#include <QTimer>

#include "core/cbiasedtime.h"
#include "core/crandom.h"
#include "core/trace.h"
#include "tracker/ctrackingtimes.h"

CSchedulerPrivate::CSchedulerPrivate(CScheduler *owner)
    : q_ptr(owner)
    , mpTimer(new QTimer(owner))
    , mSnapshotsInterval(CTrackingTimes::current().block)
    , mClock([] { return CBiasedTime::currentDateTime(); })
    , mRandom([] { return CRandom::generate(); })
{
    mpTimer->setSingleShot(true);
}

int CSchedulerPrivate::delayFor(int position, int interval, bool first, quint32 random,
                                int firstLead, int endMargin)
{
    // As the toolkit's old generator did: a non-negative signed value.
    const int r = int(random & 0x7fffffffu);
    int base;
    int span;
    if (first && position < interval - firstLead - endMargin) {
        base = firstLead;
        span = interval - firstLead - endMargin - position;
    } else {
        base = interval - position;
        span = interval - endMargin;
    }
    // An interval of endMargin seconds or less leaves no span, and one
    // shorter than the block puts the base behind the clock's position.
    if (span < 1) {
        qWarning() << Z_FUNC << ": at [1] interval" << interval << "leaves no span; one second is used";
        span = 1;
    }
    const int delay = r % span + base;
    if (delay < 1) {
        qWarning() << Z_FUNC << ": at [2] interval" << interval << "at position" << position
                   << "gives delay" << delay << "; the next second is used";
        return 1;
    }
    return delay;
}

void CSchedulerPrivate::scheduleNext(bool first)
{
    if (mpTimer->isActive())
        mpTimer->stop();

    const CTrackingTimes times = CTrackingTimes::current();
    const int block = qMax(1, times.block);
    const QDateTime now = mClock();
    const int position = int(now.toUTC().toSecsSinceEpoch() % block);
    int delay = delayFor(position, mSnapshotsInterval, first, mRandom(), times.firstLead,
                         times.endMargin);
    QDateTime pending = now.addSecs(delay);

    // Read on the moment's own clock (local for the corrected clock).
    const int localPosition = pending.time().msecsSinceStartOfDay() / 1000 % block;
    if (localPosition < times.quietStart) {
        pending = pending.addSecs(times.quietStart);
        delay += times.quietStart;
    }

    mPendingMoment = pending;
    mDelay = delay;
    qDebug() << Z_FUNC << ": at [1] first =" << first << "position =" << position
             << "interval =" << mSnapshotsInterval << "delay =" << delay << "moment =" << pending;
    mpTimer->start(delay * 1000);
}

void CSchedulerPrivate::_q_handleTimeout()
{
    Q_Q(CScheduler);
    mScheduledTime = mPendingMoment;
    qDebug() << Z_FUNC << ": at [1] scheduled time =" << mScheduledTime;
    emit q->timeForSnapshot();
    scheduleNext(false);
}

CScheduler::CScheduler(QObject *parent)
    : QObject(parent)
    , d_ptr(new CSchedulerPrivate(this))
{
    Q_D(CScheduler);
    connect(d->mpTimer, SIGNAL(timeout()), this, SLOT(_q_handleTimeout()));
}

CScheduler::~CScheduler() = default;

int CScheduler::snapshotsInterval() const
{
    Q_D(const CScheduler);
    return d->mSnapshotsInterval;
}

QDateTime CScheduler::scheduledTime() const
{
    Q_D(const CScheduler);
    return d->mScheduledTime;
}

QDateTime CScheduler::pendingMoment() const
{
    Q_D(const CScheduler);
    return isPlanned() ? d->mPendingMoment : QDateTime();
}

int CScheduler::plannedDelay() const
{
    Q_D(const CScheduler);
    return isPlanned() ? d->mDelay : 0;
}

bool CScheduler::isPlanned() const
{
    Q_D(const CScheduler);
    return d->mpTimer->isActive();
}

void CScheduler::setClock(const Clock &clock)
{
    Q_D(CScheduler);
    d->mClock = clock;
}

void CScheduler::setRandomSource(const RandomSource &random)
{
    Q_D(CScheduler);
    d->mRandom = random;
}

void CScheduler::scheduleNext(bool first)
{
    Q_D(CScheduler);
    d->scheduleNext(first);
}

void CScheduler::scheduleNext()
{
    scheduleNext(false);
}

void CScheduler::stop()
{
    Q_D(CScheduler);
    d->mpTimer->stop();
    d->mScheduledTime = QDateTime();
}

void CScheduler::setSnapshotsInterval(int seconds)
{
    Q_D(CScheduler);
    qDebug() << Z_FUNC << ": at [1] interval" << d->mSnapshotsInterval << "->" << seconds;
    d->mSnapshotsInterval = seconds;
}

#include "moc_cscheduler.cpp"
