#include "cuserdata.h"

#include "core/cpassword.h"
#include "core/csettingsv2ro.h"

namespace {
// The password typed for this run, when it is not stored.
QString sessionPassword;
} // namespace

QString CUserData::userId()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    const QString received = settings.value(QStringLiteral("userId_received")).toString();
    const QString entered = settings.value(QStringLiteral("userId")).toString();
    settings.endGroup();
    return received.isEmpty() ? entered : received;
}

QString CUserData::password()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    const QString stored = settings.value(QStringLiteral("password")).toString();
    settings.endGroup();
    if (stored.isEmpty())
        return sessionPassword;
    if (stored.size() >= 64)
        return CPassword(stored).decrypted(CPassword::Tovani);
    return stored;
}

void CUserData::setPassword(const QString &password)
{
    sessionPassword = password;
}

CTeam CUserData::currentCompany()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    const QVariant value = settings.value(QStringLiteral("currentCompany"));
    settings.endGroup();
    return value.canConvert<CTeam>() ? value.value<CTeam>() : CTeam();
}
