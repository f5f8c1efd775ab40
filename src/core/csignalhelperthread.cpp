#include "csignalhelperthread.h"

#include "core/trace.h"

#include <QSocketNotifier>

#include <unistd.h>

CSignalHelperThread::CSignalHelperThread(QObject *parent)
    : QThread(parent)
{
}

CSignalHelperThread::~CSignalHelperThread()
{
    qDebug() << Z_FUNC;
}

void CSignalHelperThread::setSocket(int fd)
{
    m_fd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CSignalHelperThread::handleSigQuit);
}

void CSignalHelperThread::handleSigQuit()
{
    m_notifier->setEnabled(false);
    char signum = 0;
    if (::read(m_fd, &signum, sizeof(signum)) != sizeof(signum))
        qWarning() << Z_FUNC << ": at [1] read failed";
    qDebug() << Z_FUNC << ": raise EXIT before Q_EMIT bang_posix_signal();";
    emit bang_posix_signal();
    m_notifier->setEnabled(true);
}
