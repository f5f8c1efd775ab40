#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/cnetworkconfig.h"
#include "network/csslsocket.h"
#include "streamfixture.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/xmpppeers.h"
#include "xmpp/cdroppedstanzas.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The chat stream against a scripted server: exchanges that a real server
// does not produce (split features, answers from strangers, hostile input).
namespace {
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in quarantine (256 MB by default):
// there the bound only tells an unbounded reader from a bounded one.
const qint64 GrowthKiB = 300 * 1024;
#else
const qint64 GrowthKiB = 40 * 1024;
#endif
using Peer = ScriptedXmppPeer;

const QString Bob = QStringLiteral("bob@localhost/b");

QString message(const QString &body, const QString &from = Bob, const QString &type = QStringLiteral("chat"))
{
    return QStringLiteral("<message from='%1' to='alice@localhost/res1' type='%2'><body>%3</body></message>")
        .arg(from, type, body);
}

// The handshake followed by more steps.
QJsonArray session(const QJsonArray &more, const QString &roster = QString())
{
    QJsonArray steps = Peer::handshake(roster);
    for (const QJsonValue &step : more)
        steps.append(step);
    return steps;
}

qint64 residentKiB()
{
    return TestSupport::memoryKiB(QCoreApplication::applicationPid(), "VmRSS");
}

void setServiceJid(const QString &jid)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Jabber"));
    settings.setValue(QStringLiteral("serviceJid"), jid);
}
} // namespace

class StreamPeerTest : public QObject
{
    Q_OBJECT
    Peer m_peer;

    CXmppConfiguration configuration() const
    {
        return CXmppConfiguration(QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("localhost"),
                                  QStringLiteral("localhost"), QStringLiteral("res1"), m_peer.port());
    }

    // Starts the peer with steps and connects stream to it.
    void connectTo(RecordingStream &stream, const QJsonArray &steps)
    {
        QVERIFY2(m_peer.start(steps), qPrintable(m_peer.errorString()));
        m_peer.trustCa();
        stream.setConfiguration(configuration());
        stream.setChatStatus(CXmppPresence(CXmppPresence::Available));
        stream.connectToHost();
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }
    void init()
    {
        setServiceJid(QString());
    }

