#include <QtTest>

#include <QRegularExpression>

#include "chatclientfixture.h"
#include "core/configv2.h"
#include "core/zirko.h"
#include "network/cexponentialbackofftimer.h"
#include "streamfixture.h"
#include "support/stalledlistener.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/xmpppeers.h"

// The chat client in its worker thread with the reconnection manager,
// against prosody, the scripted peer and ports where nobody answers.
namespace {
const QString Password = QStringLiteral("alice-pw");

struct BackoffStart
{
    int attempt = 0;
    int delay = 0;
    int bound = 0;
};

// The starts of the chat's back-off timer, as its trace tells them.
QList<BackoffStart> backoffStarts(const TraceCapture &trace)
{
    static const QRegularExpression figures(QStringLiteral("attempt = (\\d+) delay = (\\d+) bound = (\\d+)"));
    QList<BackoffStart> starts;
    for (const QString &line : trace.lines()) {
        if (!line.contains(QLatin1String("\"xmpp\"")))
            continue;
        const QRegularExpressionMatch match = figures.match(line);
        if (match.hasMatch())
            starts << BackoffStart{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    }
    return starts;
}

bool isBackoffStart(const QString &line)
{
    return line.contains(QLatin1String("CExponentialBackoffTimer::start"));
}

// Receives the client's signals in this (the GUI) thread, queued.
struct ClientSignals : QObject
{
    explicit ClientSignals(CXmppClient *client)
    {
        connect(client, &CXmppStream::connected, this, [this] { ++connected; });
        connect(client, &CXmppStream::disconnected, this, [this] { ++disconnected; });
        connect(client, &CXmppStream::timeoutExpired, this, [this] { ++timeouts; });
        connect(client, &CXmppStream::xmppError, this, [this] { ++xmppErrors; });
        connect(client, &CXmppClientStream::rosterReceived, this, [this] {
            ++rosters;
            rosterThread = QThread::currentThread();
        });
    }
    int connected = 0;
    int disconnected = 0;
    int timeouts = 0;
    int xmppErrors = 0;
    int rosters = 0;
    QThread *rosterThread = nullptr;
};
} // namespace

class ChatClientTest : public QObject
{
    Q_OBJECT
    ProsodyServer m_prosody;

    CXmppConfiguration configuration(quint16 port, const QString &password = Password) const
    {
        return CXmppConfiguration(QStringLiteral("alice"), password, QStringLiteral("localhost"),
                                  QStringLiteral("localhost"), QStringLiteral("res1"), port);
    }

    static bool sessionUp(XmppChatClient &holder)
    {
        QDeadlineTimer deadline(30000);
        while (!holder.client()->isSessionEstablished() && !deadline.hasExpired())
            QTest::qWait(20);
        return holder.client()->isSessionEstablished();
    }

    static bool isActive(XmppChatClient &holder)
    {
        bool active = false;
        inThreadOf(holder.reconnector(), [&] { active = holder.reconnector()->isActive(); });
        return active;
    }

