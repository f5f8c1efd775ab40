#include "suspendballoonreminder.h"

#include "core/showttisoffballoonrequestevent.h"
#include "core/zirkoeventmanager.h"

SuspendBalloonReminder::SuspendBalloonReminder(QWidget *parent)
    : AbstractSuspendReminder(parent)
{
}

void SuspendBalloonReminder::remind()
{
    ZirkoEventManager::instance()->sendEvent(new ShowTTIsOffBalloonRequestEvent());
}

void SuspendBalloonReminder::setMemo(const QString &memo)
{
    Q_UNUSED(memo)
}

void SuspendBalloonReminder::readSettings()
{
    const int configured = readRemindInterval();
    if (configured != interval())
        setInterval(configured);
}
