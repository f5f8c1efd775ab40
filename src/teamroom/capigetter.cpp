#include "capigetter.h"

#include "core/trace.h"
#include "network/cnetworksession.h"

CApiGetter::CApiGetter(QObject *parent)
    : QObject(parent)
    , mSession(new CNetworkSession(this))
{
    connect(mSession, &CNetworkSession::responseAvailable, this, &CApiGetter::handleResponse);
    connect(mSession, &CNetworkSession::networkError, this, &CApiGetter::handleSessionError);
    connect(mSession, &CNetworkSession::timeoutExpired, this, &CApiGetter::timeoutExpired);
}

CApiGetter::~CApiGetter() = default;

void CApiGetter::handleSessionError(const CNetworkError &error)
{
    if (mSession->hasAnswer()) {
        qDebug() << Z_FUNC << ": at [1] answered with an error status:" << error;
        return;
    }
    emit networkError(error);
}
