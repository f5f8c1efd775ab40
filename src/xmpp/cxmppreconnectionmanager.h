#ifndef CXMPPRECONNECTIONMANAGER_H
#define CXMPPRECONNECTIONMANAGER_H

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "network/cnetworkerror.h"
#include "xmpp/cxmpperror.h"

class CExponentialBackoffTimer;
class CXmppClient;

// Keeps the chat client connected: after a failed attempt, a connect
// time-out or a lost connection it schedules the next attempt with a
// randomised exponential back-off (below 500 ms, 1 s, 2 s ... 512 s), with no
// limit on the attempts. The chat status goes to the event bus as
// ChatStatusEvent: NotAvailable on every outage, Connecting with every
// attempt, Available once connected.
//
// The back-off starts over only after a session has proved itself: the
// roster arrived and the session was still up provenDelay() (30 s) later. A
// server that takes TLS and then ends every stream is thus retried on the
// growing schedule, not at once after each connect.
//
// Only an active manager schedules attempts. A successful connection and
// activate() make it active; setActive(false) (sign-out) and an XMPP error
// (a refused log-in) make it inactive, and then outages are only reported.
//
// Lives in the chat worker thread beside its client (XmppChatClient); the
// GUI thread calls activate() and setActive() queued.
class CXmppReconnectionManager : public QObject
{
    Q_OBJECT
public:
    explicit CXmppReconnectionManager(QObject *parent = nullptr);
    ~CXmppReconnectionManager() override;

    Q_INVOKABLE void setClient(CXmppClient *client);
    CXmppClient *client() const;

    bool isActive() const;
    // The back-off timer while an outage lasts, else null.
    CExponentialBackoffTimer *backoffTimer() const;
    // The first back-off bound (500 ms unless set); tests shorten it.
    void setBackoffBase(int ms);
    // How long a session must last after its roster before an outage starts
    // the back-off over (30000 ms unless set); tests shorten it.
    void setProvenDelay(int ms);
    int provenDelay() const;

    // The timings a new manager starts with: the production values, or
    // those a scripted run of the whole program gives in the environment
    // variable ZIRKO_CHAT_TIMES ("backoffBaseMs=10,provenMs=600").
    static int defaultBackoffBase();
    static int defaultProvenDelay();

public slots:
    void setActive(bool active);
    void activate();
    void initBackoffTimer();
    void handleNetworkError(const CNetworkError &error);
    void handleClientConnected();
    void connectClientToServer();
    void handleCheckInitBackoffTimer();
    void handleXmppError(const CXmppError &error);
    void handleSessionEstablished();

private slots:
    void handleSessionProven();

private:
    // setActive() without marking a switch-off by the owner.
    void switchActive(bool active);
    void postChatStatus(int status);
    void dropBackoffTimer();

    QPointer<CXmppClient> mspClient;
    QPointer<CExponentialBackoffTimer> mspBackoffTimer;
    bool mActive = false;
    // Switched off by its owner (a sign-out, a refused log-in) and not on
    // again since: a connection that completes meanwhile leaves it off.
    bool mSwitchedOff = false;
    int mBackoffBase = 0;
    // Runs from the roster's arrival until the session has proved itself.
    QTimer *mpProvingTimer;

    Q_DISABLE_COPY(CXmppReconnectionManager)
};

#endif // CXMPPRECONNECTIONMANAGER_H
