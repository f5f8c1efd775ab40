#include "cgivenupthreads.h"

#include "trace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QVector>

namespace {

QMutex s_mutex;
// Guarded pointers: a thread that ended was deleted on its own.
QVector<QPointer<QThread>> s_threads;
bool s_postRoutineAdded = false;

void awaitAtExit()
{
    {
        // Post routines run once: an application object made later adds it again.
        QMutexLocker locker(&s_mutex);
        s_postRoutineAdded = false;
    }
    CGivenUpThreads::awaitAll();
}

QVector<QPointer<QThread>> takeAll()
{
    QMutexLocker locker(&s_mutex);
    QVector<QPointer<QThread>> threads;
    threads.swap(s_threads);
    return threads;
}

} // namespace

void CGivenUpThreads::giveUp(QThread *thread)
{
    if (!thread)
        return;
    thread->setParent(nullptr);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater, Qt::UniqueConnection);
    if (thread->isFinished() && !thread->isRunning()) {
        thread->deleteLater();
        return;
    }
    QMutexLocker locker(&s_mutex);
    s_threads.append(thread);
    if (!s_postRoutineAdded && QCoreApplication::instance()) {
        // Post routines run while the application object is destroyed, before
        // anything it owns goes.
        qAddPostRoutine(awaitAtExit);
        s_postRoutineAdded = true;
    }
}

bool CGivenUpThreads::waitOrGiveUp(QThread *thread, unsigned long ms)
{
    if (!thread)
        return true;
    if (thread->wait(ms))
        return true;
    giveUp(thread);
    return false;
}

void CGivenUpThreads::awaitAll(unsigned long ms)
{
    const QDeadlineTimer deadline(static_cast<qint64>(ms));
    const QVector<QPointer<QThread>> threads = takeAll();
    int leftRunning = 0;
    for (const QPointer<QThread> &thread : threads) {
        if (!thread)
            continue;
        if (thread->wait(deadline)) {
            // Its deleteLater may never be delivered now: it goes here.
            delete thread.data();
            continue;
        }
        ++leftRunning;
        // A running thread must not be destroyed; it is kept for a later call.
        QMutexLocker locker(&s_mutex);
        s_threads.append(thread);
    }
    if (leftRunning)
        qWarning() << Z_FUNC << ": at [1]" << leftRunning << "thread(s) still running after" << ms << "ms";
}

int CGivenUpThreads::running()
{
    QMutexLocker locker(&s_mutex);
    int count = 0;
    for (const QPointer<QThread> &thread : s_threads) {
        if (thread && thread->isRunning())
            ++count;
    }
    return count;
}