    static bool backoffRunning(XmppChatClient &holder)
    {
        bool running = false;
        inThreadOf(holder.reconnector(), [&] {
            running = holder.reconnector()->backoffTimer() && holder.reconnector()->backoffTimer()->isActive();
        });
        return running;
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.errorString()));
        QVERIFY2(m_prosody.addUser(QStringLiteral("alice"), Password), qPrintable(m_prosody.errorString()));
        QVERIFY2(m_prosody.addUser(QStringLiteral("bob"), QStringLiteral("bobpw")), qPrintable(m_prosody.errorString()));
        m_prosody.trustCa();
    }

    // The client and its manager live on the running "xmpp" thread, and the
    // team room's queued calls bring a session up from this thread.
    void workerThread()
    {
        ChatStatusSpy bus;
        XmppChatClient holder;
        QThread *worker = holder.workerThread();
        QVERIFY(worker->isRunning());
        QVERIFY(worker != QThread::currentThread());
        QCOMPARE(holder.client()->thread(), worker);
        QCOMPARE(holder.reconnector()->thread(), worker);
        QCOMPARE(holder.reconnector()->client(), holder.client());
        QCOMPARE(worker->objectName(), QStringLiteral("xmpp"));
        // The thread names itself once it runs.
        QTRY_VERIFY2(TestSupport::threadNames().contains(QStringLiteral("xmpp")),
                     qPrintable(TestSupport::threadNames().join(',')));

        ClientSignals heard(holder.client());
        configureAndConnect(holder, configuration(m_prosody.port()));
        QVERIFY(sessionUp(holder));
        QTRY_VERIFY_WITH_TIMEOUT(bus.statuses.contains(Zirko::Available), 10000);
        QTRY_COMPARE(heard.rosters, 1);
        QCOMPARE(heard.rosterThread, QThread::currentThread());
        QVERIFY(isActive(holder));
    }

    // Whatever From the caller set, the own full address goes out.
    void sendMessageStampsOwnAddress()
    {
        XmppContact bob;
        QVERIFY2(bob.start(QStringLiteral("bob@localhost/desk"), QStringLiteral("bobpw"), m_prosody.port()),
                 qPrintable(bob.errorString()));
        XmppChatClient holder;
        configureAndConnect(holder, configuration(m_prosody.port()));
        QVERIFY(sessionUp(holder));

        TraceCapture trace([](const QString &line) { return line.startsWith(QLatin1String("XMPP: \"Client:")); });
        const CXmppMessage message(CXmppJid(QStringLiteral("bob@localhost/desk")),
                                   CXmppJid(QStringLiteral("mallory@localhost/evil")), QStringLiteral("hello bob"));
        QMetaObject::invokeMethod(holder.client(), "sendMessage", Qt::QueuedConnection, Q_ARG(CXmppMessage, message));
        QTRY_VERIFY_WITH_TIMEOUT(!bob.messages().isEmpty(), 20000);
        const QJsonObject received = bob.messages().constFirst();
        QCOMPARE(received.value(QStringLiteral("body")).toString(), QStringLiteral("hello bob"));
        QCOMPARE(received.value(QStringLiteral("from")).toString(), QStringLiteral("alice@localhost/res1"));
        const QStringList sent = trace.matching(QStringLiteral("hello bob"));
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent.at(0).contains(QLatin1String("from=\"alice@localhost/res1\"")), qPrintable(sent.at(0)));
        QVERIFY(!sent.at(0).contains(QLatin1String("mallory")));
    }

    // Not connected: nothing goes out and no signal is raised.
    void sendWhileNotConnected_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message") << "message";
        QTest::newRow("presence") << "presence";
        QTest::newRow("chat state") << "chat state";
    }
    void sendWhileNotConnected()
    {
        QFETCH(QString, kind);
        CXmppClient client;
        client.setConfiguration(configuration(m_prosody.port()));
        StreamSpies spies(&client);
        TraceCapture trace;
        const CXmppJid bob(QStringLiteral("bob@localhost/desk"));
        if (kind == QLatin1String("message"))
            client.sendMessage(CXmppMessage(bob, CXmppJid(), QStringLiteral("hi")));
        else if (kind == QLatin1String("presence"))
            client.sendPresence(CXmppPresence(CXmppPresence::Available));
        else
            client.sendChatState(CXmppChatState(CXmppJid(), bob, CXmppChatState::Composing));
        QCoreApplication::processEvents();
        QVERIFY(trace.contains(QStringLiteral("connection is not estabilished")));
        QVERIFY(!trace.contains(QStringLiteral("XMPP: ")));
        for (QSignalSpy *spy : {&spies.connected, &spies.disconnected, &spies.networkError, &spies.timeoutExpired,
                                &spies.messages, &spies.presences, &spies.chatStates, &spies.errors})
            QCOMPARE(spy->count(), 0);
        QVERIFY(client.socket() == nullptr);
    }

    // Stopping the server gives NotAvailable and a first attempt below
    // 500 ms; restarting it gives Connecting, then Available.
    void outage()
    {
        ChatStatusSpy bus;
        XmppChatClient holder;
        ClientSignals heard(holder.client());
        configureAndConnect(holder, configuration(m_prosody.port()));
        QVERIFY(sessionUp(holder));
        QTRY_VERIFY(bus.statuses.contains(Zirko::Available));

        TraceCapture trace(isBackoffStart);
        const int before = bus.statuses.size();
        m_prosody.stop();
        QTRY_VERIFY_WITH_TIMEOUT(bus.count(Zirko::NotAvailable, before) >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!backoffStarts(trace).isEmpty(), 10000);
        const BackoffStart first = backoffStarts(trace).constFirst();
        QCOMPARE(first.attempt, 1);
        QCOMPARE(first.bound, 500);
        QVERIFY2(first.delay >= 0 && first.delay < 500, qPrintable(QString::number(first.delay)));
        QTRY_VERIFY_WITH_TIMEOUT(bus.count(Zirko::Connecting, before) >= 1, 5000);
        QCOMPARE(bus.since(before).constFirst(), int(Zirko::NotAvailable));

        const int outageEnd = bus.statuses.size();
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.errorString()));
        QVERIFY(sessionUp(holder));
        QTRY_VERIFY_WITH_TIMEOUT(bus.since(outageEnd).contains(Zirko::Available), 10000);
        const QList<int> after = bus.since(outageEnd);
        const int available = after.indexOf(Zirko::Available);
        QVERIFY(after.mid(0, available).contains(Zirko::Connecting));
        QTRY_COMPARE(heard.rosters, 2);
        // Back up, no attempt is pending.
        QVERIFY(!backoffRunning(holder));
    }

    // Attempt k waits below base * 2^min(k-1, 10); with a short base the
    // twelve attempts take seconds.
    void backoffBounds()
    {
        const int base = 5;
        ChatStatusSpy bus;
        TraceCapture trace(isBackoffStart);
        XmppChatClient holder;
        inThreadOf(holder.reconnector(), [&] { holder.reconnector()->setBackoffBase(base); });
        configureAndConnect(holder, configuration(TestSupport::freePort()));
        QTRY_VERIFY_WITH_TIMEOUT(backoffStarts(trace).size() >= 12, 60000);
        // The trace line comes at once, the bus events queued behind it.
        QTRY_VERIFY(bus.count(Zirko::Connecting) >= 11);
        signOut(holder);
        const QList<BackoffStart> starts = backoffStarts(trace);
        for (int k = 1; k <= 12; ++k) {
            const BackoffStart &start = starts.at(k - 1);
            QCOMPARE(start.attempt, k);
            QCOMPARE(start.bound, base * (1 << qMin(k - 1, 10)));
            QVERIFY2(start.delay >= 0 && start.delay < start.bound,
                     qPrintable(QStringLiteral("attempt %1: %2 ms").arg(k).arg(start.delay)));
        }
        QCOMPARE(bus.count(Zirko::Available), 0);
    }

    // A server that takes TLS and then ends every stream: the back-off
    // counts on across those connections (attempt k waits below
    // base * 2^(k-1)) until a session has lasted the proving time, and each
    // ending is logged with its reason once. After a session that lasted,
    // the next outage starts over at the first bound.
    void backoffHoldsUntilSessionProven_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("provenMs");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("startsOver");
        QTest::newRow("stanza over the bound") << "big" << 0 << 60000 << "larger than 1048576" << false;
        QTest::newRow("nesting past 64") << "deep" << 0 << 60000 << "nested deeper than 64" << false;
        QTest::newRow("a DTD") << "dtd" << 0 << 60000 << "closing the connection:" << false;
        QTest::newRow("closing tag after STARTTLS") << "close" << 0 << 60000 << "the server ended the stream"
                                                    << false;
        QTest::newRow("up a while, not proved") << "dtd" << 700 << 60000 << "closing the connection:" << false;
        QTest::newRow("proved before it ended") << "dtd" << 700 << 200 << "closing the connection:" << true;
    }
    void backoffHoldsUntilSessionProven()
    {
        QFETCH(QString, way);
        QFETCH(int, holdMs);
        QFETCH(int, provenMs);
        QFETCH(QString, reason);
        QFETCH(bool, startsOver);
        const int base = 5;
        const int starts = 5;
        ScriptedXmppPeer peer;
        QVERIFY2(peer.start(ScriptedXmppPeer::endingEveryStream(way, holdMs)), qPrintable(peer.errorString()));
        peer.trustCa();
        TraceCapture trace([&reason](const QString &line) { return isBackoffStart(line) || line.contains(reason); });
        XmppChatClient holder;
        inThreadOf(holder.reconnector(), [&] {
            holder.reconnector()->setBackoffBase(base);
            holder.reconnector()->setProvenDelay(provenMs);
        });
        configureAndConnect(holder, configuration(peer.port()));
        QTRY_VERIFY_WITH_TIMEOUT(backoffStarts(trace).size() >= starts, 60000);
        signOut(holder);
        QTRY_VERIFY(!isActive(holder));
        const QList<BackoffStart> seen = backoffStarts(trace);
        for (int k = 1; k <= starts; ++k) {
            const int attempt = startsOver ? 1 : k;
            QCOMPARE(seen.at(k - 1).attempt, attempt);
            QCOMPARE(seen.at(k - 1).bound, base << (attempt - 1));
        }
        // One line with the reason for each connection that ended.
        const int connections = peer.count(QStringLiteral("connect"));
        QVERIFY2(connections >= starts, qPrintable(QString::number(connections)));
        const int reasons = trace.matching(reason).size();
        QVERIFY2(reasons == connections || reasons == connections - 1,
                 qPrintable(QStringLiteral("%1 reasons, %2 connections").arg(reasons).arg(connections)));
    }

    // The production timings, as a new manager has them.
    void productionTimings()
    {
        CXmppReconnectionManager manager;
        QCOMPARE(manager.provenDelay(), 30000);
        QCOMPARE(CXmppReconnectionManager::defaultBackoffBase(), 500);
        QCOMPARE(CExponentialBackoffTimer::bound(0), 500);
        QCOMPARE(CExponentialBackoffTimer::bound(10), 512000);
    }

    // After a sign-out (setActive(false), then disconnectFromHost) nothing
    // is scheduled, and a late error or time-out only posts NotAvailable.
    void signOutSchedulesNothing_data()
    {
        QTest::addColumn<bool>("timeout");
        QTest::newRow("network error") << false;
        QTest::newRow("time-out") << true;
    }
    void signOutSchedulesNothing()
    {
        QFETCH(bool, timeout);
        ChatStatusSpy bus;
        XmppChatClient holder;
        ClientSignals heard(holder.client());
        configureAndConnect(holder, configuration(m_prosody.port()));
        QVERIFY(sessionUp(holder));

        TraceCapture trace(isBackoffStart);
        signOut(holder);
        QTRY_COMPARE(heard.disconnected, 1);
        QVERIFY(!isActive(holder));
        // What the worker posted before it went idle is delivered first.
        QCoreApplication::sendPostedEvents();
        const int afterSignOut = bus.statuses.size();
        inThreadOf(holder.client(), [&] {
            if (timeout)
                emit holder.client()->timeoutExpired();
            else
                emit holder.client()->networkError(CNetworkError(CNetworkError::RemoteHostClosedError,
                                                                 QStringLiteral("late")));
        });
        QTRY_COMPARE(bus.since(afterSignOut), QList<int>{Zirko::NotAvailable});
        QTest::qWait(1500);
        QCOMPARE(bus.since(afterSignOut), QList<int>{Zirko::NotAvailable});
        QVERIFY(backoffStarts(trace).isEmpty());
        QVERIFY(!backoffRunning(holder));
        QCOMPARE(heard.connected, 1);
    }

    // The team room queues the manager's switch-off and then the client's
    // disconnect; a connection that comes up between the two must not turn
    // the manager on again, or the disconnect of the sign-out starts a
    // reconnection with the signed-out account, nor report the chat as
    // Available while signed out.
    void signOutWhileConnecting()
    {
        ChatStatusSpy bus;
        XmppChatClient holder;
        configureAndConnect(holder, configuration(m_prosody.port()));
        bool cameUp = false;
        inThreadOf(holder.reconnector(), [&] {
            CXmppClient *client = holder.client();
            bool connected = false;
            const QMetaObject::Connection watch =
                connect(client, &CXmppStream::connected, client, [&connected] { connected = true; });
            holder.reconnector()->setActive(false);
            cameUp = QTest::qWaitFor([&] { return connected; }, 30000);
            disconnect(watch);
            client->disconnectFromHost();
        });
        QVERIFY(cameUp);
        QVERIFY(!isActive(holder));
        QVERIFY(!backoffRunning(holder));
        // What the worker posted while the connection came up is delivered.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bus.count(Zirko::Available), 0);
    }

    // An attempt refused before the manager is activated scheduled nothing;
    // the activation starts the back-off.
    void refusedBeforeActivation()
    {
        ChatStatusSpy bus;
        TraceCapture trace(isBackoffStart);
        XmppChatClient holder;
        int errors = 0;
        connect(holder.client(), &CXmppStream::networkError, this, [&] { ++errors; });
        QMetaObject::invokeMethod(holder.client(), "setConfiguration", Qt::QueuedConnection,
                                  Q_ARG(CXmppConfiguration, configuration(TestSupport::freePort())));
        QMetaObject::invokeMethod(holder.client(), "connectToHost", Qt::QueuedConnection);
        QTRY_COMPARE(errors, 1);
        QVERIFY(backoffStarts(trace).isEmpty());
        QMetaObject::invokeMethod(holder.reconnector(), "activate", Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(!backoffStarts(trace).isEmpty(), 10000);
        QCOMPARE(backoffStarts(trace).constFirst().attempt, 1);
        QTRY_VERIFY_WITH_TIMEOUT(bus.count(Zirko::Connecting) >= 1, 10000);
        signOut(holder);
    }

    // A later activate() arms the kept timer with the delay after its count.
    void activateRearms()
    {
        ChatStatusSpy bus;
        TraceCapture trace(isBackoffStart);
        XmppChatClient holder;
        configureAndConnect(holder, configuration(TestSupport::freePort()));
        QTRY_VERIFY_WITH_TIMEOUT(backoffStarts(trace).size() >= 2, 10000);
        signOut(holder);
        QTRY_VERIFY(!isActive(holder));
        QVERIFY(!backoffRunning(holder));
        const int attempts = backoffStarts(trace).constLast().attempt;
        // What the worker posted before it went idle is delivered first.
        QCoreApplication::sendPostedEvents();
        const int afterSignOut = bus.statuses.size();
        inThreadOf(holder.client(), [&] { emit holder.client()->timeoutExpired(); });
        QTRY_COMPARE(bus.since(afterSignOut), QList<int>{Zirko::NotAvailable});
        QCOMPARE(backoffStarts(trace).size(), attempts);

        QMetaObject::invokeMethod(holder.reconnector(), "activate", Qt::QueuedConnection);
        // Refused at once, the next attempts may follow before a loaded
        // machine looks: the first start after the activation counts on.
        QTRY_VERIFY(backoffStarts(trace).size() >= attempts + 1);
        QCOMPARE(backoffStarts(trace).at(attempts).attempt, attempts + 1);
        QTRY_VERIFY_WITH_TIMEOUT(bus.count(Zirko::Connecting, afterSignOut) >= 1, 10000);
        signOut(holder);
    }

    // A disconnect ends the connect timer of the attempt in progress: its
    // expiry comes no more.
    void disconnectStopsConnectTimer_data()
    {
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("left alone: the timer expires") << false;
        QTest::newRow("disconnected: no expiry") << true;
    }
    void disconnectStopsConnectTimer()
    {
        QFETCH(bool, disconnect);
        StalledListener listener;
        QVERIFY(listener.start());
        ChatStatusSpy bus;
        XmppChatClient holder;
        ClientSignals heard(holder.client());
        inThreadOf(holder.client(), [&] { holder.client()->setConnectionTimeout(400); });
        configureAndConnect(holder, configuration(listener.port()));
        QTest::qWait(100);
        if (disconnect)
            signOut(holder);
        QTest::qWait(1500);
        if (disconnect)
            QCOMPARE(heard.timeouts, 0);
        else
            QVERIFY(heard.timeouts >= 1);
        QCOMPARE(bus.count(Zirko::Connecting) > 0, !disconnect);
        if (!disconnect)
            signOut(holder);
    }

    // A refused password stops reconnecting: prosody answers with an error.
    void wrongPasswordStopsReconnecting()
    {
        ChatStatusSpy bus;
        XmppChatClient holder;
        ClientSignals heard(holder.client());
        configureAndConnect(holder, configuration(m_prosody.port(), QStringLiteral("wrong")));
        QTRY_COMPARE_WITH_TIMEOUT(heard.xmppErrors, 1, 20000);
        QVERIFY(!isActive(holder));
        QVERIFY(!backoffRunning(holder));
        QVERIFY(!holder.client()->isSessionEstablished());
    }

    // The scripted server refuses the password and closes the stream: no
    // new connection for a minute.
    void refusedPasswordThenClosedStream()
    {
        const QString id = QStringLiteral("id=[\"'](?P<id>[^\"']+)");
        QJsonArray steps = ScriptedXmppPeer::handshake();
        while (steps.size() > 10)
            steps.removeLast();
        steps.append(ScriptedXmppPeer::send(
            QStringLiteral("<iq type='error' id='${id}'><error code='401' type='auth'>"
                           "<not-authorized xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>")));
        steps.append(ScriptedXmppPeer::send(QStringLiteral("</stream:stream>")));
        steps.append(QJsonObject{{QStringLiteral("close"), true}});
        ScriptedXmppPeer peer;
        QVERIFY2(peer.start(steps), qPrintable(peer.errorString()));
        peer.trustCa();

        ChatStatusSpy bus;
        XmppChatClient holder;
        ClientSignals heard(holder.client());
        configureAndConnect(holder, configuration(peer.port()));
        QTRY_COMPARE_WITH_TIMEOUT(heard.xmppErrors, 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(heard.disconnected, 1, 20000);
        QVERIFY(!peer.waitFor(QStringLiteral("connect"), 2, 60000));
        QCOMPARE(peer.count(QStringLiteral("connect")), 1);
        QCOMPARE(bus.count(Zirko::Connecting), 0);
        QVERIFY(!isActive(holder));
    }
};

QTEST_GUILESS_MAIN(ChatClientTest)
#include "tst_chatclient.moc"
