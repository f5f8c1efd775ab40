#ifndef CTIMEMANAGER_H
#define CTIMEMANAGER_H

#include <QDateTime>
#include <QObject>
#include <QPointer>

class CNtpThread;
class CZirkoPing;
class QTimer;

// Keeps the corrected clock set from outside the machine: an NTP exchange
// at construction, every 600 s and whenever the tracker asks; when the NTP
// server cannot be addressed, the marketplace's "servertime" through a ping.
// A ping that failed stays, so that no second fall-back is sent meanwhile.
class CTimeManager : public QObject
{
    Q_OBJECT
public:
    explicit CTimeManager(QObject *parent = nullptr);
    ~CTimeManager() override;

public slots:
    void syncWithNtp();
    void syncWithZirko();
    void handleserverTime(const QDateTime &dateTime);
    // Stops the exchange and drops its worker: waits for it within the
    // thread stop time and gives up one that does not end by then. The next
    // sync makes a new worker.
    void stopNtpThread();

private:
    QPointer<CNtpThread> mspNtpThread;
    QPointer<CZirkoPing> mspPing;
    QTimer *mpSyncTimer = nullptr;
};

#endif // CTIMEMANAGER_H
