#include <QtTest>
#include <QSharedPointer>

#include "support/tracecapture.h"
#include "xmpp/cxmppbasicauthiq.h"
#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmpperror.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmpprosteriq.h"
#include "xmpp/xmppnames.h"

using Packet = QSharedPointer<XmppStanza>;
Q_DECLARE_METATYPE(Packet)

namespace {
template <typename T>
Packet withId(T *stanza, const QString &id)
{
    stanza->setAttribute(XmppStanza::Id, id);
    return Packet(stanza);
}

const CXmppJid alice(QStringLiteral("alice@chat.example.com/TeamRoomClientOnbox"));
const CXmppJid bob(QStringLiteral("bob@chat.example.com/laptop"));
} // namespace

class WritersTest : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data()
    {
        QTest::addColumn<Packet>("packet");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("warning");

        QTest::newRow("default presence") << Packet(new CXmppPresence) << QByteArray("<presence><show></show></presence>")
                                          << QString();
        {
            // Addresses and id stay local: a presence is written bare.
            auto *p = new CXmppPresence(CXmppPresence::Away, QStringLiteral("lunch"));
            p->setFrom(alice);
            p->setAttribute(XmppStanza::To, bob.full());
            QTest::newRow("away with status, no priority")
                << Packet(p) << QByteArray("<presence><show>away</show><status>lunch</status></presence>") << QString();
        }
        {
            auto *p = new CXmppPresence(CXmppPresence::Away, QStringLiteral("lunch"));
            p->setPriority(5);
            QTest::newRow("away with priority")
                << Packet(p) << QByteArray("<presence><show>away</show><status>lunch</status><priority>5</priority></presence>")
                << QString();
        }
        QTest::newRow("free for chat") << Packet(new CXmppPresence(CXmppPresence::Available))
                                       << QByteArray("<presence><show>chat</show></presence>") << QString();
        QTest::newRow("do not disturb") << Packet(new CXmppPresence(CXmppPresence::Bussy))
                                        << QByteArray("<presence><show>dnd</show></presence>") << QString();
        QTest::newRow("extended away") << Packet(new CXmppPresence(CXmppPresence::NotAvailable, QStringLiteral("a < b")))
                                       << QByteArray("<presence><show>xa</show><status>a &lt; b</status></presence>")
                                       << QString();
        QTest::newRow("online") << Packet(new CXmppPresence(CXmppPresence::Online))
                                << QByteArray("<presence><show></show></presence>") << QString();

        QTest::newRow("chat message")
            << withId(new CXmppMessage(bob, alice, QStringLiteral("Hi & <bye> \"x\"")), QStringLiteral("m1"))
            << QByteArray("<message type=\"chat\" to=\"bob@chat.example.com/laptop\" "
                          "from=\"alice@chat.example.com/TeamRoomClientOnbox\" id=\"m1\">"
                          "<body>Hi &amp; &lt;bye&gt; &quot;x&quot;</body>"
                          "<active xmlns=\"http://jabber.org/protocol/chatstates\"/></message>")
            << QString();
        {
            auto *m = new CXmppMessage(bob, CXmppJid(), QString::fromUtf8("grüß"), QStringLiteral("t1"));
            m->setSubject(QStringLiteral("s"));
            m->setAttribute(XmppStanza::Lang, QStringLiteral("de"));
            QTest::newRow("subject, thread, language")
                << withId(m, QStringLiteral("m2"))
                << QByteArray("<message type=\"chat\" to=\"bob@chat.example.com/laptop\" from=\"@\" id=\"m2\">"
                              "<subject>s</subject><thread>t1</thread><body xml:lang=\"de\">gr\xc3\xbc\xc3\x9f</body>"
                              "<active xmlns=\"http://jabber.org/protocol/chatstates\"/></message>")
                << QString();
        }
        {
            auto *m = new CXmppMessage(bob);
            m->setType(CXmppMessage::Unknown);
            m->setAttribute(XmppStanza::From, QString());
            QTest::newRow("no type, no body")
                << withId(m, QStringLiteral("m3"))
                << QByteArray("<message to=\"bob@chat.example.com/laptop\" id=\"m3\">"
                              "<active xmlns=\"http://jabber.org/protocol/chatstates\"/></message>")
                << QString();
        }
        QTest::newRow("chat state gone")
            << withId(new CXmppChatState(alice, bob, CXmppChatState::Gone), QStringLiteral("c1"))
            << QByteArray("<message type=\"chat\" to=\"bob@chat.example.com/laptop\" "
                          "from=\"alice@chat.example.com/TeamRoomClientOnbox\" id=\"c1\">"
                          "<gone xmlns=\"http://jabber.org/protocol/chatstates\"/></message>")
            << QString();
        QTest::newRow("chat state composing")
            << withId(new CXmppChatState(alice, bob, CXmppChatState::Composing), QStringLiteral("c2"))
            << QByteArray("<message type=\"chat\" to=\"bob@chat.example.com/laptop\" "
                          "from=\"alice@chat.example.com/TeamRoomClientOnbox\" id=\"c2\">"
                          "<composing xmlns=\"http://jabber.org/protocol/chatstates\"/></message>")
            << QString();
        {
            auto *r = new CXmppRosterIq;
            r->setFrom(alice);
            CXmppRosterItem item;
            item.setJid(bob.bare());
            r->addItem(item); // items are never written
            QTest::newRow("roster request")
                << withId(r, QStringLiteral("r1"))
                << QByteArray("<iq type=\"get\" id=\"r1\" from=\"alice@chat.example.com/TeamRoomClientOnbox\">"
                              "<query xmlns=\"jabber:iq:roster\"/></iq>")
                << QString();
        }
        {
            auto *a = new CXmppBasicAuthIq;
            a->setUsername(QStringLiteral("alice"));
            QTest::newRow("auth get without to")
                << withId(a, QStringLiteral("a1"))
                << QByteArray("<iq type=\"get\" id=\"a1\"><query xmlns=\"jabber:iq:auth\"><username>alice</username>"
                              "</query></iq>")
                << QString();
        }
        {
            auto *a = new CXmppBasicAuthIq(CXmppJid(QStringLiteral("alice"), QStringLiteral("chat.example.com"),
                                                    QStringLiteral("TeamRoomClientOnbox")),
                                           QStringLiteral("p<w"));
            a->setType(CXmppIq::Set);
            QTest::newRow("auth set to the domain")
                << withId(a, QStringLiteral("a2"))
                << QByteArray("<iq type=\"set\" id=\"a2\" to=\"chat.example.com\"><query xmlns=\"jabber:iq:auth\">"
                              "<username>alice</username><password>p&lt;w</password>"
                              "<resource>TeamRoomClientOnbox</resource></query></iq>")
                << QString();
        }
        QTest::newRow("auth with nothing set")
            << withId(new CXmppBasicAuthIq, QStringLiteral("a3"))
            << QByteArray("<iq type=\"get\" id=\"a3\"><query xmlns=\"jabber:iq:auth\"/></iq>") << QString();
        {
            auto *iq = new CXmppIq(CXmppIq::Set);
            iq->addAttribute(QStringLiteral("xmlns"), QStringLiteral("jabber:client"));
            iq->addAttribute(QStringLiteral("a"), QStringLiteral("old"));
            iq->addAttribute(QStringLiteral("a"), QStringLiteral("1"));
            iq->setAttribute(XmppStanza::To, QStringLiteral("chat.example.com"));
            iq->setFrom(alice);
            iq->setAttribute(XmppStanza::Type, QStringLiteral("ignored"));
            iq->setAttribute(XmppStanza::Lang, QStringLiteral("ignored"));
            QTest::newRow("iq with two extra attributes")
                << withId(iq, QStringLiteral("i1"))
                << QByteArray("<iq type=\"set\" a=\"1\" xmlns=\"jabber:client\" id=\"i1\" to=\"chat.example.com\" "
                              "from=\"alice@chat.example.com/TeamRoomClientOnbox\"/>")
                << QString();
        }
        {
            auto *iq = new CXmppIq(CXmppIq::Result);
            iq->setAttribute(XmppStanza::Id, QString());
            QTest::newRow("iq without id") << Packet(iq) << QByteArray("<iq type=\"result\"/>") << QString();
        }
        {
            auto *e = new CXmppError(CXmppError::ItemNotFound, CXmppError::Cancel);
            e->setAttribute(XmppStanza::To, QStringLiteral("chat.example.com"));
            QTest::newRow("error always bad-request")
                << withId(e, QStringLiteral("e1"))
                << QByteArray("<iq type=\"error\" id=\"e1\" to=\"chat.example.com\"><error type=\"cancel\">"
                              "<bad-request xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>")
                << QString();
        }
        QTest::newRow("answer to a get")
            << withId(new CXmppError(CXmppError::BadRequest, CXmppError::Continue), QStringLiteral("e2"))
            << QByteArray("<iq type=\"error\" id=\"e2\"><error type=\"continue\">"
                          "<bad-request xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>")
            << QString();
        QTest::newRow("error without type")
            << withId(new CXmppError, QStringLiteral("e3"))
            << QByteArray("<iq type=\"error\" id=\"e3\"><error type=\"\">"
                          "<bad-request xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>")
            << QStringLiteral("CXmppError: we don't write in xml CXmppError::NoErrorType");
        QTest::newRow("error of unknown type")
            << withId(new CXmppError(CXmppError::Gone, CXmppError::UnknownType), QStringLiteral("e4"))
            << QByteArray("<iq type=\"error\" id=\"e4\"><error type=\"\">"
                          "<bad-request xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>")
            << QStringLiteral("CXmppError: we don't write in xml CXmppError::UnknownType");
    }

    void bytes()
    {
        QFETCH(Packet, packet);
        QFETCH(QByteArray, expected);
        QFETCH(QString, warning);

        TraceCapture trace;
        QCOMPARE(packet->toByteArray(), expected);
        QCOMPARE(trace.matching(QStringLiteral("we don't write")).value(0), warning);

        // write(QByteArray*) appends; write(QIODevice*) writes the same bytes.
        QByteArray data("head");
        packet->write(&data);
        QCOMPARE(data, "head" + expected);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        packet->write(&buffer);
        QCOMPARE(buffer.data(), expected);
    }

    // No caller can get the password into a trace line.
    void authTraceMasksPassword()
    {
        CXmppBasicAuthIq auth(CXmppJid(QStringLiteral("alice@chat.example.com/res")), QStringLiteral("Tr0ub4dor"));
        auth.setType(CXmppIq::Set);
        QVERIFY(auth.toByteArray().contains("<password>Tr0ub4dor</password>"));
        QVERIFY(auth.toTraceBytes().contains("<password>*********</password>"));
        QCOMPARE(auth.password(), QStringLiteral("Tr0ub4dor"));

        QString text;
        QDebug(&text) << static_cast<const CXmppIq &>(auth);
        QVERIFY2(!text.contains(QLatin1String("Tr0ub4dor")), qPrintable(text));
        QVERIFY(text.startsWith(QLatin1String("CXmppIq(<iq type=\"set\"")));
    }

    void debugPrinters()
    {
        QString text;
        CXmppPresence presence(CXmppPresence::Away);
        QDebug(&text) << presence;
        QCOMPARE(text, QStringLiteral("CXmppPresence(<presence><show>away</show></presence>) "));

        text.clear();
        QDebug(&text) << CXmppPresence::Bussy << CXmppPresence::Type(17) << CXmppMessage::Headline
                      << CXmppMessage::Type(-1) << CXmppChatState::Paused << CXmppIq::Result
                      << CXmppError::NotAceptable << CXmppError::Wait << CXmppError::Type(9);
        QCOMPARE(text, QStringLiteral("CXmppPresence::Bussy Unknown CXmppMessage::Headline Unknown "
                                      "CXmppChatState::Paused CXmppIq::Result CXmppError::NotAceptable "
                                      "CXmppError::Wait Unknown "));

        text.clear();
        CXmppMessage message;
        message.setAttribute(XmppStanza::Id, QStringLiteral("m"));
        QDebug(&text) << message;
        QCOMPARE(text, QStringLiteral("CXmppMessage(<message type=\"chat\" to=\"@\" from=\"@\" id=\"m\">"
                                      "<active xmlns=\"http://jabber.org/protocol/chatstates\"/></message>,false) "));

        text.clear();
        CXmppError error(CXmppError::ItemNotFound, CXmppError::Cancel, 404);
        error.setText(QStringLiteral("gone away"));
        QDebug(&text) << error << CXmppError::Condition(40);
        QCOMPARE(text, QStringLiteral("CXmppError( CXmppIq::Error CXmppError::ItemNotFound gone away 404 ) Unknown "));

        text.clear();
        CXmppRosterItem item;
        item.setName(QStringLiteral("Bob"));
        item.setJid(QStringLiteral("bob@d"));
        item.setGroups({QStringLiteral("Design team (acme)")});
        QDebug(&text) << item;
        QVERIFY2(text.startsWith(QLatin1String("CXmppRosterItem(")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("CXmppRosterItem::Unknown")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Design team (acme)")), qPrintable(text));

        text.clear();
        QDebug(&text) << CXmppJid(QStringLiteral("u@d/r"));
        QCOMPARE(text, QStringLiteral("CXmppJid(u@d/r) "));
    }

    void nameTable()
    {
        QCOMPARE(int(sizeof(XmppNames) / sizeof(XmppNames[0])), 27);
        QCOMPARE(xmppName(XmppStreamHeaderPattern), QStringLiteral("(<\\?xml.*\\?>)?\\s*<stream:stream.*>"));
        QVERIFY(QRegularExpression(xmppName(XmppStreamHeaderPattern))
                    .match(QStringLiteral("<?xml version='1.0'?><stream:stream from='d' id='1' version='1.0'>"))
                    .hasMatch());
        QCOMPARE(xmppName(XmppStreamClose), QStringLiteral("</stream:stream>"));
        QCOMPARE(QString::fromLatin1(XmppNames[16]), xmppName(XmppNsTls));
        QCOMPARE(xmppName(XmppNsCarbons), QStringLiteral("urn:xmpp:carbons:2"));
        QCOMPARE(xmppName(XmppNsChatStates), QStringLiteral("http://jabber.org/protocol/chatstates"));
        QCOMPARE(QString::fromLatin1(XmppNames[26]), QStringLiteral("ping"));
    }

    void chatStateNames()
    {
        QCOMPARE(CXmppChatState::stateName(CXmppChatState::Inactive), QStringLiteral("inactive"));
        QCOMPARE(CXmppChatState::stateFromName(QStringLiteral("paused")), CXmppChatState::Paused);
        QCOMPARE(CXmppChatState::stateFromName(QStringLiteral("typing")), CXmppChatState::Active);
    }
};

QTEST_GUILESS_MAIN(WritersTest)
#include "tst_writers.moc"
