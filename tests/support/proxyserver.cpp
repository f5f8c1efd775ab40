#include "proxyserver.h"

#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray run(const QString &program, const QStringList &args, const QByteArray &input = QByteArray(),
               int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(10000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

} // namespace

ProxyServer::ProxyServer(Kind kind)
    : m_kind(kind)
    , m_dir(QDir::tempPath() + QStringLiteral("/zirko-proxy-XXXXXX"))
{
    // Squid's helpers run as its own user and read from this folder.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ProxyServer::~ProxyServer()
{
    stop();
}

void ProxyServer::setAccount(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

QString ProxyServer::program(const QString &name) const
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                 QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

bool ProxyServer::writeFile(const QString &name, const QByteArray &data, int mode)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        m_error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    file.close();
    ::chmod(QFile::encodeName(file.fileName()).constData(), mode_t(mode));
    return true;
}

bool ProxyServer::start()
{
    stop();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    bool started = false;
    switch (m_kind) {
    case Tinyproxy:
        started = startTinyproxy();
        break;
    case Squid:
        started = startSquid();
        break;
    case Dante:
        started = startDante();
        break;
    }
    if (!started) {
        const QString output = QString::fromLocal8Bit(m_process.readAll());
        stop();
        if (!output.isEmpty())
            m_error += QStringLiteral("\n") + output;
    }
    return started;
}

bool ProxyServer::waitForPort(quint16 port, int timeoutMs)
{
    if (!m_process.waitForStarted(5000) && m_process.state() != QProcess::Running) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_process.program(), m_process.errorString());
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("%1 ended at start").arg(m_process.program());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200)) {
            probe.disconnectFromHost();
            return true;
        }
        m_process.waitForFinished(50);
    }
    m_error = QStringLiteral("%1 does not listen on %2").arg(m_process.program()).arg(port);
    return false;
}

bool ProxyServer::startTinyproxy()
{
    m_port = TestSupport::freePort();
    m_logFile = m_dir.filePath(QStringLiteral("tinyproxy.log"));
    QByteArray config = "Port " + QByteArray::number(m_port) + "\nListen 127.0.0.1\nTimeout 30\n"
                        "LogFile \"" + QFile::encodeName(m_logFile) + "\"\nLogLevel Connect\n"
                        "PidFile \"" + QFile::encodeName(m_dir.filePath(QStringLiteral("tinyproxy.pid"))) + "\"\n"
                        "MaxClients 20\n";
    if (!m_user.isEmpty())
        config += "BasicAuth " + m_user.toUtf8() + ' ' + m_password.toUtf8() + '\n';
    if (!writeFile(QStringLiteral("tinyproxy.conf"), config))
        return false;
    m_process.start(program(QStringLiteral("tinyproxy")),
                    {QStringLiteral("-d"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("tinyproxy.conf"))});
    return waitForPort(m_port, 10000);
}

