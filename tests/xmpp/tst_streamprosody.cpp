#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/csslsocket.h"
#include "streamfixture.h"
#include "support/proxyserver.h"
#include "support/proxysettings.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/xmpppeers.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// The chat stream against Debian's prosody, with slixmpp clients as the
// other team members and the user's other device.
namespace {
const QString Password = QStringLiteral("p&<>\"x");
const QString Group = QStringLiteral("Design team (acme)");

void setServiceJid(const QString &jid)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Jabber"));
    settings.setValue(QStringLiteral("serviceJid"), jid);
}

int socketOption(int fd, int level, int option)
{
    int value = -1;
    socklen_t size = sizeof(value);
    return ::getsockopt(fd, level, option, &value, &size) == 0 ? value : -1;
}

// The index of the first line from 'from' on that contains every text.
int lineWith(const QStringList &lines, int from, const QStringList &texts)
{
    for (int i = from; i < lines.size(); ++i) {
        bool all = true;
        for (const QString &text : texts)
            all = all && lines.at(i).contains(text);
        if (all)
            return i;
    }
    return -1;
}
} // namespace

class StreamProsodyTest : public QObject
{
    Q_OBJECT
    ProsodyServer m_prosody;
    QTemporaryDir m_dir;

    CXmppConfiguration configuration(const ProsodyServer &server, const QString &resource = QStringLiteral("res1")) const
    {
        CXmppConfiguration configuration(QStringLiteral("alice"), Password, QStringLiteral("localhost"),
                                         server.domain(), resource, server.port());
        return configuration;
    }

    // Connects stream and waits for its roster.
    bool signIn(RecordingStream &stream, const ProsodyServer &server)
    {
        QSignalSpy rosters(&stream, SIGNAL(rosterReceived(CXmppRosterIq)));
        stream.setConfiguration(configuration(server));
        stream.setChatStatus(CXmppPresence(CXmppPresence::Available));
        stream.connectToHost();
        return rosters.wait(20000) || rosters.count() == 1;
    }

    static bool startServer(ProsodyServer &server, const QString &groups)
    {
        server.setGroups(groups);
        if (!server.start())
            return false;
        for (const auto &account : {std::make_pair("alice", Password), std::make_pair("bob", QStringLiteral("bobpw")),
                                    std::make_pair("service", QStringLiteral("servicepw"))}) {
            if (!server.addUser(QLatin1String(account.first), account.second))
                return false;
        }
        server.trustCa();
        return true;
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        const QString groups = m_dir.filePath(QStringLiteral("groups.txt"));
        QFile file(groups);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[" + Group + "]\nalice@localhost\nbob@localhost\n").toUtf8());
        file.close();
        QVERIFY2(startServer(m_prosody, groups), qPrintable(m_prosody.errorString()));
    }
    void init()
    {
        setServiceJid(QString());
        ProxySettings::reset();
    }

