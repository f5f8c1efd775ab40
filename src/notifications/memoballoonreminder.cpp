#include "memoballoonreminder.h"

#include "core/showmemochangeballoonrequestevent.h"
#include "core/zirkoeventmanager.h"

MemoBalloonReminder::MemoBalloonReminder(QWidget *parent)
    : AbstractMemoReminder(parent)
{
}

void MemoBalloonReminder::remind()
{
    ZirkoEventManager::instance()->sendEvent(new ShowMemoChangeBalloonRequestEvent(mBalloonMemo));
}

void MemoBalloonReminder::setMemo(const QString &memo, bool restart)
{
    mBalloonMemo = memo;
    AbstractMemoReminder::setMemo(memo, restart);
}

void MemoBalloonReminder::readSettings()
{
    setInterval(readRemindInterval());
}
