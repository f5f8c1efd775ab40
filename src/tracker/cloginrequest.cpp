#include "cloginrequest.h"

#include <QCoreApplication>

#include "core/cbiasedtime.h"
#include "network/contract.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "network/cnetworkconfig.h"

CNetworkRequest CLoginRequest::build(const Contract &contract)
{
    CNetworkRequest request(QUrl(CNetworkConfig::path(CNetworkConfig::ClientLoginPath)), CNetworkRequest::Post);
    request.setParameter(QStringLiteral("computer"), CZirko::computerName());
    request.setParameter(QStringLiteral("contract_id"), contract.contractId());
    request.setParameter(QStringLiteral("os"), CZirko::systemName());
    request.setParameter(QStringLiteral("password"), CUserData::password());
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_LOGIN"));
    request.setParameter(QStringLiteral("timestamp"), CBiasedTime::currentDateTimeUtc());
    request.setParameter(QStringLiteral("uid"), CUserData::guid());
    request.setParameter(QStringLiteral("user"), CUserData::userId());
    request.setParameter(QStringLiteral("version"), QCoreApplication::applicationVersion());
    return request;
}
