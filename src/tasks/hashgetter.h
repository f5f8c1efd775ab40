#ifndef HASHGETTER_H
#define HASHGETTER_H

#include <QObject>
#include <QString>

#include "network/cnetworkerror.h"
#include "network/cnetworkresponse.h"
#include "network/sessionid.h"

class CNetworkSession;
class CSessionIdGetter;

// Asks the web API for the hash of the current contract's task set
// ("<contract id>/hash.json" under the task-list path).
class HashGetter : public QObject
{
    Q_OBJECT
public:
    explicit HashGetter(QObject *parent = nullptr);

    QString hash() const { return mHash; }
    static QUrl hashUrl(const QString &contractId, const QString &sessionId);

signals:
    void hashAvailable(const QString &contractId, const QString &hash);
    void networkError(const CNetworkError &error);
    void timeoutExpired();

public slots:
    void loadHash();
    void makeAndSendRequest(const SessionId &sessionId);
    void handleMaintenance(bool active);
    void handleResponse(const CNetworkResponse &response);

private:
    CSessionIdGetter *mpSessionIdGetter;
    CNetworkSession *mpSession;
    QString mHash;
};

#endif // HASHGETTER_H
