#include "cuserdata.h"

#include "core/csettingsv2ro.h"

QString CUserData::userId()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    const QString received = settings.value(QStringLiteral("userId_received")).toString();
    const QString entered = settings.value(QStringLiteral("userId")).toString();
    settings.endGroup();
    return received.isEmpty() ? entered : received;
}
