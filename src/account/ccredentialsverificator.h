#ifndef CCREDENTIALSVERIFICATOR_H
#define CCREDENTIALSVERIFICATOR_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "network/contract.h"
#include "network/cteam.h"
#include "network/cnetworkerror.h"
#include "network/cnetworkresponse.h"
#include "network/sessionid.h"

class CExponentialBackoffTimer;
class CNetworkSession;
class CSessionIdGetter;

// The state of one check; its name in trace lines is
// CCredentialsVerificator::credentialsStateName().
namespace CredentialsState {
enum Value : int {
    aborted = 0,         // cancelled
    init = 1,            // not started
    wrong_password = 2,  // the server rejected the credentials
    in_progress = 3,     // sent, no outcome yet
    timeout = 4,         // no answer in time (also: the chat check reported an error)
    network_error = 5,   // failed for network reasons
    successful = 6       // accepted
};
}

// Decides whether a user name and password may sign in. The client login
// request ("C_LOGIN", which also brings the user's name, the offline-cache
// size, teams and contracts), the web-API session-id request and a chat
// log-in check run side by side; after every change of one of their states
// check_all_finished() combines them with the trust kept for the stored
// credentials ([UserSettings] "trustLevel"). Failed requests are retried with
// back-off unless the stored credentials are trusted: then they are accepted
// without a check once the no-check interval (15000 ms) has passed.
//
// A verification that ends (rejected, cancelled, accepted without a check)
// says nearTheDestruction() and deletes itself; one accepted by a check goes
// on and reports again at each later check result. GUI thread only.
class CCredentialsVerificator : public QObject
{
    Q_OBJECT
public:
    explicit CCredentialsVerificator(QObject *parent = nullptr);
    ~CCredentialsVerificator() override;

    static QString credentialsStateName(int state);

    // The wait before trusted credentials are accepted without a check:
    // 15000 ms. Tests shorten it; 0 restores the normal one.
    static int noCheckInterval();
    static void setNoCheckInterval(int milliseconds);

    bool isAuthError() const { return m_manager_finished == CredentialsState::wrong_password; }
    int trustLevel() const { return m_trust_level; }
    int loginState() const { return m_manager_finished; }
    int sessionIdState() const { return m_getter_finished; }
    int chatState() const { return m_xmpp_finished; }

    void check_all_finished();
    void sendTeamList(const QList<CTeam> &teams);
    void sendContractsList(const QList<Contract> &contracts);

signals:
    void sureCredentials(const QString &userIdEntered, const QString &userIdReceived, const QString &password);
    void cacheSize(int size);
    void failed();
    void networkError(const CNetworkError &error);
    void error(const QString &message);
    void nearTheDestruction();
    void bang_start_xmpp(const QString &userId, const QString &password);
    void serverMaintenance(bool maintenance);
    void aborted();
    void networkIsDown();

public slots:
    void startVerification(const QString &user = QString(), const QString &password = QString());
    void abort();
    void handle_xmpp_is_good();
    void handle_xmpp_is_bad();
    void handle_xmpp_timeout();
    void handleNetworkError(const CNetworkError &error = CNetworkError());
    void handleResponse(const CNetworkResponse &response);
    void initBackoffTimer();
    void initBackoffTimer2();
    void handleGoodCredentialsAnyway();
    void handle_start_manager();
    void handle_start_getter();
    void handleTryFailed();
    void handleIdIsAvailable(const SessionId &sessionId, const QString &userId);
    void handleMaintenance(bool on);

private:
    void writeTrustLevel(int level, bool withUserId);
    // Rows that a check decides: accepted (the verification goes on) or
    // rejected (it ends).
    void acceptChecked(bool withUserId);
    void rejectChecked();
    // Disconnects both requests, emits nearTheDestruction() and deletes the
    // object once control is back in the event loop.
    void endVerification();

    CNetworkSession *mSession;
    CSessionIdGetter *mGetter;
    QString mUserId_entered;
    QString mUserId_received;
    QString mPassword;
    QList<Contract> mContracts;
    QPointer<CExponentialBackoffTimer> mBackoffTimer;
    QPointer<CExponentialBackoffTimer> mBackoffTimer2;
    QTimer mNCTimer;
    int m_manager_finished;
    int m_getter_finished;
    int m_xmpp_finished;
    int m_trust_level = 0;
    // Set once the verification has ended: late timers and answers do nothing.
    bool mEnded = false;
};

#endif // CCREDENTIALSVERIFICATOR_H
