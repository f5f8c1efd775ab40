#include "proxysettings.h"

#include "core/cpassword.h"
#include "core/csettingsv2rw.h"

namespace {
QString scrambled(const QString &password)
{
    return password.isEmpty() ? password : CPassword(password).encrypted(CPassword::Tovani);
}
} // namespace

ProxySettings ProxySettings::https(int port, const QString &user, const QString &password)
{
    ProxySettings settings;
    settings.useHttps = true;
    settings.httpsHost = QStringLiteral("127.0.0.1");
    settings.httpsPort = port;
    settings.httpsUser = user;
    settings.httpsPassword = password;
    return settings;
}

ProxySettings ProxySettings::socks(int port, const QString &user, const QString &password)
{
    ProxySettings settings = chatHttp(port);
    settings.persistentType = QStringLiteral("SOCKS 5");
    settings.persistentUser = user;
    settings.persistentPassword = password;
    return settings;
}

ProxySettings ProxySettings::chatHttp(int port)
{
    ProxySettings settings;
    settings.usePersistent = true;
    settings.persistentType = QStringLiteral("HTTP");
    settings.persistentHost = QStringLiteral("127.0.0.1");
    settings.persistentPort = port;
    return settings;
}

void ProxySettings::store() const
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Connection"));
    settings.setValue(QStringLiteral("useHttpsProxy"), useHttps);
    settings.setValue(QStringLiteral("httpsProxyAddress"), httpsHost);
    settings.setValue(QStringLiteral("httpsProxyPort"), httpsPort);
    settings.setValue(QStringLiteral("httpsProxyUserName"), httpsUser);
    settings.setValue(QStringLiteral("httpsProxyPassword"), scrambled(httpsPassword));
    settings.setValue(QStringLiteral("usePersistentProxy"), usePersistent);
    settings.setValue(QStringLiteral("persistentProxyType"), persistentType);
    settings.setValue(QStringLiteral("persistentProxyAddress"), persistentHost);
    settings.setValue(QStringLiteral("persistentProxyPort"), persistentPort);
    settings.setValue(QStringLiteral("persistentProxyUserName"), persistentUser);
    settings.setValue(QStringLiteral("persistentProxyPassword"), scrambled(persistentPassword));
}

void ProxySettings::reset()
{
    ProxySettings().store();
}
