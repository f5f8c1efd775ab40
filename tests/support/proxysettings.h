#ifndef PROXYSETTINGS_H
#define PROXYSETTINGS_H

#include <QString>

// The proxy settings of group "Advanced" ("Connection\..." keys) as a test
// wants them; store() writes every one of them, passwords scrambled as the
// preferences store them.
struct ProxySettings
{
    bool useHttps = false;
    QString httpsHost;
    int httpsPort = 0;
    QString httpsUser;
    QString httpsPassword;

    bool usePersistent = false;
    QString persistentType = QStringLiteral("HTTP");
    QString persistentHost;
    int persistentPort = 0;
    QString persistentUser;
    QString persistentPassword;

    // An HTTPS proxy at 127.0.0.1, everything else off.
    static ProxySettings https(int port, const QString &user = QString(), const QString &password = QString());
    // An HTTP chat proxy at 127.0.0.1 (no stored user), everything else off.
    static ProxySettings chatHttp(int port);
    // A SOCKS 5 chat proxy at 127.0.0.1, everything else off.
    static ProxySettings socks(int port, const QString &user = QString(), const QString &password = QString());

    void store() const;
    // Every key back to its default.
    static void reset();
};

#endif // PROXYSETTINGS_H
