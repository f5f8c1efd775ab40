#include "taskschecker.h"

#include "account/teamcache.h"
#include "core/trace.h"
#include "network/cexponentialbackofftimer.h"
#include "tasks/hashgetter.h"

#include <QTimerEvent>

TasksChecker::TasksChecker(QObject *parent)
    : QObject(parent)
    , mpHashGetter(new HashGetter(this))
{
    connect(mpHashGetter, &HashGetter::hashAvailable, this, &TasksChecker::handleHash);
    connect(mpHashGetter, &HashGetter::networkError, this, &TasksChecker::networkError);
    connect(mpHashGetter, &HashGetter::timeoutExpired, this, &TasksChecker::timeoutExpired);
    connect(mpHashGetter, &HashGetter::networkError, this,
            QOverload<const CNetworkError &>::of(&TasksChecker::startInternalTimer));
    connect(mpHashGetter, &HashGetter::timeoutExpired, this, QOverload<>::of(&TasksChecker::startInternalTimer));
}

CExponentialBackoffTimer *TasksChecker::backoffTimer() const
{
    return mpBackoffTimer.data();
}

void TasksChecker::check()
{
    qDebug() << Z_FUNC << ": mTimerId " << mTimerId;
    mpHashGetter->loadHash();
    if (mTimerId == -1)
        mTimerId = startTimer(CheckInterval);
    qDebug() << Z_FUNC << ": mTimerId " << mTimerId;
}

void TasksChecker::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == mTimerId)
        check();
    QObject::timerEvent(event);
}

void TasksChecker::handleHash(const QString &contractId, const QString &hash)
{
    const QString cached = TeamCache::taskListHash(contractId);
    const bool equal = cached == hash;
    qDebug() << Z_FUNC << ": cached hash " << cached << " hash " << hash << " hashes are equal " << equal;
    if (!equal)
        emit updateTaskList(contractId);
}

void TasksChecker::startInternalTimer(const CNetworkError &error)
{
    if (mTimerId != -1)
        killTimer(mTimerId);
    mTimerId = -1;
    qDebug() << Z_FUNC << ": error " << error.errorString();
    if (!mpBackoffTimer) {
        mpBackoffTimer = new CExponentialBackoffTimer(QStringLiteral("task_updater_timer"), this);
        connect(mpBackoffTimer.data(), &CExponentialBackoffTimer::timeout, this, &TasksChecker::check);
    }
    if (mpBackoffTimer->isActive())
        mpBackoffTimer->reset();
    else
        mpBackoffTimer->start();
}

void TasksChecker::startInternalTimer()
{
    startInternalTimer(CNetworkError(CNetworkError::NoError, QStringLiteral("No error")));
}
