#include "localclock.h"

#include <limits>

QDateTime LocalClock::now()
{
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local int offset = 0;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    const qint64 thisSecond = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    if (thisSecond != second) {
        offset = QDateTime::fromMSecsSinceEpoch(thisSecond * 1000, Qt::LocalTime).offsetFromUtc();
        second = thisSecond;
    }
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset);
}
