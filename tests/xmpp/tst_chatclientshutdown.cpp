#include <QtTest>
#include <QtWidgets>

#include <atomic>
#include <functional>

#include "chatclientfixture.h"
#include "app/cmainwindow.h"
#include "core/cgivenupthreads.h"
#include "core/configv2.h"
#include "network/cacceptedcertificates.h"
#include "shared/ccredentials.h"
#include "shared/csecuritywarningdialog.h"
#include "support/owndisplay.h"
#include "support/proxyserver.h"
#include "support/proxysettings.h"
#include "support/stalledlistener.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/xmpppeers.h"
#include "update/cautoupdaterthread.h"

// Destroying the chat client's holder never hangs: not while connected, not
// while the user is asked about a certificate, not while the chat proxy
// waits for credentials, not while the proxy itself keeps it waiting.
namespace {
using Peer = ScriptedXmppPeer;

CXmppConfiguration configuration(quint16 port)
{
    return CXmppConfiguration(QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("localhost"),
                              QStringLiteral("localhost"), QStringLiteral("res1"), port);
}

// Runs action once a visible top-level window of type Dialog shows up
// (also inside its own modal loop), then closes that window.
template <typename Dialog>
class WhenShown : public QObject
{
public:
    explicit WhenShown(std::function<void()> action)
        : m_action(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(20);
    }
    bool seen = false;

private:
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<Dialog *>(widget);
            if (!dialog || !dialog->isVisible() || seen)
                continue;
            seen = true;
            m_action();
            dialog->close();
            return;
        }
    }

    std::function<void()> m_action;
    QTimer m_timer;
};

const char *const LimitHit = "did not stop within";
} // namespace

class ChatClientShutdownTest : public QObject
{
    Q_OBJECT
    QPointer<CMainWindow> m_window;

    // Destroys holder now, noting how long that took.
    static void destroy(XmppChatClient *&holder, qint64 *ms)
    {
        QElapsedTimer clock;
        clock.start();
        delete holder;
        holder = nullptr;
        *ms = clock.elapsed();
    }

    // Connects a holder to port and destroys it once the dialog that asks
    // the user shows: the holder returns within its limit and its client is
    // gone.
    template <typename Dialog>
    static void destroyWhileAsking(quint16 port)
    {
        auto *holder = new XmppChatClient;
        QPointer<CXmppClient> client = holder->client();
        TraceCapture trace;
        qint64 ms = -1;
        WhenShown<Dialog> user([&] { destroy(holder, &ms); });
        configureAndConnect(*holder, configuration(port));
        QTRY_VERIFY_WITH_TIMEOUT(user.seen, 30000);
        QTRY_VERIFY(holder == nullptr);
        QVERIFY(!trace.contains(LimitHit));
        QVERIFY(client.isNull());
        QVERIFY2(ms >= 0 && ms < XmppChatClient::shutdownLimit(), qPrintable(QString::number(ms)));
    }

private slots:
    void initTestCase()
    {
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
        ConfigV2::set_path2files(TestSupport::configDir());
        CSecurityWarningDialog::setAutoRejectInterval(120000);
        m_window = new CMainWindow;
    }
    void cleanupTestCase()
    {
        delete m_window;
    }
    void init()
    {
        ProxySettings::reset();
        CAcceptedCertificates::instance()->clear();
    }

    // Connected: the client says disconnected(), both objects go in their
    // thread, the thread stops.
    void whileConnected()
    {
        Peer peer;
        QVERIFY2(peer.start(Peer::handshake()), qPrintable(peer.errorString()));
        peer.trustCa();
        auto *holder = new XmppChatClient;
        QPointer<CXmppClient> client = holder->client();
        QPointer<CXmppReconnectionManager> reconnector = holder->reconnector();
        QPointer<QThread> worker = holder->workerThread();
        std::atomic<int> disconnected{0};
        connect(client, &CXmppStream::disconnected, client, [&] { ++disconnected; }, Qt::DirectConnection);
        configureAndConnect(*holder, configuration(peer.port()));
        QTRY_VERIFY_WITH_TIMEOUT(client->isSessionEstablished(), 20000);

        TraceCapture trace;
        qint64 ms = -1;
        destroy(holder, &ms);
        QCOMPARE(disconnected.load(), 1);
        QVERIFY(!trace.contains(LimitHit));
        QVERIFY(worker.isNull());
        QVERIFY(client.isNull());
        QVERIFY(reconnector.isNull());
        QVERIFY2(ms < XmppChatClient::shutdownLimit(), qPrintable(QString::number(ms)));
        QVERIFY(peer.waitFor(QStringLiteral("closed"), 1, 10000));
    }

