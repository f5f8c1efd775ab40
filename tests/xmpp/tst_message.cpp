#include <QtTest>

#include "stanzaxml.h"
#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmppsnapshot.h"

namespace {
const QString own = QStringLiteral("alice@chat.example.com");

// A carbon wrapper around a message from bob to alice's other client.
QString carbon(const QString &outerAttributes, const QString &wrapper = QStringLiteral("received"),
               const QString &carbonsNs = QStringLiteral("urn:xmpp:carbons:2"),
               const QString &forwardNs = QStringLiteral("urn:xmpp:forward:0"))
{
    return QStringLiteral("<message xmlns='jabber:client' %1 to='alice@chat.example.com/TeamRoomClientOnbox' type='normal'>"
                          "<%2 xmlns='%3'><forwarded xmlns='%4'>"
                          "<delay xmlns='urn:xmpp:delay' stamp='2013-05-01T09:00:00Z'/>"
                          "<message xmlns='jabber:client' from='bob@chat.example.com/laptop' "
                          "to='alice@chat.example.com/phone' type='chat'>"
                          "<thread>t7</thread><body>inner</body></message>"
                          "</forwarded></%2></message>")
        .arg(outerAttributes, wrapper, carbonsNs, forwardNs);
}
} // namespace

class MessageTest : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("ownJid");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("thread");
        QTest::addColumn<bool>("carbon");
        QTest::addColumn<bool>("delayed");

        const QString plain = QStringLiteral("<message xmlns='jabber:client' from='bob@chat.example.com/laptop' "
                                             "to='alice@chat.example.com/x' %1>%2</message>");
        const QString bob = QStringLiteral("bob@chat.example.com/laptop");
        const QString alice = QStringLiteral("alice@chat.example.com/x");
        const struct
        {
            const char *word;
            CXmppMessage::Type type;
        } words[] = {{"chat", CXmppMessage::Chat},         {"error", CXmppMessage::Error},
                     {"groupchat", CXmppMessage::GroupChat}, {"headline", CXmppMessage::Headline},
                     {"normal", CXmppMessage::Normal},     {"CHAT", CXmppMessage::Unknown},
                     {"", CXmppMessage::Unknown}};
        for (const auto &w : words) {
            QTest::newRow(qPrintable(QStringLiteral("type '%1'").arg(w.word)))
                << plain.arg(QStringLiteral("type='%1'").arg(w.word), QStringLiteral("<body>hi</body>")) << own
                << int(w.type) << bob << alice << "hi" << "" << false << false;
        }
        QTest::newRow("no type") << plain.arg(QString(), QStringLiteral("<body>hi</body>")) << own
                                 << int(CXmppMessage::Unknown) << bob << alice << "hi" << "" << false << false;
        QTest::newRow("two bodies") << plain.arg("type='chat'", "<body>one</body><thread>t</thread><body>two</body>")
                                    << own << int(CXmppMessage::Chat) << bob << alice << "two" << "t" << false << false;
        QTest::newRow("subject is not read")
            << plain.arg("type='chat'", "<subject>s</subject><body>b</body>") << own << int(CXmppMessage::Chat) << bob
            << alice << "b" << "" << false << false;
        QTest::newRow("delay") << plain.arg("type='chat'", "<body>b</body><delay xmlns='urn:xmpp:delay' "
                                                           "stamp='2013-05-01T10:00:00Z'/>")
                               << own << int(CXmppMessage::Chat) << bob << alice << "b" << "" << false << true;
        QTest::newRow("x delay is not read")
            << plain.arg("type='chat'", "<body>b</body><x xmlns='jabber:x:delay' stamp='20130501T10:00:00'/>") << own
            << int(CXmppMessage::Chat) << bob << alice << "b" << "" << false << false;
        QTest::newRow("from the server domain")
            << "<message from='chat.example.com' to='alice@chat.example.com'><body>notice</body></message>" << own
            << int(CXmppMessage::Unknown) << "@" << "alice@chat.example.com" << "notice" << "" << false << false;
        QTest::newRow("no addresses") << "<message type='chat'><body>b</body></message>" << own
                                      << int(CXmppMessage::Chat) << "@" << "@" << "b" << "" << false << false;

        // Carbons: only the user's own account may hand over copies.
        QTest::newRow("carbon from own bare address")
            << carbon("from='alice@chat.example.com'") << own << int(CXmppMessage::Chat) << bob
            << "alice@chat.example.com/phone" << "inner" << "t7" << true << false;
        QTest::newRow("carbon from own address in other case")
            << carbon("from='Alice@Chat.Example.com'") << own << int(CXmppMessage::Chat) << bob
            << "alice@chat.example.com/phone" << "inner" << "t7" << true << false;
        QTest::newRow("sent carbon") << carbon("from='alice@chat.example.com'", "sent") << own
                                     << int(CXmppMessage::Chat) << bob << "alice@chat.example.com/phone" << "inner"
                                     << "t7" << true << false;
        QTest::newRow("carbon without from") << carbon(QString()) << own << int(CXmppMessage::Chat) << bob
                                             << "alice@chat.example.com/phone" << "inner" << "t7" << true << false;
        QTest::newRow("carbon without from, own address unknown")
            << carbon(QString()) << "" << int(CXmppMessage::Chat) << bob << "alice@chat.example.com/phone" << "inner"
            << "t7" << true << false;
        QTest::newRow("carbon from a contact")
            << carbon("from='mallory@chat.example.com/evil'") << own << int(CXmppMessage::Normal)
            << "mallory@chat.example.com/evil" << "alice@chat.example.com/TeamRoomClientOnbox" << "" << "" << false
            << false;
        QTest::newRow("carbon from own full address")
            << carbon("from='alice@chat.example.com/other'") << own << int(CXmppMessage::Normal)
            << "alice@chat.example.com/other" << "alice@chat.example.com/TeamRoomClientOnbox" << "" << "" << false
            << false;
        QTest::newRow("carbon from the server domain")
            << carbon("from='chat.example.com'") << own << int(CXmppMessage::Normal) << "@"
            << "alice@chat.example.com/TeamRoomClientOnbox" << "" << "" << false << false;
        QTest::newRow("carbon from own address, own address unknown")
            << carbon("from='alice@chat.example.com'") << "" << int(CXmppMessage::Normal) << "alice@chat.example.com"
            << "alice@chat.example.com/TeamRoomClientOnbox" << "" << "" << false << false;
        QTest::newRow("carbons namespace 1")
            << carbon("from='alice@chat.example.com'", "received", "urn:xmpp:carbons:1") << own
            << int(CXmppMessage::Normal) << "alice@chat.example.com" << "alice@chat.example.com/TeamRoomClientOnbox"
            << "" << "" << false << false;
        QTest::newRow("carbon without namespace")
            << "<message from='alice@chat.example.com'><received><forwarded><message from='bob@chat.example.com/laptop'>"
               "<body>inner</body></message></forwarded></received></message>"
            << own << int(CXmppMessage::Unknown) << "alice@chat.example.com" << "@" << "" << "" << false << false;
        QTest::newRow("forwarded in another namespace")
            << carbon("from='alice@chat.example.com'", "received", "urn:xmpp:carbons:2", "urn:xmpp:forward:1") << own
            << int(CXmppMessage::Normal) << "alice@chat.example.com" << "alice@chat.example.com/TeamRoomClientOnbox"
            << "" << "" << false << false;
        QTest::newRow("sent without forwarded")
            << "<message xmlns='jabber:client' from='alice@chat.example.com' to='alice@chat.example.com/r' type='chat'>"
               "<sent xmlns='urn:xmpp:carbons:2'/><body>outer</body></message>"
            << own << int(CXmppMessage::Chat) << "alice@chat.example.com" << "alice@chat.example.com/r" << "" << ""
            << false << false;
        QTest::newRow("forwarded without message")
            << "<message xmlns='jabber:client' from='alice@chat.example.com' to='alice@chat.example.com/r' type='chat'>"
               "<received xmlns='urn:xmpp:carbons:2'><forwarded xmlns='urn:xmpp:forward:0'/></received>"
               "<body>outer</body></message>"
            << own << int(CXmppMessage::Chat) << "alice@chat.example.com" << "alice@chat.example.com/r" << "" << ""
            << true << false;
        QTest::newRow("wrapper not the first child")
            << "<message xmlns='jabber:client' from='alice@chat.example.com' type='chat'><body>outer</body>"
               "<received xmlns='urn:xmpp:carbons:2'><forwarded xmlns='urn:xmpp:forward:0'>"
               "<message from='bob@chat.example.com/laptop'><body>inner</body></message></forwarded></received></message>"
            << own << int(CXmppMessage::Chat) << "alice@chat.example.com" << "@" << "outer" << "" << false << false;
    }

    void read()
    {
        QFETCH(QString, xml);
        QFETCH(QString, ownJid);
        QFETCH(int, type);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, body);
        QFETCH(QString, thread);
        QFETCH(bool, carbon);
        QFETCH(bool, delayed);

        const QDomDocument document = stanzaDocument(xml);
        QVERIFY(CXmppMessage::isMessage(document.documentElement()));
        CXmppMessage message;
        QVERIFY(message.parse(document.documentElement(), CXmppJid(ownJid)));
        QCOMPARE(int(message.type()), type);
        QCOMPARE(message.attribute(XmppStanza::From), from);
        QCOMPARE(message.attribute(XmppStanza::To), to);
        QCOMPARE(message.body(), body);
        QCOMPARE(message.thread(), thread);
        QCOMPARE(message.isCarbon(), carbon);
        QCOMPARE(message.subject(), QString());
        QCOMPARE(message.isDelayed(), delayed);
        if (delayed)
            QCOMPARE(message.stamp(), QDateTime(QDate(2013, 5, 1), QTime(10, 0), Qt::UTC));

        // Without an own address only carbons that carry no "from" unwrap.
        if (ownJid.isEmpty()) {
            CXmppMessage viaBase;
            XmppStanza &base = viaBase;
            QVERIFY(base.parse(document.documentElement()));
            QCOMPARE(viaBase.isCarbon(), carbon);
            QCOMPARE(viaBase.body(), body);
        }
    }

    void untypedMessageWritesNoType()
    {
        CXmppMessage message;
        QVERIFY(message.parse(stanzaDocument(QStringLiteral("<message from='bob@d/r'><body>b</body></message>"))
                                  .documentElement()));
        QVERIFY(!message.toByteArray().contains("type="));
        QCOMPARE(message.from().full(), QStringLiteral("bob@d/r"));
        QCOMPARE(message.to().full(), QStringLiteral("@"));
    }

    void wrongElement()
    {
        CXmppMessage message(CXmppJid(), CXmppJid(), QStringLiteral("kept"));
        QVERIFY(!message.parse(stanzaDocument(QStringLiteral("<presence><body>b</body></presence>")).documentElement()));
        QVERIFY(!message.parse(QDomElement()));
        QCOMPARE(message.body(), QStringLiteral("kept"));
        CXmppChatState state;
        QVERIFY(!state.parse(stanzaDocument(QStringLiteral("<iq/>")).documentElement()));
    }

    void chatState_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<int>("state");
        const QString cs = QStringLiteral(" xmlns='http://jabber.org/protocol/chatstates'");
        QTest::newRow("composing") << "<composing" + cs + "/>" << int(CXmppChatState::Composing);
        QTest::newRow("active") << "<active" + cs + "/>" << int(CXmppChatState::Active);
        QTest::newRow("paused") << "<paused" + cs + "/>" << int(CXmppChatState::Paused);
        QTest::newRow("inactive") << "<inactive" + cs + "/>" << int(CXmppChatState::Inactive);
        QTest::newRow("gone") << "<gone" + cs + "/>" << int(CXmppChatState::Gone);
        QTest::newRow("composing in another namespace") << "<composing xmlns='urn:example'/>"
                                                        << int(CXmppChatState::Inactive);
        QTest::newRow("composing without namespace")
            << "<composing xmlns=''/>" << int(CXmppChatState::Inactive);
        QTest::newRow("no chat state") << "<body>b</body>" << int(CXmppChatState::Inactive);
        QTest::newRow("paused before active") << "<paused" + cs + "/><active" + cs + "/>" << int(CXmppChatState::Active);
        QTest::newRow("gone before composing") << "<gone" + cs + "/><composing" + cs + "/>"
                                               << int(CXmppChatState::Composing);
        QTest::newRow("second composing in the namespace")
            << "<composing xmlns='urn:example'/><composing" + cs + "/>" << int(CXmppChatState::Composing);
        QTest::newRow("prefixed composing")
            << "<cs:composing xmlns:cs='http://jabber.org/protocol/chatstates'/>" << int(CXmppChatState::Composing);
        QTest::newRow("nested is not direct") << "<x xmlns='urn:example'><gone" + cs + "/></x>"
                                              << int(CXmppChatState::Inactive);
    }

    void chatState()
    {
        QFETCH(QString, children);
        QFETCH(int, state);
        const QDomDocument document = stanzaDocument(
            "<message xmlns='jabber:client' from='bob@chat.example.com/laptop' to='alice@chat.example.com/r' "
            "type='chat'>" + children + "</message>");
        CXmppChatState chatState(CXmppJid(), CXmppJid(), CXmppChatState::Gone);
        QVERIFY(chatState.parse(document.documentElement()));
        QCOMPARE(int(chatState.state()), state);
        QCOMPARE(chatState.from().full(), QStringLiteral("bob@chat.example.com/laptop"));
        QCOMPARE(chatState.to().full(), QStringLiteral("alice@chat.example.com/r"));
    }

    void constructors()
    {
        const CXmppJid a(QStringLiteral("a@d/1")), b(QStringLiteral("b@d/2"));
        const CXmppMessage message(a, b, QStringLiteral("body"), QStringLiteral("thread"));
        QCOMPARE(message.to().full(), a.full());
        QCOMPARE(message.from().full(), b.full());
        QCOMPARE(message.type(), CXmppMessage::Chat);
        QVERIFY(!message.isCarbon());
        const CXmppChatState state(a, b, CXmppChatState::Paused);
        QCOMPARE(state.from().full(), a.full());
        QCOMPARE(state.to().full(), b.full());
        QCOMPARE(state.body(), QString());
        QCOMPARE(state.type(), CXmppMessage::Chat);
    }

    void snapshot_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QVariantMap>("userData");

        QTest::newRow("no user") << "<snapshot><company_id>12</company_id><user_id>alice</user_id><memo/></snapshot>"
                                 << QVariantMap{{"company_id", "12"}, {"user_id", "alice"}} << QVariantMap();
        QTest::newRow("user") << "<snapshot><user_id>alice</user_id><user><name>Alice</name><portrait/></user>"
                                 "<user><name>second</name></user></snapshot>"
                              << QVariantMap{{"user_id", "alice"}, {"user", "second"}}
                              << QVariantMap{{"name", "Alice"}, {"portrait", ""}};
        QTest::newRow("later tag wins") << "<snapshot><a>1</a><a>2</a><a></a></snapshot>" << QVariantMap{{"a", "2"}}
                                        << QVariantMap();
        QTest::newRow("user texts run together") << "<snapshot><user><a>x</a><b>y</b></user></snapshot>"
                                                 << QVariantMap{{"user", "xy"}} << QVariantMap{{"a", "x"}, {"b", "y"}};
        QTest::newRow("not a snapshot") << "<activity><user_id>alice</user_id></activity>" << QVariantMap()
                                        << QVariantMap();
    }

    void snapshot()
    {
        QFETCH(QString, xml);
        QFETCH(QVariantMap, data);
        QFETCH(QVariantMap, userData);
        const CXmppSnapshot snapshot(stanzaDocument(xml).documentElement());
        QVariantMap gotData, gotUser;
        for (auto it = snapshot.data().cbegin(); it != snapshot.data().cend(); ++it)
            gotData.insert(it.key(), it.value());
        const QMap<QString, QString> user = snapshot.userData();
        for (auto it = user.cbegin(); it != user.cend(); ++it)
            gotUser.insert(it.key(), it.value());
        QCOMPARE(gotData, data);
        QCOMPARE(gotUser, userData);
        QCOMPARE(snapshot.isEmpty(), data.isEmpty() && userData.isEmpty());
        QVERIFY(CXmppSnapshot().isEmpty());
    }

    void hostileFrom_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("stored");
        QTest::newRow("@@") << "@@" << "@";
        QTest::newRow("a@b@c") << "a@b@c" << "a@b@c";
        QTest::newRow("/") << "/" << "@";
        QTest::newRow("@/") << "@/" << "@";
        QTest::newRow("64 KiB") << QString(65536, QLatin1Char('@')) << "@";
        QTest::newRow("64 KiB address") << "u@" + QString(65536, QLatin1Char('d')) + "/r"
                                        << "u@" + QString(65536, QLatin1Char('d')) + "/r";
    }

    // Whatever a peer puts in "from", every reader copes.
    void hostileFrom()
    {
        QFETCH(QString, from);
        QFETCH(QString, stored);
        QDomDocument document;
        QDomElement message = document.createElement(QStringLiteral("message"));
        message.setAttribute(QStringLiteral("from"), from);
        message.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
        document.appendChild(message);
        QDomElement body = document.createElement(QStringLiteral("body"));
        body.appendChild(document.createTextNode(QStringLiteral("b")));
        message.appendChild(body);
        document = stanzaDocument(document.toString(-1));

        CXmppMessage received;
        QVERIFY(received.parse(document.documentElement(), CXmppJid(own)));
        QCOMPARE(received.attribute(XmppStanza::From), stored);
        QCOMPARE(received.from().full(), stored);
        QVERIFY(!received.toByteArray().isEmpty());

        CXmppChatState state;
        QVERIFY(state.parse(document.documentElement()));
        QCOMPARE(state.attribute(XmppStanza::From), stored);

        document.documentElement().setTagName(QStringLiteral("presence"));
        CXmppPresence presence;
        QVERIFY(presence.parse(document.documentElement()));
        QCOMPARE(presence.attribute(XmppStanza::From), from);
        QCOMPARE(presence.from().full(), stored);
    }
};

QTEST_GUILESS_MAIN(MessageTest)
#include "tst_message.moc"
