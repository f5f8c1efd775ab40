#include "csettingspage.h"

#include "core/csettingsv2.h"
#include "core/trace.h"

CSettingsPage::CSettingsPage(QWidget *parent)
    : QWidget(parent)
{
}

CSettingsPage::~CSettingsPage() = default;

void CSettingsPage::restoreDefaults()
{
    readSettings(true);
}

void CSettingsPage::readSettings()
{
    readSettings(false);
}

int CSettingsPage::boundedInt(const CSettingsV2 &settings, const QString &key, int minimum, int maximum)
{
    const QVariant stored = settings.value(key);
    if (!stored.isValid())
        return qBound(minimum, 0, maximum); // neither stored nor a default
    bool ok = false;
    const int number = stored.toInt(&ok);
    if (!ok) {
        const int fallback = qBound(minimum, settings.defaultValue(key).toInt(), maximum);
        qWarning().noquote() << QStringLiteral("CSettingsPage: the stored %1 is no whole number (%2), %3 is shown")
                                    .arg(key, stored.toString())
                                    .arg(fallback);
        return fallback;
    }
    if (number < minimum || number > maximum) {
        const int nearest = qBound(minimum, number, maximum);
        qWarning().noquote() << QStringLiteral("CSettingsPage: the stored %1 %2 lies outside %3 to %4, %5 is shown")
                                    .arg(key)
                                    .arg(number)
                                    .arg(minimum)
                                    .arg(maximum)
                                    .arg(nearest);
        return nearest;
    }
    return number;
}

bool CSettingsPage::storedBool(const CSettingsV2 &settings, const QString &key)
{
    const QVariant stored = settings.value(key);
    if (!stored.isValid() || stored.userType() == QMetaType::Bool)
        return stored.toBool();
    const QString text = stored.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    const bool fallback = settings.defaultValue(key).toBool();
    qWarning().noquote() << QStringLiteral("CSettingsPage: the stored %1 is no yes or no (%2), %3 is shown")
                                .arg(key, stored.toString(), fallback ? QStringLiteral("yes") : QStringLiteral("no"));
    return fallback;
}
