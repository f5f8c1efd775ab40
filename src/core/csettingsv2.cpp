#include "core/csettingsv2.h"
#include "core/configv2.h"
#include "core/csettingsv2_p.h"
#include "core/trace.h"

void CSettingsV2Private::resetGroups()
{
    user.resetGroup();
    defaults.resetGroup();
    passwords.resetGroup();
}

CMemorySettings &CSettingsV2Private::treeFor(const QString &key)
{
    return ConfigV2::isPasswordKey(key) ? passwords : user;
}

CSettingsV2::CSettingsV2(bool fromDefaults)
    : d_ptr(new CSettingsV2Private)
{
    Q_D(CSettingsV2);
    ConfigV2::Values user, passwords, defaults;
    ConfigV2::instance()->snapshot(&user, &passwords, &defaults);
    d->user = CMemorySettings(fromDefaults ? defaults : user);
    d->passwords = CMemorySettings(passwords);
    d->defaults = CMemorySettings(defaults);
}

CSettingsV2::~CSettingsV2() = default;

void CSettingsV2::beginGroup(const QString &prefix)
{
    Q_D(CSettingsV2);
    d->user.beginGroup(prefix);
    d->defaults.beginGroup(prefix);
    d->passwords.beginGroup(prefix);
}

void CSettingsV2::endGroup()
{
    Q_D(CSettingsV2);
    d->user.endGroup();
    d->defaults.endGroup();
    d->passwords.endGroup();
}

QVariant CSettingsV2::value(const QString &key, const QVariant &fallback) const
{
    Q_D(const CSettingsV2);
    const CMemorySettings &tree = ConfigV2::isPasswordKey(key) ? d->passwords : d->user;
    QVariant result = tree.value(key);
    if (result.isNull())
        result = d->defaults.value(key);
    if (result.isNull() && !fallback.isNull())
        return fallback;
    return result;
}

QVariant CSettingsV2::storedValue(const QString &key) const
{
    Q_D(const CSettingsV2);
    return (ConfigV2::isPasswordKey(key) ? d->passwords : d->user).value(key);
}

QVariant CSettingsV2::defaultValue(const QString &key) const
{
    return d_func()->defaults.value(key);
}

bool CSettingsV2::contains(const QString &key, int line) const
{
    Q_D(const CSettingsV2);
    const bool result = d->user.contains(key) || d->passwords.contains(key);
    qDebug() << Z_FUNC << ": line" << line << "key" << d->user.fullKey(key) << "result" << result;
    return result;
}

QStringList CSettingsV2::childKeys() const
{
    Q_D(const CSettingsV2);
    return d->user.childKeys() + d->passwords.childKeys();
}

QStringList CSettingsV2::childGroups() const
{
    return d_func()->user.childGroups();
}
