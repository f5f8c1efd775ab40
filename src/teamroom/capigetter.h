#ifndef CAPIGETTER_H
#define CAPIGETTER_H

#include <QObject>

#include "network/cnetworkerror.h"
#include "network/cnetworkresponse.h"
#include "network/czirkonetworkerror.h"

class CNetworkSession;

// One step of the team-room loading: a request session whose answers go to
// handleResponse(). Transport errors and time-outs are passed on as they
// come; an error that only reports an answer's HTTP status is left to
// handleResponse(), which gets that answer next.
class CApiGetter : public QObject
{
    Q_OBJECT
public:
    explicit CApiGetter(QObject *parent = nullptr);
    ~CApiGetter() override;

signals:
    void networkError(const CNetworkError &error);
    void timeoutExpired();
    void progress(int percent, const QString &text);
    void zirkoError(const CZirkoNetworkError &error);

public slots:
    virtual void handleResponse(const CNetworkResponse &response) = 0;

protected:
    CNetworkSession *session() const { return mSession; }

private slots:
    void handleSessionError(const CNetworkError &error);

private:
    CNetworkSession *mSession;
};

#endif // CAPIGETTER_H
