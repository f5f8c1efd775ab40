#include <QtTest>

#include <QThread>

#include <poll.h>
#include <unistd.h>

#include "update/cautoupdaterthread.h"
#include "app/cmainwindow.h"
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "network/cproxyconnectiongetter.h"
#include "support/credentialsprompter.h"
#include "support/proxysettings.h"
#include "support/scriptedproxy.h"
#include "support/ntppeers.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

Q_DECLARE_METATYPE(ScriptedProxy::Step)

typedef QList<QByteArray> Pieces;
typedef ScriptedProxy SP;

namespace {

// Distinct enough that finding them in a trace line means a leak.
const QString SecretUser = QStringLiteral("Zu-7Qk3");
const QString SecretPassword = QStringLiteral("Zp-9Wx5");

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray basic(const QString &user, const QString &password)
{
    return (user + QLatin1Char(':') + password).toLatin1().toBase64();
}

QByteArray connectLines(const QString &host, quint16 port, const QByteArray &credentials = QByteArray())
{
    const QByteArray hostPort = host.toLatin1() + ':' + QByteArray::number(port);
    QByteArray request = "CONNECT " + hostPort + " HTTP/1.0\r\nHost: " + hostPort + "\r\n";
    if (!credentials.isEmpty())
        request += "Proxy-Authorization: Basic " + credentials + "\r\n";
    return request + "\r\n";
}

QByteArray socksConnect(const QByteArray &host, quint16 port)
{
    return bytes({5, 1, 0, 3, host.size()}) + host + bytes({port >> 8, port & 0xFF});
}

QByteArray readFd(int fd, int size, int timeoutMs = 3000)
{
    QByteArray data;
    QDeadlineTimer deadline(timeoutMs);
    while (data.size() < size) {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, size_t(qMin<int>(sizeof(buffer), size - data.size())));
        if (n <= 0)
            break;
        data.append(buffer, int(n));
    }
    return data;
}

const QByteArray Established("HTTP/1.0 200 Connection established\r\n\r\n");

QByteArray challenge(const QByteArray &lines)
{
    return "HTTP/1.0 407 Proxy Authentication Required\r\n" + lines + "\r\n";
}

const QByteArray BasicChallenge = challenge("Proxy-Authenticate: Basic realm=\"corp\"\r\n");

// A tunnel to localhost:443 through the HTTPS proxy, and one to
// localhost:5222 through the chat proxy.
int httpsTunnel(CProxyConnectionGetter &getter)
{
    return getter.create_proxy_connection(CProxyConnectionGetter::HttpsProxy,
                                          QUrl(QStringLiteral("https://localhost:443")), 7);
}

int chatTunnel(CProxyConnectionGetter &getter)
{
    return getter.create_proxy_connection(CProxyConnectionGetter::PersistentProxy,
                                          QUrl(QStringLiteral("xmpp://localhost:5222")), 1000000);
}

// Asks for the HTTPS tunnel on a thread of its own; the result lands in *fd.
QThread *httpsTunnelInThread(CProxyConnectionGetter &getter, int *fd)
{
    return QThread::create([&getter, fd]() { *fd = httpsTunnel(getter); });
}

} // namespace

class ProxyConnectionGetterTest : public QObject
{
    Q_OBJECT
    QScopedPointer<CMainWindow> m_window;
    QScopedPointer<TraceCapture> m_trace;

    // The HTTPS proxy at the fake, the chat proxy at a port nobody serves.
    void useHttpsProxy(const ScriptedProxy &proxy, const QString &user = QString(),
                       const QString &password = QString())
    {
        ProxySettings settings = ProxySettings::https(proxy.port(), user, password);
        settings.usePersistent = true;
        settings.persistentHost = QStringLiteral("127.0.0.1");
        settings.persistentPort = TestSupport::freePort();
        settings.persistentUser = QStringLiteral("other");
        settings.persistentPassword = QStringLiteral("other");
        settings.store();
    }

