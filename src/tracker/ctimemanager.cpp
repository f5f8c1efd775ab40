#include "ctimemanager.h"

#include <QTimer>

#include "core/cbiasedtime.h"
#include "core/cgivenupthreads.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "tracker/cntpthread.h"
#include "tracker/ctrackingtimes.h"
#include "tracker/czirkoping.h"

CTimeManager::CTimeManager(QObject *parent)
    : QObject(parent)
{
    CBiasedTime::instance()->start();
    syncWithNtp();
    mpSyncTimer = new QTimer(this);
    connect(mpSyncTimer, &QTimer::timeout, this, &CTimeManager::syncWithNtp);
    mpSyncTimer->start(CTrackingTimes::current().timeSyncMs);
}

CTimeManager::~CTimeManager()
{
    stopNtpThread();
    // The tick is the end of the program's to await, with every other thread.
    CBiasedTime::instance()->quit();
}

void CTimeManager::syncWithNtp()
{
    if (!mspNtpThread) {
        mspNtpThread = new CNtpThread(this);
        connect(mspNtpThread, &CNtpThread::error, this, &CTimeManager::syncWithZirko);
    }
    if (mspNtpThread->isRunning()) {
        qDebug() << Z_FUNC << ": at [1] a synchronisation is running already";
        return;
    }
    mspNtpThread->start(QThread::InheritPriority);
}

void CTimeManager::syncWithZirko()
{
    qDebug() << Z_FUNC << ": at [1] the NTP server cannot be addressed; asking the marketplace";
    // The next sync makes a new worker.
    stopNtpThread();
    if (mspPing)
        return;
    mspPing = new CZirkoPing(this);
    connect(mspPing, &CZirkoPing::serverTime, this, &CTimeManager::handleserverTime);
    connect(mspPing, &CZirkoPing::succeeded, mspPing, &QObject::deleteLater);
    mspPing->start(52);
}

void CTimeManager::handleserverTime(const QDateTime &dateTime)
{
    qDebug() << Z_FUNC << ": at [1] server time" << dateTime;
    CBiasedTime::setCorrectDateTime(dateTime);
}

void CTimeManager::stopNtpThread()
{
    CNtpThread *thread = mspNtpThread;
    if (!thread)
        return;
    mspNtpThread = nullptr;
    thread->disconnect(this);
    // The run has no event loop for quit(): it looks for the interruption
    // between the slices of its wait.
    thread->requestInterruption();
    if (CGivenUpThreads::waitOrGiveUp(thread, CZirko::threadStopTimeout())) {
        // Later: its error may be what called us.
        thread->deleteLater();
        return;
    }
    // A host lookup that hangs cannot be interrupted: the worker is given up
    // rather than waited for without end.
    qWarning() << Z_FUNC << ": at [1] the NTP exchange did not stop in time, given up";
}
