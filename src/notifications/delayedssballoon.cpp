#include "delayedssballoon.h"

#include "core/delayedssevent.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "notifications/popupmanager.h"

#include <QTimerEvent>

DelayedSSBalloon::DelayedSSBalloon(QWidget *parent)
    : MessageBalloon(parent)
{
    setUserInfo(tr("Zirko Screensnap"));
    setUserDataAlignment(Qt::AlignLeft);
    setObjectName(QStringLiteral("DelayedSSBalloon"));
}

DelayedSSBalloon::~DelayedSSBalloon()
{
    // Past the manager, to the capture tool.
    if (mspEvent)
        ZirkoEventManager::instance()->sendEvent(mspEvent.take(), PopupManager::instance());
}

void DelayedSSBalloon::setDelayTime(int seconds)
{
    mRemaining = seconds;
    setVisibleTime(seconds);
    updateMessage();
}

void DelayedSSBalloon::setEvent(DelayedSSEvent *event)
{
    mspEvent.reset(event ? event->clone() : nullptr);
}

void DelayedSSBalloon::timerEvent(QTimerEvent *event)
{
    const int id = timerId();
    MessageBalloon::timerEvent(event);
    if (event->timerId() != id)
        return;
    if (mRemaining != 0) {
        updateMessage();
    } else {
        stopTimer();
        hide();
    }
}

void DelayedSSBalloon::updateMessage()
{
    setMessage(tr("Capture in %1 seconds.").arg(mRemaining));
    qDebug() << Z_FUNC << ": at [1]" << message();
    --mRemaining;
}
