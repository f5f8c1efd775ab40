#ifndef CAUTOUPDATERTHREAD_H
#define CAUTOUPDATERTHREAD_H

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include "network/cnetworkerror.h"
#include "network/cnetworkresponse.h"

class CNetworkSession;

// The update check: asks the web API which client versions are current, at
// start-up (run()), every period (six hours) and on request
// (slot_run_manually(), which also restarts the period). Each check drops
// the session of the one before, so only the latest answer counts. The
// lines for the information dialog come with bangAutoUpdaterInfo(); the
// owner reads result() when that dialog closes.
//
// The object, its period timer and its slots belong to the GUI thread. The
// start-up check's session lives in this thread's event loop, later checks'
// sessions in the GUI thread; each is deleted by its own thread.
class CAutoUpdaterThread : public QThread
{
    Q_OBJECT
public:
    enum CHKT {
        AUTOMATIC = 0,
        MANUAL = 1
    };
    enum RES {
        NO_UPDATE = 0,
        REQUIRED = 1,
        MINOR = 2,
        BETA = 3
    };

    explicit CAutoUpdaterThread(QObject *parent = nullptr);
    ~CAutoUpdaterThread() override;

    RES result() const { return mResult; }
    CHKT checkType() const;

    // Builds and sends one check request; not QObject::connect.
    void connect();

    // Decides on an answer and fills lines for the dialog (only for a manual
    // check or when there is something to announce); remembers an announced
    // optional or beta version in the settings.
    static RES analizeResponse(const CNetworkResponse &response, QStringList &lines, CHKT type);

    // The period between automatic checks: 21600000 ms unless a test
    // injected another (0 restores it). Read when the period is armed.
    // Never: no automatic check at all, not even at start-up (tests of
    // other parts that make a main window and watch its connections).
    static const int Never = -1;
    static int period();
    static void setPeriod(int milliseconds);
    // The period timer, for a look at its state.
    const QTimer &periodTimer() const { return mPeriodTimer; }

    // The check's URL: the snapshot path with one trailing "/" replaced by "Prefs".
    static QString checkUrl();

signals:
    void bangAutoUpdaterInfo(const QStringList &lines);

public slots:
    void slot_run_manually();
    void slot_timeout();
    void slot_responseReceived(const CNetworkResponse &response);
    void slot_networkError(const CNetworkError &error);
    void slot_timeoutExpired();
    void slot_dialog_closed();

protected:
    void run() override;

private:
    void setCheckType(CHKT type);
    void armPeriodTimer();

    QTimer mPeriodTimer;
    // Written by the update thread (start-up check) and the GUI thread.
    mutable QMutex mLock;
    CNetworkSession *mp_networkSession = nullptr;
    CHKT mCheckType = AUTOMATIC;
    RES mResult = NO_UPDATE;
};

#endif // CAUTOUPDATERTHREAD_H
