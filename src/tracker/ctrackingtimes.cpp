#include "ctrackingtimes.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex s_mutex;
CTrackingTimes s_times;
} // namespace

CTrackingTimes CTrackingTimes::current()
{
    QMutexLocker locker(&s_mutex);
    return s_times;
}

void CTrackingTimes::set(const CTrackingTimes &times)
{
    QMutexLocker locker(&s_mutex);
    s_times = times;
}

void CTrackingTimes::reset()
{
    set(CTrackingTimes());
}
