#include "csoftthread.h"

CSoftThread::CSoftThread(QObject *parent)
    : QThread(parent)
{
}

CSoftThread::~CSoftThread() = default;

void CSoftThread::setStopped(bool stopped)
{
    QMutexLocker locker(&m_mutex);
    m_stopped = stopped;
}

void CSoftThread::start(QThread::Priority priority)
{
    {
        QMutexLocker locker(&m_mutex);
        if (isRunning())
            return;
        m_stopped = false;
    }
    QThread::start(priority);
}

void CSoftThread::stop()
{
    setStopped(true);
}

bool CSoftThread::isStopped() const
{
    QMutexLocker locker(&m_mutex);
    return m_stopped;
}
