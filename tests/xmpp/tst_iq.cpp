#include <QtTest>

#include "stanzaxml.h"
#include "xmpp/cxmpperror.h"
#include "xmpp/cxmpprosteriq.h"

namespace {
CXmppRosterItem item(const QString &jid, const QString &name, const QStringList &groups,
                     CXmppRosterItem::Subscription subscription)
{
    CXmppRosterItem result;
    result.setJid(jid);
    result.setName(name);
    result.setGroups(groups);
    result.setSubscription(subscription);
    return result;
}
} // namespace

using Items = QList<CXmppRosterItem>;

class IqTest : public QObject
{
    Q_OBJECT

private slots:
    void iqType_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("type");
        QTest::newRow("result") << "<iq type='result'/>" << int(CXmppIq::Result);
        QTest::newRow("get") << "<iq type='get'/>" << int(CXmppIq::Get);
        QTest::newRow("set") << "<iq type='set'/>" << int(CXmppIq::Set);
        QTest::newRow("error") << "<iq type='error'/>" << int(CXmppIq::Error);
        QTest::newRow("RESULT") << "<iq type='RESULT'/>" << int(CXmppIq::Error);
        QTest::newRow("no type") << "<iq/>" << int(CXmppIq::Error);
    }

    void iqType()
    {
        QFETCH(QString, xml);
        QFETCH(int, type);
        const QDomElement element = stanzaDocument(xml).documentElement();
        QVERIFY(CXmppIq::isIq(element));
        QCOMPARE(int(CXmppIq::iqType(element)), type);
        QVERIFY(!CXmppIq::isIq(stanzaDocument(QStringLiteral("<message/>")).documentElement()));
        CXmppIq iq;
        QVERIFY(!iq.parse(element));
    }

    void roster_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Items>("items");

        const QString head = QStringLiteral("<query xmlns='jabber:iq:roster'>");
        QTest::newRow("subscription words")
            << head + "<item jid='a@d' subscription='none'/><item jid='b@d' subscription='to'/>"
                      "<item jid='c@d' subscription='from' name='C'/><item jid='d@d' subscription='both'/>"
                      "<item jid='e@d' subscription='remove'/><item jid='f@d' subscription='Both'/><item jid='g@d'/>"
                      "</query>"
            << Items{item("a@d", "", {}, CXmppRosterItem::None),   item("b@d", "", {}, CXmppRosterItem::To),
                     item("c@d", "C", {}, CXmppRosterItem::From),  item("d@d", "", {}, CXmppRosterItem::Both),
                     item("e@d", "", {}, CXmppRosterItem::Unknown), item("f@d", "", {}, CXmppRosterItem::Unknown),
                     item("g@d", "", {}, CXmppRosterItem::Unknown)};
        QTest::newRow("duplicates once")
            << head + "<item jid='a@d' name='A' subscription='both'><group>x</group></item>"
                      "<item jid='a@d' name='A' subscription='both'><group>x</group></item></query>"
            << Items{item("a@d", "A", {"x"}, CXmppRosterItem::Both)};
        QTest::newRow("group order matters")
            << head + "<item jid='a@d'><group>x</group><group>y</group></item>"
                      "<item jid='a@d'><group>y</group><group>x</group></item></query>"
            << Items{item("a@d", "", {"x", "y"}, CXmppRosterItem::Unknown),
                     item("a@d", "", {"y", "x"}, CXmppRosterItem::Unknown)};
        QTest::newRow("groups")
            << head + "<item jid='a@d' subscription='both'><group>Design team (acme)</group><group/>"
                      "<group>Design team (acme)</group><group>design team (acme)</group><other>o</other></item></query>"
            << Items{item("a@d", "", {"Design team (acme)", "design team (acme)"}, CXmppRosterItem::Both)};
        QTest::newRow("elements after the first item are items")
            << head + "<junk jid='j@d'/><item jid='a@d'/><contact jid='b@d' subscription='to'/></query>"
            << Items{item("a@d", "", {}, CXmppRosterItem::Unknown), item("b@d", "", {}, CXmppRosterItem::To)};
        QTest::newRow("no items") << head + "</query>" << Items();
        QTest::newRow("empty item") << head + "<item/></query>" << Items{CXmppRosterItem()};
    }

    void roster()
    {
        QFETCH(QString, query);
        QFETCH(Items, items);
        CXmppRosterIq roster;
        roster.addItem(item("old@d", "", {}, CXmppRosterItem::Both));
        roster.parseItems(stanzaDocument(query).documentElement());
        QCOMPARE(roster.items(), items);
        // A second result replaces the first.
        roster.parseItems(stanzaDocument(query).documentElement());
        QCOMPARE(roster.items(), items);
    }

    void rosterWithoutQuery()
    {
        CXmppRosterIq roster;
        roster.addItem(item("old@d", "", {}, CXmppRosterItem::Both));
        roster.parseItems(QDomElement());
        QVERIFY(roster.items().isEmpty());
    }

    void rosterItemValue()
    {
        CXmppRosterItem empty;
        QVERIFY(empty.isEmpty());
        QCOMPARE(empty.subscription(), CXmppRosterItem::Unknown);
        CXmppRosterItem a = item("a@d", "A", {"x"}, CXmppRosterItem::To);
        QVERIFY(!a.isEmpty());
        CXmppRosterItem b;
        b = a;
        QVERIFY(a == b);
        b.setName("B");
        QVERIFY(a != b);
        CXmppRosterIq roster;
        roster.addItem(a);
        roster.addItem(CXmppRosterItem(a));
        QCOMPARE(roster.items().size(), 1);
        roster.clearItems();
        QVERIFY(roster.items().isEmpty());
    }

    // A very long roster is read in reasonable work: no scan per entry.
    void longRoster()
    {
        QString query = QStringLiteral("<query xmlns='jabber:iq:roster'>");
        for (int i = 0; i < 20000; ++i)
            query += QStringLiteral("<item jid='u%1@d' subscription='both'/><item jid='u%1@d' subscription='both'/>").arg(i);
        query += QStringLiteral("</query>");
        CXmppRosterIq roster;
        roster.parseItems(stanzaDocument(query).documentElement());
        QCOMPARE(roster.items().size(), 20000);
        QCOMPARE(roster.items().at(19999).jid(), QStringLiteral("u19999@d"));
    }

    void error_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("condition");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");

        const QString stanzas = QStringLiteral(" xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'");
        QTest::newRow("condition and text")
            << "<iq type='error' id='x'><error type='cancel'><item-not-found" + stanzas + "/><text" + stanzas
                   + ">No such user</text></error></iq>"
            << true << int(CXmppError::ItemNotFound) << int(CXmppError::Cancel) << "No such user" << -1;
        QTest::newRow("no known condition")
            << "<iq type='error'><error type='wait'><hamster/></error></iq>" << true
            << int(CXmppError::UndefinedCondition) << int(CXmppError::Wait) << "" << -1;
        QTest::newRow("later condition wins")
            << "<iq type='error'><error type='auth'><forbidden/><not-authorized/></error></iq>" << true
            << int(CXmppError::NotAuthorized) << int(CXmppError::Auth) << "" << -1;
        QTest::newRow("code without type") << "<iq type='error'><error code='404'/></iq>" << true
                                           << int(CXmppError::UndefinedCondition) << int(CXmppError::UnknownType)
                                           << "" << 404;
        QTest::newRow("code not a number") << "<iq type='error'><error code='x' type='modify'><conflict/></error></iq>"
                                           << true << int(CXmppError::Conflict) << int(CXmppError::Modify) << "" << 0;
        QTest::newRow("continue, unexpected request")
            << "<iq><error type='continue'><unexpected-request/></error></iq>" << true
            << int(CXmppError::UnecxpectedRequest) << int(CXmppError::Continue) << "" << -1;
        QTest::newRow("not acceptable") << "<iq><error type='Cancel'><not-acceptable/></error></iq>" << true
                                        << int(CXmppError::NotAceptable) << int(CXmppError::UnknownType) << "" << -1;
        QTest::newRow("error after another child")
            << "<iq><query/><error type='cancel'><service-unavailable/></error></iq>" << true
            << int(CXmppError::ServiceUnavailable) << int(CXmppError::Cancel) << "" << -1;
        QTest::newRow("no error child") << "<iq type='error' id='x'><query/></iq>" << false << int(CXmppError::NoError)
                                        << int(CXmppError::NoErrorType) << "" << -1;
    }

    void error()
    {
        QFETCH(QString, xml);
        QFETCH(bool, read);
        QFETCH(int, condition);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, code);

        CXmppError error;
        QVERIFY(!error.isError());
        QCOMPARE(error.type(), CXmppIq::Error);
        QCOMPARE(error.parse(stanzaDocument(xml).documentElement()), read);
        QCOMPARE(int(error.condition()), condition);
        QCOMPARE(int(error.errorType()), type);
        QCOMPARE(error.text(), text);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.isError(), read);
        // The iq's own addresses are not read into the error.
        QCOMPARE(error.attribute(XmppStanza::From), QString());
    }
};

QTEST_GUILESS_MAIN(IqTest)
#include "tst_iq.moc"