    // A certificate question is open: it is withdrawn, nothing is stored.
    void whileAskingAboutCertificate()
    {
        Peer peer;
        QVERIFY2(peer.start(Peer::handshake()), qPrintable(peer.errorString()));
        destroyWhileAsking<CSecurityWarningDialog>(peer.port());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(CAcceptedCertificates::instance()->decision(
                     peer.certificate(), QStringLiteral("localhost"),
                     {QSslError(QSslError::UnableToGetLocalIssuerCertificate, peer.certificate())}),
                 int(CAcceptedCertificates::Undecided));
    }

    // The chat proxy (tinyproxy) asks for Basic credentials and the tunnel
    // waits for the user: the wait is withdrawn.
    void whileTunnelWaitsForCredentials()
    {
        ProxyServer proxy(ProxyServer::Tinyproxy);
        proxy.setAccount(QStringLiteral("chatuser"), QStringLiteral("chat-Pw1"));
        QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
        ProxySettings::chatHttp(proxy.port()).store();

        Peer peer;
        QVERIFY2(peer.start(Peer::handshake()), qPrintable(peer.errorString()));
        peer.trustCa();
        destroyWhileAsking<CCredentials>(peer.port());
    }

    // The chat proxy keeps the tunnel waiting, for the connection or for
    // its answer, far longer than the holder's limit: the tunnel is given
    // up and the worker ends within it.
    void whileTunnelWaitsForTheProxy_data()
    {
        QTest::addColumn<int>("fillers");
        QTest::newRow("connection in progress") << 3;
        QTest::newRow("no answer") << 0;
    }

    void whileTunnelWaitsForTheProxy()
    {
        QFETCH(int, fillers);
        StalledListener proxy;
        QVERIFY(proxy.start(fillers));
        ProxySettings::chatHttp(proxy.port()).store();
        TraceCapture trace;
        auto *holder = new XmppChatClient;
        QPointer<QThread> worker = holder->workerThread();
        configureAndConnect(*holder, configuration(TestSupport::freePort()));
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains(fillers ? "create_proxy_connection2" : ": at [4] connected to"),
                                 20000);
        qint64 ms = -1;
        destroy(holder, &ms);
        QVERIFY(!trace.contains(LimitHit));
        QVERIFY(worker.isNull());
        QVERIFY2(ms < XmppChatClient::shutdownLimit(), qPrintable(QString::number(ms)));
    }

    // The worker is busy beyond the holder's limit: the holder returns and
    // gives the worker up; once free, the worker deletes the client and the
    // manager and ends, and it is awaited, and gone, before the application
    // object goes. At the end of the program, once the end's bound is
    // spent, the holder waits no more: not its own limit either.
    void workerBusyBeyondTheLimit_data()
    {
        QTest::addColumn<bool>("atSpentEnd");
        QTest::newRow("while the program runs") << false;
        QTest::newRow("at an end whose bound is spent") << true;
    }
    void workerBusyBeyondTheLimit()
    {
        QFETCH(bool, atSpentEnd);
        const auto forgetEnd = qScopeGuard([] { CGivenUpThreads::setEndBound(CGivenUpThreads::DefaultEndBoundMs); });
        auto *holder = new XmppChatClient;
        QPointer<CXmppClient> client = holder->client();
        QPointer<CXmppReconnectionManager> reconnector = holder->reconnector();
        QPointer<QThread> worker = holder->workerThread();
        QSemaphore busy;
        QSemaphore gate;
        QMetaObject::invokeMethod(
            holder->reconnector(),
            [&busy, &gate] {
                busy.release();
                gate.acquire();
            },
            Qt::QueuedConnection);
        QVERIFY(busy.tryAcquire(1, 10000));
        if (atSpentEnd) {
            CGivenUpThreads::setEndBound(100);
            CGivenUpThreads::beginEnd();
            QThread::msleep(150);
        }
        TraceCapture trace;
        qint64 ms = -1;
        destroy(holder, &ms);
        QVERIFY(trace.contains(LimitHit));
        QVERIFY(worker && worker->isRunning());
        if (atSpentEnd)
            QVERIFY2(ms < XmppChatClient::shutdownLimit() / 4, qPrintable(QString::number(ms)));

        gate.release();
        // As when the application object goes: no event loop runs.
        CGivenUpThreads::awaitAll();
        QVERIFY(worker.isNull());
        QVERIFY(client.isNull());
        QVERIFY(reconnector.isNull());
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(ChatClientShutdownTest)
#include "tst_chatclientshutdown.moc"
