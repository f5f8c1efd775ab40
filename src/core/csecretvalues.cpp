#include "csecretvalues.h"

#include "core/cpassword.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"

#include <QAtomicPointer>

namespace {
QAtomicPointer<CSecretValues::Store> s_store;
} // namespace

QStringList CSecretValues::keys()
{
    return {QStringLiteral("Advanced/Connection/httpsProxyPassword"),
            QStringLiteral("Advanced/Connection/persistentProxyPassword")};
}

void CSecretValues::setStore(Store *store)
{
    s_store.storeRelease(store);
}

CSecretValues::Store *CSecretValues::store()
{
    return s_store.loadAcquire();
}

QString CSecretValues::value(const QString &key)
{
    QString known;
    if (Store *secrets = store()) {
        if (secrets->knownValue(key, &known))
            return known;
    }
    return fileValue(key);
}

void CSecretValues::setValue(const QString &key, const QString &value)
{
    if (Store *secrets = store())
        secrets->save(key, value);
    else
        setFileValue(key, value);
}

QString CSecretValues::fileValue(const QString &key, bool fromDefaults)
{
    const QString stored = CSettingsV2RO(fromDefaults).value(key).toString();
    return stored.isEmpty() ? stored : CPassword(stored).decrypted(CPassword::Tovani);
}

void CSecretValues::setFileValue(const QString &key, const QString &value)
{
    CSettingsV2RW().setValue(key, value.isEmpty() ? value : CPassword(value).encrypted(CPassword::Tovani));
}
