#include "hashgetter.h"

#include "account/cuserdata.h"
#include "core/servermaintenanceevent.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworksession.h"
#include "network/csessionidgetter.h"
#include "tasks/tasksloader.h"

HashGetter::HashGetter(QObject *parent)
    : QObject(parent)
    , mpSessionIdGetter(new CSessionIdGetter(this))
    , mpSession(new CNetworkSession(this))
{
    connect(mpSessionIdGetter, &CSessionIdGetter::sessionIdIsAvailable, this, &HashGetter::makeAndSendRequest);
    connect(mpSessionIdGetter, &CSessionIdGetter::serverMaintenance, this, &HashGetter::handleMaintenance);
    connect(mpSession, &CNetworkSession::serverMaintenance, this, &HashGetter::handleMaintenance);
    connect(mpSession, &CNetworkSession::responseAvailable, this, &HashGetter::handleResponse);
    for (QObject *source : {static_cast<QObject *>(mpSessionIdGetter), static_cast<QObject *>(mpSession)}) {
        connect(source, SIGNAL(networkError(CNetworkError)), this, SIGNAL(networkError(CNetworkError)));
        connect(source, SIGNAL(timeoutExpired()), this, SIGNAL(timeoutExpired()));
    }
}

QUrl HashGetter::hashUrl(const QString &contractId, const QString &sessionId)
{
    return TasksLoader::taskListUrl(contractId, sessionId, QStringLiteral("/hash.json"));
}

void HashGetter::loadHash()
{
    mpSessionIdGetter->loadSessionId(CUserData::userId(), CUserData::password());
}

void HashGetter::makeAndSendRequest(const SessionId &sessionId)
{
    const Contract contract = CUserData::currentContract();
    if (!contract.isValid()) {
        qDebug() << Z_FUNC << ": current contract is invalid";
        return;
    }
    const QUrl url = hashUrl(contract.contractId(), sessionId.id());
    qDebug() << Z_FUNC << ": current contract id " << contract.contractId();
    qDebug() << Z_FUNC << ": path " << url.toString(QUrl::RemoveQuery);
    CNetworkRequest request(url, CNetworkRequest::Get);
    request.setRequestId(contract.contractId());
    mpSession->setRequest(request);
    mpSession->startTransmission();
}

void HashGetter::handleMaintenance(bool active)
{
    qDebug() << Z_FUNC << ": active " << active;
    ZirkoEventManager::instance()->sendEvent(new ServerMaintenanceEvent(active));
}

void HashGetter::handleResponse(const CNetworkResponse &response)
{
    mHash = response.taskSetHash();
    const QString contractId = CUserData::currentContract().contractId();
    qDebug() << Z_FUNC << ": hash " << mHash << " for contract " << contractId;
    emit hashAvailable(contractId, mHash);
}
