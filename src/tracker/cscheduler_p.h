#ifndef CSCHEDULER_P_H
#define CSCHEDULER_P_H

#include <QDateTime>

#include "tracker/cscheduler.h"

class QTimer;

class CSchedulerPrivate
{
    Q_DECLARE_PUBLIC(CScheduler)

public:
    explicit CSchedulerPrivate(CScheduler *owner);

    void scheduleNext(bool first);
    void _q_handleTimeout();

    // The delay in seconds for a clock position p inside its block; never
    // less than one second, whatever the interval.
    static int delayFor(int position, int interval, bool first, quint32 random, int firstLead,
                        int endMargin);

    CScheduler *q_ptr;
    QTimer *mpTimer;
    QDateTime mScheduledTime;
    QDateTime mPendingMoment;
    int mDelay = 0;
    int mSnapshotsInterval;
    CScheduler::Clock mClock;
    CScheduler::RandomSource mRandom;
};

#endif // CSCHEDULER_P_H
