#include "trackingsetup.h"

#include <QCoreApplication>

#include "core/configv2.h"
#include "network/contract.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

namespace TestSupport {
void prepareTracking(const WebApiStandIn &server, const QString &userId)
{
    registerMetaTypes();
    ConfigV2::set_path2files(configDir());
    CZirko::createLocations();
    QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
    server.trustCa();
    storeSetting(QStringLiteral("ZirkoServerTemplates/SnapshotPath"), server.url(QStringLiteral("/client/receiver/")).toString());
    storeSetting(QStringLiteral("Snapshots/enableSnapshotNotification"), false);
    storeSetting(QStringLiteral("TimeTracking/askForNewMemoEveryStart"), false);
    storeSetting(QStringLiteral("UserSettings/userId"), userId);
    CUserData::setPassword(QStringLiteral("s3cret-pass"));
    CUserData::setCurrentContract(Contract(QStringLiteral("Acme work"), QStringLiteral("Developer"), QStringLiteral("1"),
                                           QStringLiteral("team-acme"), QStringLiteral("c-100"), 0, 0, 0, false));
}
} // namespace TestSupport
