#include "ctrackingtimes.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include "core/trace.h"

namespace {
QMutex s_mutex;

const char *const EnvironmentName = "ZIRKO_TRACKING_TIMES";

// The production values, or those a scripted run of the whole program asks
// for in the environment.
CTrackingTimes initialTimes()
{
    CTrackingTimes times;
    const QString text = qEnvironmentVariable(EnvironmentName);
    if (!text.isEmpty() && !CTrackingTimes::apply(text, &times)) {
        qWarning() << Z_FUNC << ":" << EnvironmentName << "is not understood; the production times stay";
        return CTrackingTimes();
    }
    if (!text.isEmpty())
        qWarning() << Z_FUNC << ": tracking times from" << EnvironmentName << ":" << text;
    return times;
}

CTrackingTimes &stored()
{
    static CTrackingTimes times = initialTimes();
    return times;
}
} // namespace

CTrackingTimes CTrackingTimes::current()
{
    QMutexLocker locker(&s_mutex);
    return stored();
}

void CTrackingTimes::set(const CTrackingTimes &times)
{
    QMutexLocker locker(&s_mutex);
    stored() = times;
}

void CTrackingTimes::reset()
{
    set(CTrackingTimes());
}

bool CTrackingTimes::apply(const QString &text, CTrackingTimes *times)
{
    CTrackingTimes result = *times;
    const struct
    {
        const char *name;
        int CTrackingTimes::*member;
    } names[] = {{"block", &CTrackingTimes::block},
                 {"firstLead", &CTrackingTimes::firstLead},
                 {"endMargin", &CTrackingTimes::endMargin},
                 {"quietStart", &CTrackingTimes::quietStart},
                 {"activityMinute", &CTrackingTimes::activityMinute},
                 {"firstSnapshotMaxDelay", &CTrackingTimes::firstSnapshotMaxDelay},
                 {"timeSyncMs", &CTrackingTimes::timeSyncMs},
                 {"ntpReplyWaitMs", &CTrackingTimes::ntpReplyWaitMs},
                 {"cameraWaitMs", &CTrackingTimes::cameraWaitMs},
                 {"cachePauseStepMs", &CTrackingTimes::cachePauseStepMs},
                 {"cachePauseMostMs", &CTrackingTimes::cachePauseMostMs},
                 {"cacheBackoffBaseMs", &CTrackingTimes::cacheBackoffBaseMs},
                 {"exitWaitMs", &CTrackingTimes::exitWaitMs}};
    for (const QString &pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            return false;
        const QString name = pair.left(equals).trimmed();
        bool ok = false;
        const int value = pair.mid(equals + 1).trimmed().toInt(&ok);
        // Zero or less would leave a block without a snapshot or a timer
        // that fires at once for ever.
        if (!ok || value <= 0)
            return false;
        bool known = false;
        for (const auto &entry : names) {
            if (name == QLatin1String(entry.name)) {
                result.*(entry.member) = value;
                known = true;
            }
        }
        if (!known)
            return false;
    }
    *times = result;
    return true;
}
