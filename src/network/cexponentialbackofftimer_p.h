#ifndef CEXPONENTIALBACKOFFTIMER_P_H
#define CEXPONENTIALBACKOFFTIMER_P_H

#include <QPointer>
#include <QString>
#include <QTimer>

#include "network/cexponentialbackofftimer.h"

class CExponentialBackoffTimerPrivate
{
    Q_DECLARE_PUBLIC(CExponentialBackoffTimer)

public:
    explicit CExponentialBackoffTimerPrivate(CExponentialBackoffTimer *q) : q_ptr(q) {}

    CExponentialBackoffTimer *q_ptr;
    int mFailedAttempsCount = 0;
    QPointer<QTimer> mspTimer;
    QString mName;
    int mLastDelay = -1;
    int mBaseDelay = CExponentialBackoffTimer::BaseDelay;
};

#endif // CEXPONENTIALBACKOFFTIMER_P_H
