#include <QtTest>

#include <QDomDocument>

#include "core/configv2.h"
#include "network/csessionidgetter.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"
#include "teamroom/capidataloader.h"
#include "teamroom/crostermodel_p.h"
#include "teamroom/crosterteamroom.h"

// The web-API loading of team rooms and activity records against the
// web-API stand-in, and the flattening of a record.
namespace {
const QString TeamRooms = QStringLiteral("/api/team/v1/teamrooms");

// What one loader emitted, in order.
struct Run
{
    QStringList signalsSeen;
    QList<CRosterTeamRoom> rooms;
    QList<int> zirkoErrors;

    void listen(CApiDataLoader *loader)
    {
        QObject::connect(loader, &CApiDataLoader::teamRoomIsLoaded, loader, [this](const CRosterTeamRoom &room) {
            signalsSeen << QStringLiteral("room ") + room.id();
            rooms << room;
        });
        QObject::connect(loader, &CApiDataLoader::finished, loader, [this] { signalsSeen << "finished"; });
        QObject::connect(loader, &CApiDataLoader::networkError, loader, [this] { signalsSeen << "networkError"; });
        QObject::connect(loader, &CApiDataLoader::timeoutExpired, loader, [this] { signalsSeen << "timeout"; });
        QObject::connect(loader, &CApiDataLoader::zirkoError, loader, [this](const CZirkoNetworkError &error) {
            signalsSeen << "zirkoError";
            zirkoErrors << error.code();
        });
    }
    bool ended() const
    {
        return !signalsSeen.isEmpty()
            && QStringList{"finished", "networkError", "timeout", "zirkoError"}.contains(signalsSeen.constLast());
    }
};
} // namespace

class ApiDataLoaderTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;

    // The paths the stand-in received since from, with their query.
    QStringList requested(int from = 0) const
    {
        QStringList paths;
        const QList<QJsonObject> requests = m_server.requests();
        for (int i = from; i < requests.size(); ++i)
            paths << requests.at(i).value("method").toString() + ' ' + requests.at(i).value("target").toString();
        return paths;
    }

    bool chooseList(const QString &name)
    {
        return m_server.setTeamRoomsList(name);
    }

    Run load(const QString &user = QStringLiteral("alice"), const QString &password = QStringLiteral("Secr3t pass"))
    {
        Run run;
        CApiDataLoader loader;
        run.listen(&loader);
        loader.loadApi(user, password);
        // A run that does not end shows in the caller's comparison.
        if (!QTest::qWaitFor([&] { return run.ended(); }, 30000))
            run.signalsSeen << "no end";
        return run;
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        m_server.serveAsMarketplace();
    }
    void init()
    {
        QVERIFY(m_server.clearRules());
        // Every run signs in anew.
        SessionId().save();
    }

    // Login, the list, then each room in list order, each after the answer
    // to the one before.
    void threeRooms()
    {
        QVERIFY(chooseList("three"));
        QVERIFY(m_server.addRule(QJsonObject{{"path", TeamRooms + "/r1.xml"}, {"delay_ms", 400},
                                             {"body", "<response><teamroom><snapshot><company_id>c1</company_id>"
                                                      "<user_id>u1</user_id></snapshot></teamroom></response>"},
                                             {"content_type", "text/xml"}}));
        const int before = m_server.requests().size();
        const Run run = load();
        QCOMPARE(run.signalsSeen, QStringList({"room r1", "room r2", "room r3", "finished"}));
        const QStringList paths = requested(before);
        QCOMPARE(paths.size(), 5);
        QCOMPARE(paths.at(0), QStringLiteral("POST /api/auth/v1/login"));
        QVERIFY2(paths.at(1).startsWith("GET " + TeamRooms + ".xml?session_id=sess-"), qPrintable(paths.at(1)));
        for (int i = 1; i <= 3; ++i)
            QVERIFY2(paths.at(1 + i).startsWith(QStringLiteral("GET %1/r%2.xml?session_id=sess-").arg(TeamRooms).arg(i))
                         && paths.at(1 + i).endsWith("&online=all"),
                     qPrintable(paths.at(1 + i)));
        // r2 was asked only after r1's answer, which took 400 ms.
        const QList<QJsonObject> requests = m_server.requests();
        QVERIFY(requests.at(before + 3).value("time").toDouble() - requests.at(before + 2).value("time").toDouble()
                >= 0.4);
        QCOMPARE(run.rooms.at(1).snapshots().size(), 2);
        QCOMPARE(run.rooms.at(1).snapshots().at(1).value("user_id"), QStringLiteral("u3"));
        QCOMPARE(run.rooms.at(2).snapshots().size(), 0);

    }

    void listCases_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("roomRequests");
        QTest::newRow("empty list: finished at once") << "empty" << QStringList{"finished"} << 0;
        QTest::newRow("a room listed twice: fetched once")
            << "duplicate" << QStringList{"room r1", "room r2", "finished"} << 2;
        QTest::newRow("404 on room 2: rooms 1 and 3")
            << "missing" << QStringList{"room r1", "room r3", "finished"} << 3;
    }
    void listCases()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        QFETCH(int, roomRequests);
        QVERIFY(chooseList(list));
        TraceCapture trace;
        const int before = m_server.requests().size();
        QCOMPARE(load().signalsSeen.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
        QCOMPARE(requested(before).filter(TeamRooms + '/').size(), roomRequests);
        if (list == QLatin1String("missing"))
            QVERIFY(trace.contains("answered with HTTP status 404"));
    }

    // The id goes in as one encoded path segment; the session id as a query
    // item.
    void oddRoomId()
    {
        QVERIFY(m_server.addRule(QJsonObject{
            {"path", TeamRooms + ".xml"},
            {"body", "<response><teamrooms><teamroom><id>a/b?c%2</id></teamroom></teamrooms></response>"},
            {"content_type", "text/xml"}}));
        const int before = m_server.requests().size();
        const Run run = load();
        QCOMPARE(run.signalsSeen.join(QLatin1Char(',')), QStringLiteral("finished"));
        const QStringList rooms = requested(before).filter(TeamRooms + '/');
        QCOMPARE(rooms.size(), 1);
        QVERIFY2(rooms.at(0).startsWith("GET " + TeamRooms + "/a%2Fb%3Fc%252.xml?session_id=sess-"),
                 qPrintable(rooms.at(0)));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("listRequests");
        QTest::newRow("S_AUTHERR: zirkoError, nothing more") << "nobody" << QJsonObject() << "zirkoError" << 0;
        QTest::newRow("500 on the list: networkError")
            << "alice" << QJsonObject{{"path", TeamRooms + ".xml"}, {"status", 500}, {"body", "oops"}}
            << "networkError" << 1;
    }
    void failures()
    {
        QFETCH(QString, user);
        QFETCH(QJsonObject, rule);
        QFETCH(QString, expected);
        QFETCH(int, listRequests);
        QVERIFY(chooseList("three"));
        if (!rule.isEmpty())
            QVERIFY(m_server.addRule(rule));
        const int before = m_server.requests().size();
        const Run run = load(user);
        QCOMPARE(run.signalsSeen.join(QLatin1Char(',')), expected);
        QTest::qWait(300);
        QCOMPARE(requested(before).filter(TeamRooms + ".xml").size(), listRequests);
        QCOMPARE(requested(before).filter(TeamRooms + '/').size(), 0);
    }

    // A record: nested elements give their whole text and their children's,
    // the later of two tags wins, empty texts are not kept.
    void flattening_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("plain") << "<snapshot><memo>m</memo><user_id>u</user_id></snapshot>"
                               << QVariantMap{{"memo", "m"}, {"user_id", "u"}};
        QTest::newRow("nested") << "<snapshot><user><uid>u</uid><name>N</name></user></snapshot>"
                                << QVariantMap{{"user", "uN"}, {"uid", "u"}, {"name", "N"}};
        QTest::newRow("repeated: the later wins") << "<snapshot><memo>a</memo><x><memo>b</memo></x></snapshot>"
                                                  << QVariantMap{{"memo", "b"}, {"x", "b"}};
        QTest::newRow("empty texts") << "<snapshot><memo/><status></status><tz>0</tz></snapshot>"
                                     << QVariantMap{{"tz", "0"}};
        QTest::newRow("empty after a value") << "<snapshot><memo>a</memo><memo/></snapshot>"
                                             << QVariantMap{{"memo", "a"}};
    }
    void flattening()
    {
        QFETCH(QString, xml);
        QFETCH(QVariantMap, expected);
        QDomDocument document;
        QVERIFY(document.setContent(xml));
        const CRosterSnapshot snapshot(document.documentElement());
        QVariantMap actual;
        for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it)
            actual.insert(it.key(), it.value());
        QCOMPARE(actual, expected);
    }

    // Room answers: records in order; one that does not parse keeps the
    // room as it was.
    void roomAnswer()
    {
        CRosterTeamRoom room;
        room.setId(QStringLiteral("r"));
        room.parseSnapshots("<r><teamroom><snapshot><a>1</a></snapshot><other/><snapshot><a>2</a></snapshot>"
                            "</teamroom></r>");
        QCOMPARE(room.snapshots().size(), 2);
        QCOMPARE(room.snapshots().at(1).value("a"), QStringLiteral("2"));
        TraceCapture trace;
        room.parseSnapshots("<r><teamroom>");
        QVERIFY(trace.contains("CRosterTeamRoom: xml parse error"));
        QCOMPARE(room.snapshots().size(), 2);
        room.parseSnapshots("<r><teamroom/></r>");
        QCOMPARE(room.snapshots().size(), 0);
    }

    void teamKey_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::newRow("name (key)") << "Design (acme)" << "acme";
        QTest::newRow("last parentheses") << "A (b) team (c1)" << "c1";
        QTest::newRow("no parentheses") << "Design" << "";
        QTest::newRow("only an opening one") << "Design (acme" << "";
        QTest::newRow("closing before opening") << "Design) (x" << "";
    }
    void teamKey()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QCOMPARE(CRosterModelPrivate::teamKeyFromGroup(group), key);
    }
};

QTEST_GUILESS_MAIN(ApiDataLoaderTest)
#include "tst_apidataloader.moc"
