#include <QtTest>

#include "stanzaxml.h"
#include "support/tracecapture.h"
#include "xmpp/cxmpppresence.h"

class PresenceTest : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("delayed");
        QTest::addColumn<QString>("warning");

        const QString ns = QStringLiteral(" xmlns='jabber:client'");
        QTest::newRow("no children") << "<presence from='bob@d/r'" + ns + "/>" << int(CXmppPresence::Online) << ""
                                     << -129 << true << false << "";
        QTest::newRow("unavailable") << "<presence type='unavailable'" + ns + "/>" << int(CXmppPresence::Offline)
                                     << "" << -129 << false << false << "";
        QTest::newRow("unavailable with away")
            << "<presence type='unavailable'" + ns + "><show>away</show></presence>" << int(CXmppPresence::Away)
            << "" << -129 << false << false << "";
        QTest::newRow("subscribe") << "<presence type='subscribe'" + ns + "/>" << int(CXmppPresence::Online) << ""
                                   << -129 << true << false << "";
        QTest::newRow("away") << "<presence" + ns + "><show>away</show><status>lunch</status></presence>"
                              << int(CXmppPresence::Away) << "lunch" << -129 << true << false << "";
        QTest::newRow("chat") << "<presence" + ns + "><show>chat</show></presence>" << int(CXmppPresence::Available)
                              << "" << -129 << true << false << "";
        QTest::newRow("dnd") << "<presence" + ns + "><show>dnd</show></presence>" << int(CXmppPresence::Bussy) << ""
                             << -129 << true << false << "";
        QTest::newRow("xa") << "<presence" + ns + "><show>xa</show></presence>" << int(CXmppPresence::NotAvailable)
                            << "" << -129 << true << false << "";
        QTest::newRow("DND in capitals") << "<presence" + ns + "><show>DND</show></presence>"
                                         << int(CXmppPresence::Online) << "" << -129 << true << false << "";
        QTest::newRow("busy") << "<presence" + ns + "><show>busy</show></presence>" << int(CXmppPresence::Online)
                              << "" << -129 << true << false << "";
        QTest::newRow("empty show") << "<presence" + ns + "><show/></presence>" << int(CXmppPresence::Online) << ""
                                    << -129 << true << false << "";
        QTest::newRow("priority 5") << "<presence" + ns + "><priority>5</priority></presence>"
                                    << int(CXmppPresence::Online) << "" << 5 << true << false << "";
        QTest::newRow("priority 200") << "<presence" + ns + "><priority>200</priority></presence>"
                                      << int(CXmppPresence::Online) << "" << 0 << true << false
                                      << "CXmppPresence: 200 priority is bad,setup default priority (0)";
        QTest::newRow("priority -129") << "<presence" + ns + "><priority>-129</priority></presence>"
                                       << int(CXmppPresence::Online) << "" << -129 << true << false << "";
        QTest::newRow("priority -130") << "<presence" + ns + "><priority>-130</priority></presence>"
                                       << int(CXmppPresence::Online) << "" << 0 << true << false
                                       << "CXmppPresence: -130 priority is bad,setup default priority (0)";
        QTest::newRow("empty priority") << "<presence" + ns + "><priority></priority></presence>"
                                        << int(CXmppPresence::Online) << "" << -129 << true << false << "";
        QTest::newRow("priority not a number") << "<presence" + ns + "><priority>high</priority></presence>"
                                               << int(CXmppPresence::Online) << "" << 0 << true << false << "";
        QTest::newRow("delay first")
            << "<presence" + ns + "><delay xmlns='urn:xmpp:delay' stamp='2013-05-01T10:00:00Z'/><show>xa</show></presence>"
            << int(CXmppPresence::NotAvailable) << "" << -129 << true << true << "";
        QTest::newRow("delay after show")
            << "<presence" + ns + "><show>xa</show><delay xmlns='urn:xmpp:delay' stamp='2013-05-01T10:00:00Z'/></presence>"
            << int(CXmppPresence::NotAvailable) << "" << -129 << true << true << "";
        QTest::newRow("delay after another child")
            << "<presence" + ns + "><c xmlns='http://jabber.org/protocol/caps'/>"
               "<delay xmlns='urn:xmpp:delay' stamp='2013-05-01T10:00:00Z'/></presence>"
            << int(CXmppPresence::Online) << "" << -129 << true << false << "";
    }

    void read()
    {
        QFETCH(QString, xml);
        QFETCH(int, type);
        QFETCH(QString, status);
        QFETCH(int, priority);
        QFETCH(bool, online);
        QFETCH(bool, delayed);
        QFETCH(QString, warning);

        TraceCapture trace;
        const QDomDocument document = stanzaDocument(xml);
        QVERIFY(CXmppPresence::isPresence(document.documentElement()));
        CXmppPresence presence;
        QVERIFY(presence.parse(document.documentElement()));
        QCOMPARE(int(presence.type()), type);
        QCOMPARE(presence.status(), status);
        QCOMPARE(presence.priority(), priority);
        QCOMPARE(presence.isOnline(), online);
        QCOMPARE(presence.isDelayed(), delayed);
        if (delayed)
            QCOMPARE(presence.stamp(), QDateTime(QDate(2013, 5, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(trace.matching(QStringLiteral("priority is bad")).value(0), warning);
        QCOMPARE(presence.attribute(XmppStanza::Type), document.documentElement().attribute(QStringLiteral("type")));
    }

    void addresses()
    {
        CXmppPresence presence;
        QVERIFY(presence.parse(stanzaDocument(QStringLiteral(
            "<presence from='bob@chat.example.com/laptop' to='alice@chat.example.com'/>")).documentElement()));
        QCOMPARE(presence.attribute(XmppStanza::From), QStringLiteral("bob@chat.example.com/laptop"));
        QCOMPARE(presence.from().bare(), QStringLiteral("bob@chat.example.com"));
        QCOMPARE(presence.attribute(XmppStanza::To), QStringLiteral("alice@chat.example.com"));
    }

    void wrongElement()
    {
        CXmppPresence presence(CXmppPresence::Away, QStringLiteral("kept"));
        QVERIFY(!CXmppPresence::isPresence(stanzaDocument(QStringLiteral("<message/>")).documentElement()));
        QVERIFY(!presence.parse(stanzaDocument(QStringLiteral("<message from='x@y'/>")).documentElement()));
        QVERIFY(!presence.parse(QDomElement()));
        QCOMPARE(presence.type(), CXmppPresence::Away);
        QCOMPARE(presence.status(), QStringLiteral("kept"));
        QCOMPARE(presence.attribute(XmppStanza::From), QString());
    }

    void setPriority_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("warns");
        QTest::newRow("-129") << -129 << -129 << false;
        QTest::newRow("-128") << -128 << -128 << false;
        QTest::newRow("127") << 127 << 127 << false;
        QTest::newRow("128") << 128 << 0 << true;
        QTest::newRow("-130") << -130 << 0 << true;
    }

    void setPriority()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        QFETCH(bool, warns);
        TraceCapture trace;
        CXmppPresence presence;
        presence.setPriority(value);
        QCOMPARE(presence.priority(), stored);
        QCOMPARE(trace.contains(QStringLiteral("CXmppPresence: %1 priority is bad,setup default priority (0)").arg(value)),
                 warns);
    }

    void isOnline()
    {
        CXmppPresence presence(CXmppPresence::Offline);
        QVERIFY(!presence.isOnline());
        presence.setType(CXmppPresence::Bussy);
        QVERIFY(presence.isOnline());
        presence.setAttribute(XmppStanza::Type, QStringLiteral("unavailable"));
        QVERIFY(!presence.isOnline());
        presence.setAttribute(XmppStanza::Type, QStringLiteral("Unavailable"));
        QVERIFY(presence.isOnline());
    }

    void toVariant()
    {
        CXmppPresence presence(CXmppPresence::Away, QStringLiteral("lunch"));
        const QVariant variant = presence.toVariant();
        QCOMPARE(variant.userType(), QMetaType::type("CXmppPresence"));
        QCOMPARE(variant.value<CXmppPresence>().status(), QStringLiteral("lunch"));
        QCOMPARE(variant.value<CXmppPresence>().attribute(XmppStanza::Id), presence.attribute(XmppStanza::Id));
    }
};

QTEST_GUILESS_MAIN(PresenceTest)
#include "tst_presence.moc"
