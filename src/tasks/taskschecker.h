#ifndef TASKSCHECKER_H
#define TASKSCHECKER_H

#include <QObject>
#include <QPointer>
#include <QString>

#include "network/cnetworkerror.h"

class CExponentialBackoffTimer;
class HashGetter;

// Compares the server's task-set hash of the current contract with the
// cached one every ten minutes and asks for a new list when they differ.
// After a failure it retries on an exponential back-off.
class TasksChecker : public QObject
{
    Q_OBJECT
public:
    static const int CheckInterval = 600000;

    explicit TasksChecker(QObject *parent = nullptr);

    int timerId() const { return mTimerId; }
    CExponentialBackoffTimer *backoffTimer() const;

signals:
    void networkError(const CNetworkError &error);
    void timeoutExpired();
    void updateTaskList(const QString &contractId);

public slots:
    void check();
    void handleHash(const QString &contractId, const QString &hash);
    void startInternalTimer(const CNetworkError &error);
    void startInternalTimer();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    HashGetter *mpHashGetter;
    int mTimerId = -1;
    QPointer<CExponentialBackoffTimer> mpBackoffTimer;
};

#endif // TASKSCHECKER_H
