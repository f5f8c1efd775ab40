#ifndef PROXYSERVER_H
#define PROXYSERVER_H

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real proxy for one test, on free ports of 127.0.0.1 with a configuration
// written at start, stopped when the object goes:
// - Tinyproxy: HTTP CONNECT; with an account it demands Basic credentials
//   (realm "Tinyproxy").
// - Squid: HTTP CONNECT on openPort() without authentication and on port()
//   demanding Digest credentials only (realm "ZirkoDigest").
// - Dante: SOCKS 5 with the user name and password method of RFC 1929,
//   checked against a local account that exists only for the daemon (a
//   private mount namespace shows it its own passwd and shadow files; where
//   none can be made, a system account is added and removed again).
// log() is the proxy's own log: tinyproxy's log file, squid's access log,
// dante's log output.
class ProxyServer
{
public:
    enum Kind { Tinyproxy, Squid, Dante };

    explicit ProxyServer(Kind kind);
    ~ProxyServer();

    void setAccount(const QString &user, const QString &password);
    QString user() const { return m_user; }

    bool start();
    void stop();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    quint16 openPort() const { return m_openPort; }

    QString log() const;
    int logCount(const QString &text) const;
    bool waitForLog(const QString &text, int count = 1, int timeoutMs = 10000) const;

    QString errorString() const { return m_error; }

private:
    bool writeFile(const QString &name, const QByteArray &data, int mode = 0644);
    bool startTinyproxy();
    bool startSquid();
    bool startDante();
    bool waitForPort(quint16 port, int timeoutMs);
    QString program(const QString &name) const;
    QString shadowHash(const QString &password);

    Kind m_kind;
    QString m_user;
    QString m_password;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_openPort = 0;
    QString m_logFile;
    QString m_systemUser;  // added with useradd, removed in stop()
    QString m_error;
};

#endif // PROXYSERVER_H