    void useSocksProxy(const ScriptedProxy &proxy, const QString &user = QString(),
                       const QString &password = QString())
    {
        ProxySettings::socks(proxy.port(), user, password).store();
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        // The window's time tracker would ask the marketplace for the time.
        useSilentTimeServer();
        // The window's update check would make connections of its own.
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
    }

    void init()
    {
        ProxySettings::reset();
        m_window.reset(new CMainWindow);
        m_trace.reset(new TraceCapture);
    }

    void cleanup()
    {
        const QString leak = m_trace->firstContainingAny(
            {SecretUser, SecretPassword, QLatin1String(basic(SecretUser, SecretPassword))});
        m_trace.reset();
        m_window.reset();
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    void productionTimeout()
    {
        CProxyConnectionGetter getter;
        QCOMPARE(getter.replyTimeout(), 30000);
    }

    void noTunnel_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("useHttps");
        QTest::addColumn<bool>("usePersistent");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("HTTPS proxy off") << 1 << false << true << "HTTP" << false;
        QTest::newRow("chat proxy off") << 2 << true << false << "HTTP" << false;
        QTest::newRow("SOCKS type in lower case") << 2 << false << true << "socks 5" << true;
        QTest::newRow("SOCKS type without blank") << 2 << false << true << "SOCKS5" << true;
        QTest::newRow("empty type") << 2 << false << true << "" << true;
        QTest::newRow("unknown kind") << 3 << true << true << "HTTP" << false;
    }
    void noTunnel()
    {
        QFETCH(int, kind);
        QFETCH(bool, useHttps);
        QFETCH(bool, usePersistent);
        QFETCH(QString, type);
        QFETCH(bool, enabled);
        ScriptedProxy proxy;
        QVERIFY(proxy.start());
        ProxySettings settings;
        settings.useHttps = useHttps;
        settings.httpsHost = settings.persistentHost = QStringLiteral("127.0.0.1");
        settings.httpsPort = settings.persistentPort = proxy.port();
        settings.usePersistent = usePersistent;
        settings.persistentType = type;
        settings.store();

        CProxyConnectionGetter getter;
        const auto pt = CProxyConnectionGetter::PT(kind);
        QCOMPARE(getter.create_proxy_connection(pt, QUrl(QStringLiteral("https://localhost:443")), 7), -1);
        QCOMPARE(CProxyConnectionGetter::isProxyEnabled(pt), enabled);
        QTest::qWait(50);
        QCOMPARE(proxy.connectionCount(), 0);
    }

