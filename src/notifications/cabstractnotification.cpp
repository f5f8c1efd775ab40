#include "cabstractnotification.h"

#include <QDebug>
#include <QTimer>

CAbstractNotification::CAbstractNotification(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , mpTimer(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    mpTimer->setSingleShot(true);
    connect(mpTimer.data(), &QTimer::timeout, this, &CAbstractNotification::timeExpired);
}

bool CAbstractNotification::isTimeRunning() const
{
    return mpTimer && mpTimer->isActive();
}

int CAbstractNotification::remainingTime() const
{
    return isTimeRunning() ? mpTimer->remainingTime() : -1;
}

void CAbstractNotification::startTime()
{
    if (mVisibleTime <= 0) {
        qDebug() << "CAbstractNotification: visible time must be > 0";
        return;
    }
    mpTimer->stop();
    mpTimer->setInterval(mVisibleTime);
    mpTimer->start();
}

void CAbstractNotification::restartTime()
{
    startTime();
}

void CAbstractNotification::pauseTime()
{
    if (mpTimer && mpTimer->isActive())
        mpTimer->stop();
}

void CAbstractNotification::timeExpired()
{
    close();
}
