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

void CSoftThread::stop()
{
    setStopped(true);
}

bool CSoftThread::isStopped()
{
    QMutexLocker locker(&m_mutex);
    return m_stopped;
}
