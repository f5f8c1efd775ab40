#ifndef CTESTCONNECTIONTHREAD_H
#define CTESTCONNECTIONTHREAD_H

#include <QAtomicInt>
#include <QPointer>
#include <QStringList>

#include "core/csoftthread.h"
#include "network/cnetworkerror.h"
#include "network/cnetworkresponse.h"

class CNetworkSession;
class QTimer;

// One connection test: a ping with a 128 KiB filler field sent through the
// normal request road (proxies and certificate questions included) to the
// upload service of the test type, reported as numbered lines through
// putline(). The session lives in the worker thread; its outcome reaches
// the slots here on the object's own (GUI) thread, which end the worker's
// event loop. Used for one test; offline caching stays off.
class CTestConnectionThread : public CSoftThread
{
    Q_OBJECT
public:
    enum TestType { SnapshotsTest = 0, ScreensnapTest = 1, ShortUrlTest = 2 };

    explicit CTestConnectionThread(QObject *parent = nullptr);
    ~CTestConnectionThread() override;

    void setTestType(int type);
    int testType() const;

    // The server path type and the request id of a test type; -1 and an
    // empty id for an unknown type.
    static int pathType(int testType);
    static QString requestId(int testType);
    // Size of the filler field: 131072 letters.
    static const int FillerSize = 0x20000;

signals:
    void putline(int line, const QString &text);
    void putlines(int first, const QStringList &texts);

public slots:
    void slot_timeout();
    void slot_responseReceived(const CNetworkResponse &response);
    void slot_networkError(const CNetworkError &error);
    void slot_timeoutExpired();
    void slot_dialog_closed();

protected:
    void run() override;

private:
    bool takeOutcome();
    void putOutcomeTime();

    QPointer<CNetworkSession> mpSession;
    QTimer *mpTick;
    int mTestType = 0;
    // Cleared by run(), taken by the first outcome.
    QAtomicInt mOutcomeTaken;
};

#endif // CTESTCONNECTIONTHREAD_H