bool ProxyServer::startSquid()
{
    m_port = TestSupport::freePort();
    m_openPort = TestSupport::freePort();
    const QString state = m_dir.filePath(QStringLiteral("squid"));
    QDir().mkpath(state);
    if (::getuid() == 0) {
        if (const passwd *account = ::getpwnam("proxy"))
            ::chown(QFile::encodeName(state).constData(), account->pw_uid, account->pw_gid);
    }
    m_logFile = state + QStringLiteral("/access.log");
    const QString user = m_user.isEmpty() ? QStringLiteral("digestuser") : m_user;
    const QString password = m_password.isEmpty() ? QStringLiteral("digestpassword") : m_password;
    if (!writeFile(QStringLiteral("digest.passwd"), (user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8()))
        return false;
    const QByteArray s = QFile::encodeName(state);
    const QByteArray config =
        "http_port 127.0.0.1:" + QByteArray::number(m_openPort) + "\n"
        "http_port 127.0.0.1:" + QByteArray::number(m_port) + "\n"
        "pid_filename " + s + "/squid.pid\n"
        "access_log stdio:" + s + "/access.log\n"
        "cache_log " + s + "/cache.log\n"
        "cache_store_log none\n"
        "cache deny all\n"
        "coredump_dir " + s + "\n"
        "cache_effective_user proxy\n"
        "visible_hostname zirko-test\n"
        "pinger_enable off\n"
        "shutdown_lifetime 0 seconds\n"
        "auth_param digest program " + QFile::encodeName(program(QStringLiteral("digest_file_auth")).isEmpty()
                                           ? QStringLiteral("/usr/lib/squid/digest_file_auth")
                                           : program(QStringLiteral("digest_file_auth")))
        + " -c " + QFile::encodeName(m_dir.filePath(QStringLiteral("digest.passwd"))) + "\n"
        "auth_param digest realm ZirkoDigest\n"
        "auth_param digest children 1 startup=1 idle=1\n"
        "acl openport localport " + QByteArray::number(m_openPort) + "\n"
        "acl authed proxy_auth REQUIRED\n"
        "http_access allow openport\n"
        "http_access allow authed\n"
        "http_access deny all\n";
    if (!writeFile(QStringLiteral("squid.conf"), config))
        return false;
    m_process.start(program(QStringLiteral("squid")),
                    {QStringLiteral("-N"), QStringLiteral("-f"), m_dir.filePath(QStringLiteral("squid.conf"))});
    return waitForPort(m_openPort, 30000) && waitForPort(m_port, 10000);
}

QString ProxyServer::shadowHash(const QString &password)
{
    return QString::fromLatin1(run(program(QStringLiteral("openssl")), {QStringLiteral("passwd"), QStringLiteral("-6"),
                                                                        QStringLiteral("-stdin")},
                                   password.toUtf8() + '\n'))
        .trimmed();
}

bool ProxyServer::startDante()
{
    if (::getuid() != 0) {
        m_error = QStringLiteral("a SOCKS account needs root");
        return false;
    }
    if (m_user.isEmpty())
        setAccount(QStringLiteral("zirkosocks%1").arg(::getpid()), QStringLiteral("socks-password"));
    const QString hash = shadowHash(m_password);
    if (!hash.startsWith(QLatin1Char('$'))) {
        m_error = QStringLiteral("openssl passwd failed");
        return false;
    }
    m_port = TestSupport::freePort();
    m_logFile = m_dir.filePath(QStringLiteral("danted.log"));
    const QByteArray config = "logoutput: " + QFile::encodeName(m_logFile) + "\n"
                              "internal: 127.0.0.1 port = " + QByteArray::number(m_port) + "\n"
                              "external: 127.0.0.1\n"
                              "clientmethod: none\n"
                              "socksmethod: username\n"
                              "user.privileged: root\n"
                              "user.unprivileged: nobody\n"
                              "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  log: connect disconnect error\n}\n"
                              "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  command: connect\n"
                              "  log: connect disconnect error\n}\n";
    if (!writeFile(QStringLiteral("danted.conf"), config))
        return false;
    const QString danted = program(QStringLiteral("danted"));
    const QString configFile = m_dir.filePath(QStringLiteral("danted.conf"));

    // The account exists only in the daemon's own view of /etc.
    int unshareWorks = -1;
    const QString unshare = program(QStringLiteral("unshare"));
    if (!unshare.isEmpty())
        run(unshare, {QStringLiteral("-m"), QStringLiteral("true")}, QByteArray(), &unshareWorks);
    if (unshareWorks == 0) {
        QFile passwdFile(QStringLiteral("/etc/passwd"));
        QFile shadowFile(QStringLiteral("/etc/shadow"));
        if (!passwdFile.open(QIODevice::ReadOnly) || !shadowFile.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("cannot read the account files");
            return false;
        }
        const QByteArray user = m_user.toUtf8();
        if (!writeFile(QStringLiteral("passwd"),
                       passwdFile.readAll() + user + ":x:64999:65534::/nonexistent:/usr/sbin/nologin\n")
            || !writeFile(QStringLiteral("shadow"), shadowFile.readAll() + user + ':' + hash.toLatin1() + ":19000:0:99999:7:::\n",
                          0600))
            return false;
        const QString script = QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/shadow "
                                              "&& exec \"$3\" -f \"$4\"");
        m_process.start(unshare, {QStringLiteral("-m"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), script,
                                  QStringLiteral("sh"), m_dir.filePath(QStringLiteral("passwd")),
                                  m_dir.filePath(QStringLiteral("shadow")), danted, configFile});
    } else {
        int code = -1;
        run(program(QStringLiteral("useradd")),
            {QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"),
             QStringLiteral("-p"), hash, m_user},
            QByteArray(), &code);
        if (code != 0) {
            m_error = QStringLiteral("useradd %1 failed").arg(m_user);
            return false;
        }
        m_systemUser = m_user;
        m_process.start(danted, {QStringLiteral("-f"), configFile});
    }
    return waitForPort(m_port, 10000);
}

void ProxyServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    if (!m_systemUser.isEmpty()) {
        run(program(QStringLiteral("userdel")), {m_systemUser});
        m_systemUser.clear();
    }
}

bool ProxyServer::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QString ProxyServer::log() const
{
    QFile file(m_logFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int ProxyServer::logCount(const QString &text) const
{
    return log().count(text);
}

bool ProxyServer::waitForLog(const QString &text, int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (logCount(text) < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}