    void connectRequest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("decrypts");
        const QString host = QStringLiteral("localhost");
        QTest::newRow("no user") << 1 << "" << "" << connectLines(host, 5222) << false;
        QTest::newRow("Basic") << 1 << SecretUser << SecretPassword
                               << connectLines(host, 5222, basic(SecretUser, SecretPassword)) << true;
        QTest::newRow("one letter, no password") << 1 << "u" << "" << connectLines(host, 5222, "dTo=") << false;
        QTest::newRow("password but no user") << 1 << "" << SecretPassword << connectLines(host, 5222) << true;
        QTest::newRow("chat proxy over HTTP") << 2 << SecretUser << SecretPassword
                                              << connectLines(host, 5222, basic(SecretUser, SecretPassword))
                                              << true;
    }
    void connectRequest()
    {
        QFETCH(int, kind);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, expected);
        QFETCH(bool, decrypts);
        ScriptedProxy proxy;
        proxy.setScripts({{SP::readHead(), SP::write(Established), SP::silence()}});
        QVERIFY(proxy.start());
        if (kind == 1) {
            useHttpsProxy(proxy, user, password);
        } else {
            ProxySettings settings;
            settings.useHttps = true;
            settings.httpsHost = QStringLiteral("127.0.0.1");
            settings.httpsPort = TestSupport::freePort();
            settings.httpsUser = QStringLiteral("other");
            settings.usePersistent = true;
            settings.persistentHost = QStringLiteral("127.0.0.1");
            settings.persistentPort = proxy.port();
            settings.persistentUser = user;
            settings.persistentPassword = password;
            settings.store();
        }

        CProxyConnectionGetter getter;
        const int fd = getter.create_proxy_connection(CProxyConnectionGetter::PT(kind),
                                                      QUrl(QStringLiteral("https://localhost:5222")), 7);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "ping", 4), ssize_t(4));
        ::close(fd);
        QVERIFY(proxy.waitForFinished(1));
        QCOMPARE(proxy.received(0), expected + "ping");
        QCOMPARE(m_trace->contains(QStringLiteral("CPassword::decrypted")), decrypts);
    }

    void httpReply_data()
    {
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<bool>("tunnel");
        QTest::newRow("200, HTTP/1.0") << Pieces{Established} << true;
        QTest::newRow("200, HTTP/1.1 with a header")
            << Pieces{"HTTP/1.1 200 OK\r\nProxy-agent: fake/1.0\r\n\r\n"} << true;
        QTest::newRow("299") << Pieces{"HTTP/1.0 299 Fine\r\n\r\n"} << true;
        QTest::newRow("header block in pieces")
            << Pieces{"HTTP/1.0 200 Connec", "tion established\r\nVia: x\r", "\n\r", "\n"} << true;
        QTest::newRow("300") << Pieces{"HTTP/1.0 300 Multiple Choices\r\n\r\n"} << false;
        QTest::newRow("199") << Pieces{"HTTP/1.0 199 Odd\r\n\r\n"} << false;
        QTest::newRow("403") << Pieces{"HTTP/1.0 403 Forbidden\r\nContent-Length: 0\r\n\r\n"} << false;
        QTest::newRow("no space") << Pieces{"garbage\r\n\r\n"} << false;
        QTest::newRow("no digits") << Pieces{"HTTP/1.0 OK\r\n\r\n"} << false;
        QTest::newRow("closed without a reply") << Pieces{} << false;
        QTest::newRow("200 without the empty line") << Pieces{"HTTP/1.0 200 OK\r\n"} << false;
    }
    void httpReply()
    {
        QFETCH(Pieces, pieces);
        QFETCH(bool, tunnel);
        // The tunnel's first bytes come in the same write as the end of the
        // header block; none of them may be taken.
        if (tunnel)
            pieces.last() += "+tunnel";
        QList<SP::Step> script{SP::readHead()};
        for (const QByteArray &piece : pieces)
            script << SP::write(piece, 30);
        script << (tunnel ? SP::silence() : SP::close());
        ScriptedProxy proxy;
        proxy.setScripts({script});
        QVERIFY(proxy.start());
        useHttpsProxy(proxy);

        CProxyConnectionGetter getter;
        const int fd = httpsTunnel(getter);
        if (!tunnel) {
            QCOMPARE(fd, -1);
            return;
        }
        QVERIFY(fd >= 0);
        QCOMPARE(readFd(fd, 7), QByteArray("+tunnel"));
        ::close(fd);
    }

    // A proxy that takes the request and stays silent holds the caller for
    // the reply time-out only.
    void silentHttpProxy_data()
    {
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("part of a status line") << QByteArray("HTTP/1.0 200 Conn");
    }
    void silentHttpProxy()
    {
        QFETCH(QByteArray, said);
        ScriptedProxy proxy;
        proxy.setScripts({{SP::readHead(), SP::write(said), SP::silence()}});
        QVERIFY(proxy.start());
        useHttpsProxy(proxy);
        CProxyConnectionGetter getter;
        getter.setReplyTimeout(300);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(httpsTunnel(getter), -1);
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY(m_trace->contains(QStringLiteral("timeout")));
        QVERIFY(proxy.waitForFinished(1));
    }

    void authenticationRealm_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<QString>("realm");
        QTest::newRow("Basic with a realm")
            << challenge("Proxy-Authenticate: Basic realm=\"corp\"\r\n") << true << "corp";
        QTest::newRow("Digest only")
            << challenge("Proxy-Authenticate: Digest realm=\"corp\", nonce=\"5a45\", qop=\"auth\"\r\n") << false << "";
        QTest::newRow("another scheme") << challenge("Proxy-Authenticate: NTLM\r\n") << true << "";
        QTest::newRow("no challenge") << challenge("Content-Length: 0\r\n") << true << "";
        QTest::newRow("first challenge counts")
            << challenge("Proxy-Authenticate: Basic realm=\"first\"\r\nProxy-Authenticate: Basic realm=\"second\"\r\n")
            << true << "first";
        QTest::newRow("Digest first, Basic second")
            << challenge("Proxy-Authenticate: Digest realm=\"d\"\r\nProxy-Authenticate: Basic realm=\"b\"\r\n")
            << false << "";
        QTest::newRow("realm without closing quote")
            << challenge("Proxy-Authenticate: Basic realm=\"open end\r\n") << true << "open end";
        QTest::newRow("header name in lower case")
            << challenge("proxy-authenticate: Basic realm=\"corp\"\r\n") << true << "";
        QTest::newRow("challenge beyond 512 bytes")
            << challenge("X-Filler: " + QByteArray(700, 'x') + "\r\nProxy-Authenticate: Basic realm=\"far\"\r\n")
            << true << "far";
    }
    void authenticationRealm()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, prompt);
        QFETCH(QString, realm);
        ScriptedProxy proxy;
        proxy.setScripts({{SP::readHead(), SP::write(reply + "<html>denied</html>"), SP::close()},
                          {SP::readHead(), SP::write(Established), SP::silence()}});
        QVERIFY(proxy.start());
        useHttpsProxy(proxy);
        CredentialsPrompter prompter({CredentialsPrompter::cancel()});

        CProxyConnectionGetter getter;
        QCOMPARE(httpsTunnel(getter), -1);
        QCOMPARE(prompter.count(), prompt ? 1 : 0);
        if (prompt)
            QCOMPARE(prompter.seen().at(0).label, QStringLiteral("Realm '%1' requires the authentication").arg(realm));
        else
            QVERIFY(m_trace->contains(QStringLiteral("warning: proxy requires Digest auth-scheme. Not realized.")));
        QTest::qWait(50);
        QCOMPARE(proxy.connectionCount(), 1);
    }

    void authenticationRetry()
    {
        ScriptedProxy proxy;
        proxy.setScripts({{SP::readHead(), SP::write(BasicChallenge), SP::close()},
                          {SP::readHead(), SP::write(BasicChallenge), SP::close()},
                          {SP::readHead(), SP::write(Established), SP::silence()}});
        QVERIFY(proxy.start());
        useHttpsProxy(proxy);
        CredentialsPrompter prompter({CredentialsPrompter::accept(QStringLiteral("wrong"), QStringLiteral("nope")),
                                      CredentialsPrompter::accept(SecretUser, SecretPassword)});

        CProxyConnectionGetter getter;
        const int fd = httpsTunnel(getter);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(proxy.waitForFinished(3));

        // Each prompt shows the credentials the proxy has just refused.
        QCOMPARE(prompter.count(), 2);
        QCOMPARE(prompter.seen().at(0).user, QString());
        QCOMPARE(prompter.seen().at(0).password, QString());
        QVERIFY(!prompter.seen().at(0).remember);
        QCOMPARE(prompter.seen().at(1).user, QStringLiteral("wrong"));
        QCOMPARE(prompter.seen().at(1).password, QStringLiteral("nope"));
        QVERIFY(prompter.seen().at(1).remember);
        QCOMPARE(proxy.received(0), connectLines(QStringLiteral("localhost"), 443));
        QCOMPARE(proxy.received(1), connectLines(QStringLiteral("localhost"), 443, basic("wrong", "nope")));
        QCOMPARE(proxy.received(2),
                 connectLines(QStringLiteral("localhost"), 443, basic(SecretUser, SecretPassword)));

        // The answered credentials stay in the getter only.
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Advanced"));
        settings.beginGroup(QStringLiteral("Connection"));
        QCOMPARE(settings.value(QStringLiteral("httpsProxyUserName")).toString(), QString());
        QCOMPARE(settings.value(QStringLiteral("httpsProxyPassword")).toString(), QString());
    }

    void promptFromWorkerThread()
    {
        ScriptedProxy proxy;
        proxy.setScripts({{SP::readHead(), SP::write(BasicChallenge), SP::close()},
                          {SP::readHead(), SP::write(Established), SP::silence()}});
        QVERIFY(proxy.start());
        useHttpsProxy(proxy);
        CredentialsPrompter prompter({CredentialsPrompter::accept(SecretUser, SecretPassword)});

        CProxyConnectionGetter getter;
        int fd = -2;
        QScopedPointer<QThread> worker(httpsTunnelInThread(getter, &fd));
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        QVERIFY(fd >= 0);
        ::close(fd);
        QCOMPARE(prompter.count(), 1);
        QVERIFY(proxy.waitForFinished(2));
        QCOMPARE(proxy.received(1),
                 connectLines(QStringLiteral("localhost"), 443, basic(SecretUser, SecretPassword)));
    }

    void noMainWindow()
    {
        m_window.reset();
        ScriptedProxy proxy;
        proxy.setScripts({{SP::readHead(), SP::write(BasicChallenge), SP::close()}});
        QVERIFY(proxy.start());
        useHttpsProxy(proxy);
        CredentialsPrompter prompter({CredentialsPrompter::accept(SecretUser, SecretPassword)});

        CProxyConnectionGetter getter;
        QCOMPARE(httpsTunnel(getter), -1);
        QTest::qWait(50);
        QCOMPARE(prompter.count(), 0);
        QCOMPARE(proxy.connectionCount(), 1);
    }

    // A worker waiting for credentials is let go without the GUI thread
    // running its event loop, and its prompt, arriving later, asks nothing.
    void cancelWhileWaiting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("this getter") << "getter";
        QTest::newRow("every getter") << "all";
        QTest::newRow("main window closes") << "window";
    }
    void cancelWhileWaiting()
    {
        QFETCH(QString, how);
        ScriptedProxy proxy;
        proxy.setScripts({{SP::readHead(), SP::write(BasicChallenge), SP::close()},
                          {SP::readHead(), SP::write(Established), SP::silence()}});
        QVERIFY(proxy.start());
        useHttpsProxy(proxy);
        CredentialsPrompter prompter({CredentialsPrompter::accept(SecretUser, SecretPassword)});

        CProxyConnectionGetter getter;
        int fd = -2;
        QScopedPointer<QThread> worker(httpsTunnelInThread(getter, &fd));
        worker->start();
        QDeadlineTimer deadline(5000);
        while (!CProxyConnectionGetter::isWaitingForCredentials(&getter) && !deadline.hasExpired())
            QThread::msleep(5);
        QVERIFY(CProxyConnectionGetter::isWaitingForCredentials(&getter));

        if (how == QLatin1String("getter"))
            getter.cancelCredentialsRequest();
        else if (how == QLatin1String("all"))
            CProxyConnectionGetter::cancelAllCredentialsRequests();
        else
            m_window.reset();
        QVERIFY(worker->wait(5000));
        QCOMPARE(fd, -1);
        QVERIFY(!CProxyConnectionGetter::isWaitingForCredentials(&getter));

        QTest::qWait(200);
        QCOMPARE(prompter.count(), 0);
        QCOMPARE(proxy.connectionCount(), 1);
    }

    void socksExchange_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("subnegotiation");
        const QByteArray withUser = bytes({5, 2, 0, 2});
        const QByteArray withoutUser = bytes({5, 1, 0});
        QTest::newRow("no authentication") << "" << "" << "localhost" << 0 << withoutUser << QByteArray();
        QTest::newRow("user and password")
            << "ab" << "xyz" << "localhost" << 2 << withUser << bytes({1, 2, 'a', 'b', 3, 'x', 'y', 'z'});
        QTest::newRow("one letter, no password") << "u" << "" << "localhost" << 2 << withUser << bytes({1, 1, 'u', 0});
        QTest::newRow("UTF-8 user") << QString::fromUtf8("\xc3\xa9") << "p" << "localhost" << 2 << withUser
                                    << bytes({1, 2, 0xc3, 0xa9, 1, 'p'});
        QTest::newRow("255-byte user") << QString(255, QLatin1Char('a')) << "p" << "localhost" << 2 << withUser
                                       << bytes({1, 255}) + QByteArray(255, 'a') + bytes({1, 'p'});
        QTest::newRow("proxy needs no authentication") << "ab" << "xyz" << "localhost" << 0 << withUser << QByteArray();
        QTest::newRow("eleven-letter host") << "" << "" << "xmpp.abc.io" << 0 << withoutUser << QByteArray();
    }
    void socksExchange()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, host);
        QFETCH(int, method);
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, subnegotiation);
        const QByteArray request = socksConnect(host.toUtf8(), 5222);
        QList<SP::Step> script{SP::read(greeting.size()), SP::write(bytes({5, method}))};
        if (method == 2)
            script << SP::read(subnegotiation.size()) << SP::write(bytes({1, 0}));
        script << SP::read(request.size()) << SP::write(bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x14, 0x66}) + "TUNNEL")
               << SP::silence();
        ScriptedProxy proxy;
        proxy.setScripts({script});
        QVERIFY(proxy.start());
        useSocksProxy(proxy, user, password);

        CProxyConnectionGetter getter;
        const int fd = getter.create_proxy_connection(CProxyConnectionGetter::PersistentProxy,
                                                      QUrl(QStringLiteral("xmpp://%1:5222").arg(host)), 1000000);
        QVERIFY(fd >= 0);
        QCOMPARE(readFd(fd, 6), QByteArray("TUNNEL"));
        ::close(fd);
        QVERIFY(proxy.waitForFinished(1));
        QCOMPARE(proxy.received(0), greeting + subnegotiation + request);
        if (host == QLatin1String("xmpp.abc.io"))
            QCOMPARE(request.mid(4, 1) + request.right(2), bytes({0x0B, 0x14, 0x66}));
        // The sub-negotiation never reaches the trace (its answer does).
        if (!subnegotiation.isEmpty()) {
            const QString dump = QString::asprintf("%02X %02X ", uchar(subnegotiation.at(0)), uchar(subnegotiation.at(1)))
                                 + QString::asprintf("%02X", uchar(subnegotiation.at(2)));
            QVERIFY(m_trace->matching(dump).isEmpty());
        }
    }

    void socksMethodSelection_data()
    {
        QTest::addColumn<QList<SP::Step>>("answer");
        QTest::addColumn<QString>("trace");
        QTest::newRow("no acceptable method") << QList<SP::Step>{SP::write(bytes({5, 0xFF})), SP::silence()}
                                              << "no acceptable method";
        QTest::newRow("SOCKS 4 answer") << QList<SP::Step>{SP::write(bytes({4, 0})), SP::silence()}
                                        << "not a socks5 proxy? Check port number";
        QTest::newRow("one byte, then closed") << QList<SP::Step>{SP::write(bytes({5})), SP::close()}
                                               << "method selection of 1 bytes";
        QTest::newRow("one byte, then silence") << QList<SP::Step>{SP::write(bytes({5})), SP::silence()}
                                                << "method selection of 1 bytes";
        QTest::newRow("silence") << QList<SP::Step>{SP::silence()} << ": at [1] timeout";
        QTest::newRow("closed at once") << QList<SP::Step>{SP::close()} << "method selection of 0 bytes";
    }
    void socksMethodSelection()
    {
        QFETCH(QList<SP::Step>, answer);
        QFETCH(QString, trace);
        ScriptedProxy proxy;
        proxy.setScripts({QList<SP::Step>{SP::read(4)} + answer});
        QVERIFY(proxy.start());
        useSocksProxy(proxy, SecretUser, SecretPassword);

        CProxyConnectionGetter getter;
        getter.setReplyTimeout(300);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(chatTunnel(getter), -1);
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY2(m_trace->contains(trace), qPrintable(trace));
        QVERIFY(proxy.waitForFinished(1));
        QCOMPARE(proxy.received(0), bytes({5, 2, 0, 2}));
    }

    void socksReply_data()
    {
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<bool>("tunnel");
        QTest::addColumn<QString>("trace");
        QTest::newRow("IPv4") << Pieces{bytes({5, 0, 0, 1, 10, 0, 0, 1, 0, 80})} << true << "";
        QTest::newRow("name of 10 bytes") << Pieces{bytes({5, 0, 0, 3, 10}) + "proxy.test" + bytes({0, 80})} << true << "";
        QTest::newRow("IPv6") << Pieces{bytes({5, 0, 0, 4}) + QByteArray(16, '\1') + bytes({0, 80})} << true << "";
        QTest::newRow("unknown address type") << Pieces{bytes({5, 0, 0, 9})} << true << "";
        QTest::newRow("in pieces") << Pieces{bytes({5, 0}), bytes({0, 1, 10, 0}), bytes({0, 1, 0, 80})} << true << "";
        QTest::newRow("cut in the address") << Pieces{bytes({5, 0, 0, 1, 10, 0})} << false << "reply cut";
        QTest::newRow("cut before the name length") << Pieces{bytes({5, 0, 0, 3})} << false << "reply cut";
        QTest::newRow("cut in the head") << Pieces{bytes({5, 0})} << false << "receive of the reply failed";
        QTest::newRow("no reply") << Pieces{} << false << "receive of the reply failed";
        const char *reasons[] = {"general SOCKS server failure", "connection not allowed by ruleset",
                                 "Network unreachable", "Host unreachable", "Connection refused", "TTL expired",
                                 "Command not supported", "Address type not supported"};
        for (int code = 1; code <= 8; ++code)
            QTest::addRow("reply code %d", code) << Pieces{bytes({5, code, 0, 1, 10, 0, 0, 1, 0, 80})} << false
                                                 << QStringLiteral("reply %1 : \"%2\"").arg(code).arg(reasons[code - 1]);
        QTest::newRow("reply code 0A") << Pieces{bytes({5, 10, 0, 1, 10, 0, 0, 1, 0, 80})} << false
                                       << QStringLiteral("reply 10 : \"\"");
    }
    void socksReply()
    {
        QFETCH(Pieces, pieces);
        QFETCH(bool, tunnel);
        QFETCH(QString, trace);
        const QByteArray request = socksConnect("localhost", 5222);
        QList<SP::Step> script{SP::read(3), SP::write(bytes({5, 0})), SP::read(request.size())};
        if (tunnel)
            pieces.last() += "TUNNEL";
        for (const QByteArray &piece : pieces)
            script << SP::write(piece, 30);
        script << (tunnel ? SP::silence() : SP::close());
        ScriptedProxy proxy;
        proxy.setScripts({script});
        QVERIFY(proxy.start());
        useSocksProxy(proxy);

        CProxyConnectionGetter getter;
        getter.setReplyTimeout(2000);
        const int fd = chatTunnel(getter);
        if (!trace.isEmpty())
            QVERIFY2(m_trace->contains(trace), qPrintable(trace));
        if (!tunnel) {
            QCOMPARE(fd, -1);
            return;
        }
        QVERIFY(fd >= 0);
        // None of the reply's bytes is left for the caller.
        QCOMPARE(readFd(fd, 6), QByteArray("TUNNEL"));
        ::close(fd);
    }

    void socksCredentialsRefused()
    {
        ScriptedProxy proxy;
        proxy.setScripts({{SP::read(4), SP::write(bytes({5, 2})), SP::read(3 + SecretUser.size() + SecretPassword.size()),
                           SP::write(bytes({1, 1})), SP::silence()}});
        QVERIFY(proxy.start());
        useSocksProxy(proxy, SecretUser, SecretPassword);
        CredentialsPrompter prompter;

        CProxyConnectionGetter getter;
        QCOMPARE(chatTunnel(getter), -1);
        QVERIFY(proxy.waitForFinished(1));
        QCOMPARE(proxy.received(0).size(), 4 + 3 + SecretUser.size() + SecretPassword.size());
        QCOMPARE(prompter.count(), 0);
    }

    // A length octet cannot carry more than 255: such a field is refused,
    // never cut to another value.
    void socksOverlongFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("sent");
        const QByteArray withUser = bytes({5, 2, 0, 2});
        QTest::newRow("user of 256 bytes") << QString(256, QLatin1Char('u')) << "p" << "localhost" << withUser;
        QTest::newRow("password of 256 bytes") << "u" << QString(256, QLatin1Char('p')) << "localhost" << withUser;
        QTest::newRow("user of 128 two-byte characters")
            << QString(128, QChar(0xe9)) << "p" << "localhost" << withUser;
        QString host;
        for (int i = 0; i < 6; ++i)
            host += QString(42, QLatin1Char('h')) + QLatin1Char('.');
        host += QStringLiteral("example");
        QTest::newRow("host of 265 bytes") << "" << "" << host << bytes({5, 1, 0});
    }
    void socksOverlongFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, host);
        QFETCH(QByteArray, sent);
        ScriptedProxy proxy;
        proxy.setScripts({{SP::read(sent.size()), SP::write(bytes({5, user.isEmpty() ? 0 : 2})), SP::silence()}});
        QVERIFY(proxy.start());
        useSocksProxy(proxy);
        QUrl target;
        target.setScheme(QStringLiteral("xmpp"));
        target.setHost(host);
        target.setPort(5222);
        QCOMPARE(target.host(), host);

        // The stored form of a password holds fewer bytes: hand the
        // credentials over as the prompt would.
        CProxyConnectionGetter getter;
        getter.setReplyTimeout(2000);
        getter.handle_proxy_credentials(true, user, password);
        QCOMPARE(getter.create_proxy_connection2(CProxyConnectionGetter::PersistentProxy, target, 1000000), -1);
        QVERIFY(m_trace->contains(QStringLiteral("longer than 255 bytes")));
        QVERIFY(proxy.waitForFinished(1));
        QCOMPARE(proxy.received(0), sent);
    }

    void opening_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("trace");
        QTest::newRow("host that does not resolve") << "proxy.nonexistent.invalid" << 3128 << "can't resolve";
        QTest::newRow("IPv6 literal") << "::1" << 3128 << "can't resolve";
        QTest::newRow("empty host") << "" << 0 << "can't resolve";
        QTest::newRow("port 0") << "127.0.0.1" << 0 << "connect:";
        QTest::newRow("nobody listens") << "127.0.0.1" << int(TestSupport::freePort()) << "connect:";
    }
    void opening()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, trace);
        for (const QString &type : {QStringLiteral("HTTP"), QStringLiteral("SOCKS 5")}) {
            ProxySettings settings;
            settings.usePersistent = true;
            settings.persistentType = type;
            settings.persistentHost = host;
            settings.persistentPort = port;
            settings.store();
            m_trace->clear();
            CProxyConnectionGetter getter;
            QCOMPARE(chatTunnel(getter), -1);
            QVERIFY2(m_trace->contains(trace), qPrintable(type));
        }
    }
};

QTEST_MAIN(ProxyConnectionGetterTest)
#include "tst_proxyconnectiongetter.moc"