    void featuresInThreeReadsGiveOneStarttls()
    {
        QJsonArray steps = Peer::handshake();
        const QString features = Peer::header()
            + "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/></starttls></stream:features>";
        steps[1] = QJsonObject{{"chunks", QJsonArray{features.left(150), features.mid(150, 40), features.mid(190)}},
                               {"pause", 300}};
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, steps);
        QTRY_COMPARE_WITH_TIMEOUT(spies.rosters.count(), 1, 20000);
        QCOMPARE(m_peer.received().count("<starttls"), 1);
        QCOMPARE(stream.dispatched.mid(0, 2), (QStringList{"features", "proceed"}));
    }

    void twoStanzasInOneReadGiveTwoDispatches()
    {
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, session({Peer::send(message("one") + message("two"))}));
        QTRY_COMPARE_WITH_TIMEOUT(spies.messages.count(), 2, 20000);
        QCOMPARE(spies.messages.at(0).at(0).value<CXmppMessage>().body(), QStringLiteral("one"));
        QCOMPARE(spies.messages.at(1).at(0).value<CXmppMessage>().body(), QStringLiteral("two"));
        QCOMPARE(stream.dispatched.mid(stream.dispatched.size() - 2), (QStringList{"message", "message"}));
    }

    void noStarttlsOfferNoAuthentication()
    {
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, {Peer::expect("<stream:stream"),
                           Peer::send(Peer::header()
                                      + "<stream:features><auth xmlns='http://jabber.org/features/iq-auth'/>"
                                        "</stream:features>")});
        QVERIFY(m_peer.waitFor("done"));
        QTest::qWait(1500);
        QCOMPARE(stream.dispatched, QStringList{"features"});
        QVERIFY(!m_peer.received().contains("<starttls"));
        QVERIFY(!m_peer.received().contains("jabber:iq:auth"));
        QCOMPARE(spies.connected.count(), 0);
        QVERIFY(stream.isConnected());
    }

    // An answer with our roster request's id from anybody but the server or
    // the own account is not ours.
    void rosterFromAnotherSenderIgnored_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a contact") << "mallory@localhost" << false;
        QTest::newRow("a contact's resource") << "mallory@localhost/x" << false;
        QTest::newRow("another server") << "evil.example.com" << false;
        QTest::newRow("no address at all") << "@" << false;
        QTest::newRow("own bare address, other case") << "Alice@LocalHost" << true;
        QTest::newRow("own full address") << "alice@localhost/res1" << true;
        QTest::newRow("the domain") << "localhost" << true;
    }
    void rosterFromAnotherSenderIgnored()
    {
        QFETCH(QString, from);
        QFETCH(bool, taken);
        QJsonArray steps = Peer::handshake();
        const QString forged = QStringLiteral("<iq type='result' from='%1' id='${id}'><query xmlns='jabber:iq:roster'>"
                                              "<item jid='evil@localhost' subscription='both'/></query></iq>")
                                   .arg(from);
        const QString genuine = QStringLiteral("<iq type='result' id='${id}'><query xmlns='jabber:iq:roster'>"
                                               "<item jid='bob@localhost' subscription='both'/></query></iq>");
        steps[14] = Peer::send(forged);
        steps.insert(15, QJsonObject{{"sleep", 500}});
        steps.insert(16, Peer::send(genuine));
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, steps);
        QTRY_VERIFY_WITH_TIMEOUT(spies.rosters.count() >= 1, 20000);
        QTest::qWait(800);
        QCOMPARE(spies.rosters.count(), 1);
        const CXmppRosterIq roster = spies.rosters.at(0).at(0).value<CXmppRosterIq>();
        QCOMPARE(roster.items().size(), 1);
        QCOMPARE(roster.items().at(0).jid(),
                 taken ? QStringLiteral("evil@localhost") : QStringLiteral("bob@localhost"));
        QVERIFY(stream.isSessionEstablished());
    }

    void iqGetAnsweredWithBadRequest_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        QTest::newRow("from a contact")
            << "<iq type='get' id='q77' from='bob@localhost/b'><query xmlns='jabber:iq:version'/></iq>"
            << "<iq type=\"error\" id=\"q77\" to=\"bob@localhost/b\"><error type=\"continue\"><bad-request";
        QTest::newRow("without from")
            << "<iq type='get' id='q78'><query xmlns='jabber:iq:version'/></iq>"
            << "<iq type=\"error\" id=\"q78\"><error type=\"continue\"><bad-request";
    }
    void iqGetAnsweredWithBadRequest()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, session({Peer::send(request), Peer::expect(QRegularExpression::escape(answer))}));
        QVERIFY(m_peer.waitFor("done", 1, 20000));
        QCOMPARE(m_peer.count("timeout"), 0);
        QCOMPARE(spies.errors.count(), 0);
    }

    // An error answer from a stranger cannot end the session as a log-in
    // failure would.
    void errorFromStrangerNotReported()
    {
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, session({Peer::send("<iq type='error' id='zz' from='mallory@localhost/m'><error "
                                              "type='auth'><not-authorized "
                                              "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>"),
                                   Peer::send("<iq type='error' id='zy' from='localhost'><error type='cancel'>"
                                              "<item-not-found xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
                                              "</error></iq>")}));
        QTRY_COMPARE_WITH_TIMEOUT(spies.errors.count(), 1, 20000);
        QCOMPARE(spies.errors.at(0).at(0).value<CXmppError>().condition(), CXmppError::ItemNotFound);
    }

    // Stanzas dropped on purpose leave a line naming the sender; a flood of
    // them leaves that line and, when the interval ends, one with the count.
    void droppedStanzasLeaveATrace_data()
    {
        QTest::addColumn<QString>("stanza");
        QTest::addColumn<QString>("kind");
        QTest::newRow("forged carbon copy")
            << "<message from='mallory@localhost/m' to='alice@localhost/res1' type='chat'>"
               "<received xmlns='urn:xmpp:carbons:2'><forwarded xmlns='urn:xmpp:forward:0'>"
               "<message xmlns='jabber:client' from='carol@localhost/x' to='alice@localhost' type='chat'>"
               "<body>forged words</body></message></forwarded></received></message>"
            << "forged carbon copies";
        QTest::newRow("roster push from a stranger")
            << "<iq type='set' id='push1' from='mallory@localhost/m'><query xmlns='jabber:iq:roster'>"
               "<item jid='evil@localhost' subscription='both'/></query></iq>"
            << "roster pushes from strangers";
    }
    void droppedStanzasLeaveATrace()
    {
        QFETCH(QString, stanza);
        QFETCH(QString, kind);
        TraceCapture trace;
        RecordingStream stream;
        stream.droppedStanzas()->setInterval(1000);
        StreamSpies spies(&stream);
        const QJsonObject flood{{"big", QJsonObject{{"repeat", stanza}, {"count", 1000}}}};
        connectTo(stream, session({flood, Peer::send(message("end"))}));
        QTRY_COMPARE_WITH_TIMEOUT(spies.messages.count(), 1, 30000);
        QCOMPARE(spies.messages.at(0).at(0).value<CXmppMessage>().body(), QStringLiteral("end"));
        const QString first = "CXmppClientStream: dropped " + kind + ", from \"mallory@localhost/m\"";
        QCOMPARE(trace.matching(first).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(trace.matching("dropped 999 more " + kind).size(), 1, 10000);
        QVERIFY(trace.contains("the last from \"mallory@localhost/m\""));
        QCOMPARE(trace.matching("CXmppClientStream: dropped").size(), 2);
        QVERIFY(stream.isSessionEstablished());
    }

    // Each ends the connection cleanly: a log line, disconnected(), and a
    // stream that can connect again.
    void hostileInputEndsConnection_data()
    {
        QTest::addColumn<QJsonObject>("step");
        QTest::addColumn<QString>("logged");
        QTest::newRow("2 MiB stanza")
            << QJsonObject{{"big", QJsonObject{{"prefix", "<message from='bob@localhost/b'><body>"},
                                               {"repeat", "x"},
                                               {"count", 2 * 1024 * 1024},
                                               {"suffix", "</body></message>"}}}}
            << "larger than 1048576";
        QTest::newRow("10,000-deep nesting")
            << QJsonObject{{"big", QJsonObject{{"prefix", "<message>"}, {"repeat", "<a>"}, {"count", 10000}}}}
            << "nested deeper than 64";
        // Only the bound on what waits for its end can stop this one.
        QTest::newRow("a stanza that never ends")
            << QJsonObject{{"big", QJsonObject{{"prefix", "<message from='bob@localhost/b'><body>"},
                                               {"repeat", "x"},
                                               {"count", 16 * 1024 * 1024}}}}
            << "larger than 1048576";
        QTest::newRow("malformed stanza") << Peer::send("<message from='bob@localhost/b'><body>x</message>")
                                          << "malformed XML";
        QTest::newRow("a DTD inside the stream") << Peer::send("<!DOCTYPE x [<!ENTITY a 'aaaa'>]>")
                                                 << "closing the connection:";
        QTest::newRow("stream element twice") << Peer::send(Peer::header()) << "malformed XML";
    }
    void hostileInputEndsConnection()
    {
        QFETCH(QJsonObject, step);
        QFETCH(QString, logged);
        TraceCapture trace;
        RecordingStream stream;
        StreamSpies spies(&stream);
        const qint64 before = residentKiB();
        connectTo(stream, session({step}));
        QTRY_VERIFY_WITH_TIMEOUT(spies.disconnected.count() >= 1, 20000);
        QCOMPARE(trace.matching("closing the connection:").size(), 1);
        QVERIFY2(trace.contains(logged), qPrintable(trace.matching("closing the connection:").join('\n')));
        // What was read of the stanza is bounded, whatever the peer had
        // still to send.
        const qint64 grown = residentKiB() - before;
        QVERIFY2(grown < GrowthKiB, qPrintable(QStringLiteral("%1 KiB more").arg(grown)));
        QCOMPARE(spies.messages.count(), 0);
        QVERIFY(!stream.isConnected());
        QVERIFY(!stream.isSessionEstablished());
        QVERIFY(m_peer.waitFor("closed", 1, 10000));
        // A new connection starts from a clean slate.
        stream.connectToHost();
        QTRY_COMPARE_WITH_TIMEOUT(spies.rosters.count(), 2, 20000);
    }

    // Odd addresses never crash and never make anything else of a stanza;
    // with no service account configured nobody can push snapshots.
    void malformedAddressesAreHarmless_data()
    {
        QTest::addColumn<QString>("stanza");
        QTest::addColumn<QString>("serviceJid");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("snapshots");
        QTest::addColumn<int>("presences");
        const QString snapshot = QStringLiteral("<snapshot><user><uid>u1</uid></user><memo>m</memo></snapshot>");
        for (const char *from : {"@@", "a@", "@localhost/x", "x@/y", "/x", "", "bob@localhost/\xc3\xa4/\xe2\x80\x8b"}) {
            QTest::addRow("message from '%s'", from) << message("hi", QString::fromUtf8(from)) << QString() << 1 << 0 << 0;
            QTest::addRow("presence from '%s'", from)
                << QStringLiteral("<presence from='%1'><show>away</show></presence>").arg(QString::fromUtf8(from))
                << QString() << 0 << 0 << 1;
        }
        QTest::newRow("headline from the domain, no service account")
            << QStringLiteral("<message from='localhost' type='headline'>%1<body>b</body></message>").arg(snapshot)
            << QString() << 1 << 0 << 0;
        QTest::newRow("headline without from, no service account")
            << QStringLiteral("<message type='headline'>%1<body>b</body></message>").arg(snapshot) << QString() << 1
            << 0 << 0;
        QTest::newRow("headline from the domain, service account without @")
            << QStringLiteral("<message from='localhost' type='headline'>%1<body>b</body></message>").arg(snapshot)
            << "localhost" << 1 << 0 << 0;
        QTest::newRow("headline from the service account")
            << QStringLiteral("<message from='Service@localhost/push' type='headline'>%1</message>").arg(snapshot)
            << "service@localhost" << 0 << 1 << 0;
        QTest::newRow("chat from the service account")
            << message("b", "service@localhost/push") << "service@localhost" << 1 << 0 << 0;
    }
    void malformedAddressesAreHarmless()
    {
        QFETCH(QString, stanza);
        QFETCH(QString, serviceJid);
        QFETCH(int, messages);
        QFETCH(int, snapshots);
        QFETCH(int, presences);
        setServiceJid(serviceJid);
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, session({Peer::send(stanza), Peer::send(message("end"))}));
        QTRY_COMPARE_WITH_TIMEOUT(spies.messages.count(), messages + 1, 20000);
        QCOMPARE(spies.snapshots.count(), snapshots);
        QCOMPARE(spies.presences.count(), presences);
        QVERIFY(stream.isSessionEstablished());
        if (snapshots)
            QCOMPARE(spies.snapshots.at(0).at(0).value<CXmppSnapshot>().userData().value("uid"), QStringLiteral("u1"));
    }

    // A second connectToHost while an attempt runs or the session is up
    // only traces: no second connection, no timer ending the session later.
    void connectWhileConnectingOnlyTraces()
    {
        TraceCapture trace;
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, session({}));
        stream.connectToHost();
        QTRY_COMPARE_WITH_TIMEOUT(spies.connected.count(), 1, 20000);
        stream.connectToHost();
        QTRY_COMPARE_WITH_TIMEOUT(spies.rosters.count(), 1, 20000);
        stream.connectToHost();
        QCOMPARE(trace.matching("already connecting or connected").size(), 2);
        QVERIFY(trace.contains("is already connected?"));
        QCOMPARE(m_peer.count("connect"), 1);
        stream.setConnectionTimeout(300);
        QTest::qWait(800);
        QCOMPARE(spies.timeoutExpired.count(), 0);
        QCOMPARE(spies.disconnected.count(), 0);
    }

    void connectionTimer()
    {
        RecordingStream stream;
        QCOMPARE(stream.connectionTimeout(), 180000);
        // A listener whose queue is full: the connect never completes.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        QCOMPARE(::listen(listener, 0), 0);
        socklen_t size = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
        int fillers[3];
        for (int &filler : fillers) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        }
        QTest::qWait(200);

        StreamSpies spies(&stream);
        stream.setConnectionTimeout(500);
        stream.setConfiguration(CXmppConfiguration(QStringLiteral("alice"), QStringLiteral("secret"),
                                                   QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                                   QStringLiteral("r"), ntohs(address.sin_port)));
        QElapsedTimer clock;
        clock.start();
        stream.connectToHost();
        QTRY_COMPARE_WITH_TIMEOUT(spies.timeoutExpired.count(), 1, 10000);
        QVERIFY(clock.elapsed() >= 450);
        QVERIFY(!stream.isConnected());
        QCOMPARE(spies.connected.count(), 0);
        for (int filler : fillers)
            ::close(filler);
        ::close(listener);
    }

    // Without TCP keep-alive the pinger starts when the session is up,
    // starts again on each answer, and closes the connection when an
    // answer does not come.
    void pingerWatchesSessionWithoutKeepAlive()
    {
        const QString ping = QStringLiteral("<iq type=\"get\" id=[\"'](?P<id>[^\"']+)[\"'] to=\"localhost\" "
                                            "from=\"alice@localhost/res1\"><ping xmlns=\"urn:xmpp:ping\"/></iq>");
        RecordingStream stream;
        stream.keepAlive = false;
        StreamSpies spies(&stream);
        connect(&stream, &CXmppStream::connected, this, [&stream] {
            QVERIFY(stream.pinger());
            stream.pinger()->setInterval(300);
            stream.pinger()->setTimeout(1000);
        });
        connectTo(stream, session({Peer::expect(ping), Peer::send("<iq type='result' from='localhost' id='${id}'/>"),
                                   Peer::expect(ping),
                                   Peer::send("<iq type='result' from='mallory@localhost/m' id='${id}'/>")}));
        QTRY_COMPARE_WITH_TIMEOUT(spies.rosters.count(), 1, 20000);
        QVERIFY(m_peer.waitFor("done", 1, 10000));
        // The stranger's answer did not count: no third ping, the time-out
        // closes.
        QTRY_VERIFY_WITH_TIMEOUT(spies.disconnected.count() >= 1, 5000);
        QVERIFY(m_peer.waitFor("closed", 1, 5000));
        QCOMPARE(m_peer.received().count("urn:xmpp:ping"), 2);
    }

    void keepAliveMeansNoPinger()
    {
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, session({}));
        QTRY_COMPARE_WITH_TIMEOUT(spies.rosters.count(), 1, 20000);
        QVERIFY(!stream.pinger());
    }
};

QTEST_GUILESS_MAIN(StreamPeerTest)
#include "tst_streampeer.moc"
