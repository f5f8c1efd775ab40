#include "trackingpeers.h"

#include <QCoreApplication>

#include "core/configv2.h"
#include "core/czirko.h"
#include "core/startup.h"
#include "support/ntppeers.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

bool TrackingPeers::setUp(WebApiStandIn &server, QString *why)
{
    registerMetaTypes();
    ConfigV2::set_path2files(TestSupport::configDir());
    CZirko::createLocations();
    QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
    if (!server.start()) {
        *why = server.errorString();
        return false;
    }
    server.trustCa();
    TestSupport::storeSetting("ZirkoServerTemplates/SnapshotPath", server.url("/client/receiver/").toString());
    return true;
}

bool TrackingPeers::useTimeServer(NtpResponder &server, QString *why)
{
    if (!server.start(QStringLiteral("good"), -1)) {
        *why = server.errorString();
        return false;
    }
    TestSupport::storeSetting("ZirkoServerTemplates/NTPserverPath", server.address());
    TestSupport::storeSetting("Zirko/ntpPort", server.port());
    return true;
}

QList<QJsonObject> TrackingPeers::requestsOf(const WebApiStandIn &server, const QString &user)
{
    QList<QJsonObject> found;
    for (const QJsonObject &request : server.requests()) {
        if (request.value(QStringLiteral("fields")).toObject().value(QStringLiteral("user")).toString() == user)
            found << request;
    }
    return found;
}
