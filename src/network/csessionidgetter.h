#ifndef CSESSIONIDGETTER_H
#define CSESSIONIDGETTER_H

#include <QObject>
#include <QString>

#include "network/cnetworkerror.h"
#include "network/cnetworkresponse.h"
#include "network/czirkonetworkerror.h"
#include "network/sessionid.h"

class CNetworkSession;

// Obtains the web API's session id for the signed-in user: the stored one
// while it is still good for that user (SessionId::isValid), otherwise a
// login to the session-id path with the user's name and password; the new
// id is stored for every getter and the next start. The login answer also
// brings the user's first and last names. Lives in its owner's thread; its
// requests never go to the offline cache. An answer that brings no id (an
// HTTP error, a server status word, no "session_id") ends with
// sessionIdMissing(), after zirkoError() where there is one.
class CSessionIdGetter : public QObject
{
    Q_OBJECT
public:
    explicit CSessionIdGetter(QObject *parent = nullptr);
    ~CSessionIdGetter() override;

    void abort();
    // The session id this getter holds now (the stored one, or the latest
    // from the server).
    SessionId sessionId() const { return mCurrent; }

signals:
    void sessionIdIsAvailable(const SessionId &sessionId, const QString &userId);
    void networkError(const CNetworkError &error);
    void timeoutExpired();
    void progress(int percent, const QString &text);
    void zirkoError(const CZirkoNetworkError &error);
    void userInformation(const QString &firstName, const QString &lastName);
    void serverMaintenance(bool maintenance);
    void sessionIdMissing();

public slots:
    void loadSessionId(const QString &userName, const QString &password);
    void handleResponse(const CNetworkResponse &response);

private:
    CNetworkSession *mSession;
    SessionId mCurrent;
};

#endif // CSESSIONIDGETTER_H
