#include <QtTest>

#include <QJsonObject>
#include <QSslSocket>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "update/cautoupdaterthread.h"
#include "app/cmainwindow.h"
#include "core/cgivenupthreads.h"
#include "core/configv2.h"
#include "network/cnetworkreply.h"
#include "network/cproxyconnectiongetter.h"
#include "network/csslsocket.h"
#include "network/cwww.h"
#include "support/credentialsprompter.h"
#include "support/proxysettings.h"
#include "support/proxyserver.h"
#include "support/ntppeers.h"
#include "support/stalledlistener.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"

typedef QList<CredentialsPrompter::Answer> Answers;
Q_DECLARE_METATYPE(CredentialsPrompter::Answer)

namespace {

const QString BasicUser = QStringLiteral("alice-Zq4");
const QString BasicPassword = QStringLiteral("s3cret-Zq9");
const QString SocksPassword = QStringLiteral("socks-Pw7");

// What happened to a TLS exchange over a tunnel descriptor.
struct Exchange
{
    bool encrypted = false;
    QList<QSslError::SslError> errors;
    QByteArray answer;
};

// Speaks TLS over the tunnel, checking the certificate against peerName,
// and sends one GET for path.
Exchange exchangeOver(int fd, const QString &peerName, quint16 port, const QString &path)
{
    Exchange exchange;
    CSslSocket socket;
    QObject::connect(&socket, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors),
                     [&exchange](const QList<QSslError> &errors) {
                         for (const QSslError &error : errors)
                             exchange.errors << error.error();
                     });
    if (!socket.setSocketDescriptor(fd))
        return exchange;
    socket.setPeerName(peerName);
    socket.startClientEncryption();
    exchange.encrypted = socket.waitForEncrypted(5000);
    if (!exchange.encrypted)
        return exchange;
    socket.write(QStringLiteral("GET %1 HTTP/1.0\r\nHost: %2:%3\r\nConnection: close\r\n\r\n")
                     .arg(path, peerName)
                     .arg(port)
                     .toLatin1());
    QDeadlineTimer deadline(5000);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(int(deadline.remainingTime())))
            exchange.answer += socket.readAll();
    }
    exchange.answer += socket.readAll();
    return exchange;
}

// What a GET through the web-API client ended with.
struct WebOutcome
{
    bool finished = false;
    int status = 0;
    QByteArray body;
    QList<int> errors;
    QList<QSslError::SslError> sslErrors;
};

const char ExitChildOption[] = "--child-exit-while-tunnelling";

int runningTunnels()
{
    return TestSupport::threadNames().count(QStringLiteral("proxy tunnel"));
}

// The child of exitWhileTunnelling: a request through a proxy that keeps
// its tunnel waiting (argument: the listener's queue fillers), then the
// client and the application object go. Prints "tunnel" once the tunnel's
// thread runs, with how many threads the end of the program awaits, and,
// after the application object, how many tunnels still run.
int exitWhileTunnelling(int argc, char **argv)
{
    // The proxy outlives the application object: its end would end the wait.
    StalledListener proxy;
    if (!proxy.start(std::atoi(argv[2])))
        return 1;
    {
        QCoreApplication application(argc, argv);
        ConfigV2::set_path2files(TestSupport::configDir());
        ProxySettings::https(proxy.port()).store();
        CWww www;
        www.get(QNetworkRequest(QUrl(QStringLiteral("https://localhost:9/"))));
        if (!QTest::qWaitFor([] { return runningTunnels() > 0; }, 10000))
            return 1;
        // The end of the program waits for it with every other thread.
        std::printf("tunnel, awaited %d\n", CGivenUpThreads::running());
    }
    // An awaited thread leaves the system's list a moment after its end.
    const QDeadlineTimer grace(1000);
    while (runningTunnels() > 0 && !grace.hasExpired())
        QThread::msleep(20);
    std::printf("left %d\n", runningTunnels());
    return 0;
}

WebOutcome webGet(const QUrl &url)
{
    WebOutcome out;
    CWww www;
    CNetworkReply *reply = www.get(QNetworkRequest(url));
    bool ended = false;
    QObject::connect(reply, &QNetworkReply::finished, [&]() {
        out.finished = true;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->takeData();
    });
    QObject::connect(reply, &QNetworkReply::errorOccurred, [&](QNetworkReply::NetworkError code) {
        out.errors << int(code);
        // Codes below 200 are the connection's own: it has ended.
        ended |= int(code) < 200;
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            out.sslErrors << error.error();
    });
    QDeadlineTimer deadline(15000);
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return out;
}

} // namespace

class ProxyTunnelsTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_api;    // certificate for localhost
    WebApiStandIn m_other;  // certificate for another name
    ProxyServer m_tinyproxy{ProxyServer::Tinyproxy};
    ProxyServer m_squid{ProxyServer::Squid};
    ProxyServer m_dante{ProxyServer::Dante};
    QScopedPointer<CMainWindow> m_window;
    QScopedPointer<TraceCapture> m_trace;

    static void useHttpsProxy(quint16 port, const QString &user = QString(), const QString &password = QString())
    {
        ProxySettings::https(port, user, password).store();
    }

    QUrl target(const WebApiStandIn &server) const
    {
        return QUrl(QStringLiteral("https://localhost:%1").arg(server.port()));
    }

    // The request for path reached the stand-in.
    bool arrived(const QString &path) const
    {
        if (!m_api.waitForRequests(1))
            return false;
        for (const QJsonObject &request : m_api.requests()) {
            if (request.value(QStringLiteral("path")).toString() == path)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // The window's update check would make connections of its own.
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
        ConfigV2::set_path2files(TestSupport::configDir());
        // The window's time tracker would ask the marketplace for the time.
        useSilentTimeServer();
        QVERIFY2(m_api.start(), qPrintable(m_api.errorString()));
        QVERIFY2(m_other.start({QStringLiteral("wrong.example.com")}), qPrintable(m_other.errorString()));
        m_api.trustCa();
        m_other.trustCa();
        QVERIFY(m_api.setRules({QJsonObject{{"path", "*"}, {"status", 200}, {"body", "through"}}}));
        m_tinyproxy.setAccount(BasicUser, BasicPassword);
        QVERIFY2(m_tinyproxy.start(), qPrintable(m_tinyproxy.errorString()));
        QVERIFY2(m_squid.start(), qPrintable(m_squid.errorString()));
        m_dante.setAccount(QStringLiteral("zirkosocks%1").arg(::getpid()), SocksPassword);
        QVERIFY2(m_dante.start(), qPrintable(m_dante.errorString()));
    }

    void init()
    {
        ProxySettings::reset();
        m_window.reset(new CMainWindow);
        m_trace.reset(new TraceCapture);
    }

    void cleanup()
    {
        const QString leak = m_trace->firstContainingAny({BasicUser, BasicPassword, SocksPassword, m_dante.user()});
        m_trace.reset();
        m_window.reset();
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    // Basic credentials with tinyproxy: stored ones, or asked once for the
    // realm after a 407; a cancelled prompt makes no second connection.
    void tinyproxy_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<bool>("tunnel");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<int>("connections");
        QTest::newRow("stored credentials") << BasicUser << BasicPassword << Answers{} << true << 0 << 1;
        QTest::newRow("asked, then OK") << "" << "" << Answers{CredentialsPrompter::accept(BasicUser, BasicPassword)}
                                        << true << 1 << 2;
        QTest::newRow("asked, then Cancel") << "" << "" << Answers{CredentialsPrompter::cancel()} << false << 1 << 1;
        QTest::newRow("asked, wrong password")
            << "" << "" << Answers{CredentialsPrompter::accept(BasicUser, QStringLiteral("wrong"))} << false << 1 << 2;
        QTest::newRow("stored credentials refused") << BasicUser << "wrong" << Answers{} << false << 0 << 1;
    }
    void tinyproxy()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(Answers, answers);
        QFETCH(bool, tunnel);
        QFETCH(int, prompts);
        QFETCH(int, connections);
        useHttpsProxy(m_tinyproxy.port(), user, password);
        CredentialsPrompter prompter(answers);
        const QString connection = QStringLiteral("Connect (file descriptor");
        const int before = m_tinyproxy.logCount(connection);
        const QString path = QStringLiteral("/tinyproxy/%1")
                                 .arg(QString::fromLatin1(QTest::currentDataTag())
                                          .replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-")));

        CProxyConnectionGetter getter;
        const int fd = getter.create_proxy_connection(CProxyConnectionGetter::HttpsProxy, target(m_api), 3);
        QCOMPARE(fd >= 0, tunnel);
        QCOMPARE(prompter.count(), prompts);
        if (prompts)
            QCOMPARE(prompter.seen().at(0).label, QStringLiteral("Realm 'Tinyproxy' requires the authentication"));
        if (tunnel) {
            const Exchange exchange = exchangeOver(fd, QStringLiteral("localhost"), m_api.port(), path);
            QVERIFY(exchange.encrypted);
            QVERIFY(exchange.answer.startsWith("HTTP/1."));
            QVERIFY(arrived(path));
            QVERIFY(m_tinyproxy.waitForLog(QStringLiteral("CONNECT localhost:%1").arg(m_api.port())));
        }
        QTest::qWait(100);
        QCOMPARE(m_tinyproxy.logCount(connection) - before, connections);
    }

    // Over the tunnel the certificate is checked against the target's name.
    void nameCheckedOverTunnel_data()
    {
        QTest::addColumn<bool>("otherServer");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("certificate for the target") << false << true;
        QTest::newRow("certificate for another name") << true << false;
    }
    void nameCheckedOverTunnel()
    {
        QFETCH(bool, otherServer);
        QFETCH(bool, encrypted);
        const WebApiStandIn &server = otherServer ? m_other : m_api;
        useHttpsProxy(m_tinyproxy.port(), BasicUser, BasicPassword);
        CProxyConnectionGetter getter;
        const int fd = getter.create_proxy_connection(CProxyConnectionGetter::HttpsProxy, target(server), 3);
        QVERIFY(fd >= 0);
        const Exchange exchange = exchangeOver(fd, QStringLiteral("localhost"), server.port(), QStringLiteral("/name"));
        QCOMPARE(exchange.encrypted, encrypted);
        QCOMPARE(exchange.errors.contains(QSslError::HostNameMismatch), !encrypted);
    }

    void squidWithoutAuthentication()
    {
        useHttpsProxy(m_squid.openPort());
        CredentialsPrompter prompter;
        CProxyConnectionGetter getter;
        const int fd = getter.create_proxy_connection(CProxyConnectionGetter::HttpsProxy, target(m_api), 3);
        QVERIFY(fd >= 0);
        const Exchange exchange = exchangeOver(fd, QStringLiteral("localhost"), m_api.port(), QStringLiteral("/squid"));
        QVERIFY(exchange.encrypted);
        QVERIFY(arrived(QStringLiteral("/squid")));
        // Squid logs a tunnel when it ends.
        QVERIFY(m_squid.waitForLog(QStringLiteral("CONNECT localhost:%1").arg(m_api.port())));
        QCOMPARE(prompter.count(), 0);
    }

    // Digest is not spoken: refused without asking the user.
    void squidDigestOnly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("no stored user") << "";
        QTest::newRow("stored Basic credentials") << BasicUser;
    }
    void squidDigestOnly()
    {
        QFETCH(QString, user);
        useHttpsProxy(m_squid.port(), user, user.isEmpty() ? QString() : BasicPassword);
        CredentialsPrompter prompter({CredentialsPrompter::accept(BasicUser, BasicPassword)});
        const QString denied = QStringLiteral("TCP_DENIED/407");
        const int before = m_squid.logCount(denied);

        CProxyConnectionGetter getter;
        QCOMPARE(getter.create_proxy_connection(CProxyConnectionGetter::HttpsProxy, target(m_api), 3), -1);
        QVERIFY(m_trace->contains(QStringLiteral("warning: proxy requires Digest auth-scheme. Not realized.")));
        QVERIFY(m_squid.waitForLog(denied, before + 1));
        QTest::qWait(100);
        QCOMPARE(prompter.count(), 0);
        QCOMPARE(m_squid.logCount(denied), before + 1);
    }

    // The web-API client takes the HTTPS proxy when one is configured, and
    // goes directly when there is none or the tunnel fails.
    void webRequest_data()
    {
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("user");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<bool>("wrongName");
        // CONNECT requests that each proxy's log shows for the target.
        QTest::addColumn<int>("tinyproxyConnects");
        QTest::addColumn<int>("squidConnects");
        QTest::newRow("tinyproxy, stored credentials") << "tinyproxy" << BasicUser << Answers{} << false << 1 << 0;
        QTest::newRow("tinyproxy, credentials asked")
            << "tinyproxy" << "" << Answers{CredentialsPrompter::accept(BasicUser, BasicPassword)} << false << 2 << 0;
        QTest::newRow("squid without authentication") << "squid" << "" << Answers{} << false << 0 << 1;
        QTest::newRow("no proxy") << "" << "" << Answers{} << false << 0 << 0;
        QTest::newRow("squid Digest only: directly") << "squid digest" << "" << Answers{} << false << 0 << 1;
        QTest::newRow("certificate for another name") << "tinyproxy" << BasicUser << Answers{} << true << 1 << 0;
    }
    void webRequest()
    {
        QFETCH(QString, proxy);
        QFETCH(QString, user);
        QFETCH(Answers, answers);
        QFETCH(bool, wrongName);
        QFETCH(int, tinyproxyConnects);
        QFETCH(int, squidConnects);
        if (proxy == QLatin1String("tinyproxy"))
            useHttpsProxy(m_tinyproxy.port(), user, user.isEmpty() ? QString() : BasicPassword);
        else if (proxy == QLatin1String("squid"))
            useHttpsProxy(m_squid.openPort());
        else if (proxy == QLatin1String("squid digest"))
            useHttpsProxy(m_squid.port());
        CredentialsPrompter prompter(answers);
        const WebApiStandIn &server = wrongName ? m_other : m_api;
        const QString connectLine = QStringLiteral("CONNECT localhost:%1").arg(server.port());
        const int tinyproxyBefore = m_tinyproxy.logCount(connectLine);
        const int squidBefore = m_squid.logCount(connectLine);
        const int requestsBefore = m_api.requests().size();
        const QString path = QStringLiteral("/www/%1").arg(QTest::currentDataTag()).replace(
            QRegularExpression(QStringLiteral("[^a-z/]+")), QStringLiteral("-"));

        const WebOutcome out = webGet(QUrl(QStringLiteral("https://localhost:%1%2").arg(server.port()).arg(path)));
        QCOMPARE(prompter.count(), answers.size());
        if (wrongName) {
            QVERIFY(!out.finished);
            QVERIFY(out.sslErrors.contains(QSslError::HostNameMismatch));
            QVERIFY(out.errors.contains(int(QNetworkReply::SslHandshakeFailedError)));
        } else {
            QVERIFY(out.finished);
            QCOMPARE(out.status, 200);
            QCOMPARE(out.body, QByteArray("through"));
            QVERIFY(arrived(path));
            QCOMPARE(m_api.requests().size(), requestsBefore + 1);
        }
        QVERIFY(m_tinyproxy.waitForLog(connectLine, tinyproxyBefore + tinyproxyConnects));
        QVERIFY(m_squid.waitForLog(connectLine, squidBefore + squidConnects));
        QTest::qWait(100);
        QCOMPARE(m_tinyproxy.logCount(connectLine), tinyproxyBefore + tinyproxyConnects);
        QCOMPARE(m_squid.logCount(connectLine), squidBefore + squidConnects);
    }

    // The application object goes while a request's tunnel waits for the
    // proxy (the connection, or its answer) far longer than the thread stop
    // time: the tunnel is given up and its thread awaited, none is left.
    void exitWhileTunnelling_data()
    {
        QTest::addColumn<int>("fillers");
        QTest::newRow("connection in progress") << 3;
        QTest::newRow("no answer") << 0;
    }
    void exitWhileTunnelling()
    {
        QFETCH(int, fillers);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {ExitChildOption, QString::number(fillers)});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(out == QLatin1String("tunnel, awaited 1\nleft 0\n"),
                 qPrintable(out + QString::fromUtf8(child.readAllStandardError()).right(3000)));
    }

    void dante_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("tunnel");
        QTest::newRow("account's password") << SocksPassword << true;
        QTest::newRow("wrong password") << "wrong" << false;
    }
    void dante()
    {
        QFETCH(QString, password);
        QFETCH(bool, tunnel);
        ProxySettings::socks(m_dante.port(), m_dante.user(), password).store();
        CredentialsPrompter prompter;
        const QString path = QStringLiteral("/dante/%1").arg(tunnel ? QStringLiteral("good") : QStringLiteral("bad"));

        CProxyConnectionGetter getter;
        QVERIFY(CProxyConnectionGetter::isProxyEnabled(CProxyConnectionGetter::PersistentProxy));
        const int fd = getter.create_proxy_connection(CProxyConnectionGetter::PersistentProxy, target(m_api), 1000000);
        QCOMPARE(fd >= 0, tunnel);
        QCOMPARE(prompter.count(), 0);
        if (!tunnel) {
            QVERIFY(m_dante.waitForLog(QStringLiteral("password authentication failed")));
            return;
        }
        const Exchange exchange = exchangeOver(fd, QStringLiteral("localhost"), m_api.port(), path);
        QVERIFY(exchange.encrypted);
        QVERIFY(arrived(path));
        QVERIFY(m_dante.waitForLog(QStringLiteral("username%%1@").arg(m_dante.user())));
        QVERIFY(m_dante.waitForLog(QStringLiteral(".%1").arg(m_api.port())));
    }
};

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], ExitChildOption) == 0)
        return exitWhileTunnelling(argc, argv);
    QApplication application(argc, argv);
    ProxyTunnelsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_proxytunnels.moc"