    void signInInOrder()
    {
        TraceCapture all;
        RecordingStream stream;
        QSignalSpy rosters(&stream, SIGNAL(rosterReceived(CXmppRosterIq)));
        QVERIFY(signIn(stream, m_prosody));
        QVERIFY(stream.isSessionEstablished());

        QStringList traffic;
        for (const QString &line : all.lines()) {
            if (line.startsWith(QLatin1String("XMPP: ")))
                traffic << line;
        }
        const QList<QStringList> expected{
            {"Client:", "<stream:stream to='localhost'"},
            {"Client:", "<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>"},
            {"Server:", "<proceed"},
            {"Client:", "<stream:stream to='localhost'"},
            {"Client:", "<iq type=\"get\"", "jabber:iq:auth", "<username>alice</username>"},
            {"Client:", "<iq type=\"set\"", "jabber:iq:auth", "<resource>res1</resource>"},
            {"Client:", "http://jabber.org/protocol/disco#info"},
            {"Client:", "<enable xmlns=\"urn:xmpp:carbons:2\"/>"},
            {"Client:", "jabber:iq:roster"},
            {"Client:", "<presence"},
        };
        int at = 0;
        for (const QStringList &texts : expected) {
            const int found = lineWith(traffic, at, texts);
            QVERIFY2(found >= 0, qPrintable(texts.join(QLatin1Char(' ')) + QStringLiteral(" after line %1").arg(at)));
            at = found + 1;
        }

        // The roster carries the groups file's group.
        const CXmppRosterIq roster = rosters.at(0).at(0).value<CXmppRosterIq>();
        QCOMPARE(roster.items().size(), 1);
        QCOMPARE(roster.items().at(0).jid(), QStringLiteral("bob@localhost"));
        QCOMPARE(roster.items().at(0).groups(), QStringList{Group});

        // The password went to the server, yet no trace line shows it.
        const QString text = all.lines().join(QLatin1Char('\n'));
        for (const QString &form : {Password, QStringLiteral("p&amp;&lt;&gt;&quot;x"), QStringLiteral("p&amp;&lt;&gt;\"x")})
            QVERIFY2(!text.contains(form), qPrintable(form));
        QVERIFY(lineWith(traffic, 0, {"<password>******</password>"}) >= 0);

        // TCP keep-alive as the Jabber group sets it.
        const int fd = int(stream.socket()->socketDescriptor());
        QCOMPARE(socketOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 5);
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPCNT), 2);
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), 10);
    }

    // The user's other device sends: this client gets a carbon copy.
    void carbonOfSecondResource()
    {
        RecordingStream stream;
        StreamSpies spies(&stream);
        QVERIFY(signIn(stream, m_prosody));
        XmppContact bob;
        QVERIFY2(bob.start(QStringLiteral("bob@localhost/desk"), QStringLiteral("bobpw"), m_prosody.port()),
                 qPrintable(bob.errorString()));
        XmppContact phone;
        QVERIFY2(phone.start(QStringLiteral("alice@localhost/phone"), Password, m_prosody.port()),
                 qPrintable(phone.errorString()));
        QVERIFY(phone.sendMessage(QStringLiteral("bob@localhost/desk"), QStringLiteral("from my phone")));
        QTRY_COMPARE_WITH_TIMEOUT(spies.messages.count(), 1, 20000);
        const CXmppMessage copy = spies.messages.at(0).at(0).value<CXmppMessage>();
        QVERIFY(copy.isCarbon());
        QCOMPARE(copy.body(), QStringLiteral("from my phone"));
        QCOMPARE(copy.to().bare(), QStringLiteral("bob@localhost"));
        QCOMPARE(copy.from().full(), QStringLiteral("alice@localhost/phone"));
    }

    // A contact wraps words of somebody else in a "received" carbon: it is
    // read as the contact's own plain message.
    void forgedCarbonIsPlainMessage()
    {
        RecordingStream stream;
        StreamSpies spies(&stream);
        QVERIFY(signIn(stream, m_prosody));
        XmppContact bob;
        QVERIFY2(bob.start(QStringLiteral("bob@localhost/desk"), QStringLiteral("bobpw"), m_prosody.port()),
                 qPrintable(bob.errorString()));
        QVERIFY(bob.sendRaw(QStringLiteral(
            "<message to='alice@localhost/res1' type='chat'>"
            "<received xmlns='urn:xmpp:carbons:2'><forwarded xmlns='urn:xmpp:forward:0'>"
            "<message xmlns='jabber:client' from='carol@localhost/x' to='alice@localhost' type='chat'>"
            "<body>forged words</body></message></forwarded></received><body>outer</body></message>")));
        QTRY_COMPARE_WITH_TIMEOUT(spies.messages.count(), 1, 20000);
        const CXmppMessage message = spies.messages.at(0).at(0).value<CXmppMessage>();
        QVERIFY(!message.isCarbon());
        QCOMPARE(message.from().full(), QStringLiteral("bob@localhost/desk"));
        QCOMPARE(message.body(), QStringLiteral("outer"));
    }

    // Without carbons on the server the roster request follows discovery.
    void withoutCarbonsRosterFollowsDisco()
    {
        ProsodyServer plain;
        plain.setWithout({QStringLiteral("carbons")});
        QVERIFY2(startServer(plain, QString()), qPrintable(plain.errorString()));
        TraceCapture traffic([](const QString &line) { return line.startsWith(QLatin1String("XMPP: ")); });
        RecordingStream stream;
        QVERIFY(signIn(stream, plain));
        const QStringList lines = traffic.lines();
        const int disco = lineWith(lines, 0, {"Client:", "disco#info"});
        const int answer = lineWith(lines, disco + 1, {"Server:", "disco#info"});
        const int roster = lineWith(lines, answer + 1, {"Client:", "jabber:iq:roster"});
        QVERIFY(disco >= 0 && answer > disco && roster > answer);
        QCOMPARE(lineWith(lines, 0, {"urn:xmpp:carbons:2\"/>"}), -1);
        QVERIFY(!lines.join(QString()).contains(QLatin1String("<enable")));
    }

    void snapshotsOnlyFromServiceAccount_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("service account") << "service@localhost/push" << "servicepw" << true;
        QTest::newRow("a contact") << "bob@localhost/desk" << "bobpw" << false;
    }
    void snapshotsOnlyFromServiceAccount()
    {
        QFETCH(QString, sender);
        QFETCH(QString, password);
        QFETCH(bool, snapshot);
        setServiceJid(QStringLiteral("service@localhost"));
        RecordingStream stream;
        StreamSpies spies(&stream);
        QVERIFY(signIn(stream, m_prosody));
        XmppContact peer;
        QVERIFY2(peer.start(sender, password, m_prosody.port()), qPrintable(peer.errorString()));
        QVERIFY(peer.sendRaw(QStringLiteral("<message to='alice@localhost/res1' type='headline'><snapshot><user>"
                                            "<uid>bob</uid><name>Bob</name></user><memo>drawing</memo></snapshot>"
                                            "<body>news</body></message>")));
        QTRY_COMPARE_WITH_TIMEOUT(spies.snapshots.count() + spies.messages.count(), 1, 20000);
        QTest::qWait(300);
        QCOMPARE(spies.snapshots.count(), snapshot ? 1 : 0);
        QCOMPARE(spies.messages.count(), snapshot ? 0 : 1);
        if (snapshot) {
            const CXmppSnapshot pushed = spies.snapshots.at(0).at(0).value<CXmppSnapshot>();
            QCOMPARE(pushed.userData().value(QStringLiteral("name")), QStringLiteral("Bob"));
            QCOMPARE(pushed.data().value(QStringLiteral("memo")), QStringLiteral("drawing"));
        } else {
            QCOMPARE(spies.messages.at(0).at(0).value<CXmppMessage>().body(), QStringLiteral("news"));
        }
    }

    void throughProxy_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("tinyproxy (HTTP CONNECT)") << int(ProxyServer::Tinyproxy);
        QTest::newRow("dante (SOCKS 5)") << int(ProxyServer::Dante);
    }
    void throughProxy()
    {
        QFETCH(int, kind);
        ProxyServer proxy{ProxyServer::Kind(kind)};
        const QString socksPassword = QStringLiteral("socks-Pw7");
        if (kind == ProxyServer::Dante)
            proxy.setAccount(QStringLiteral("zirkochat%1").arg(::getpid()), socksPassword);
        QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
        if (kind == ProxyServer::Dante) {
            ProxySettings::socks(proxy.port(), proxy.user(), socksPassword).store();
        } else {
            ProxySettings::chatHttp(proxy.port()).store();
        }
        RecordingStream stream;
        QVERIFY(signIn(stream, m_prosody));
        QVERIFY(stream.socket()->descriptor() >= 0);
        if (kind == ProxyServer::Dante) {
            QVERIFY(proxy.waitForLog(QStringLiteral("username%%1@").arg(proxy.user())));
            QVERIFY(proxy.waitForLog(QStringLiteral(".%1").arg(m_prosody.port())));
        } else {
            QVERIFY(proxy.waitForLog(QStringLiteral("CONNECT localhost:%1").arg(m_prosody.port())));
        }
    }
};

QTEST_GUILESS_MAIN(StreamProsodyTest)
#include "tst_streamprosody.moc"
