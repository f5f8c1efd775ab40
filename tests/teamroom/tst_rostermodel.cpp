#include <QtTest>

#include "core/cbiasedtime.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "core/userapidataevent.h"
#include "core/userinformationevent.h"
#include "core/zirko.h"
#include "core/zirkoeventmanager.h"
#include "network/sessionid.h"
#include "support/picturehost.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"
#include "support/xmpppeers.h"
#include "teamroom/capidataloader.h"
#include "teamroom/crostermodel.h"
#include "teamroom/modelitem.h"
#include "xmpp/cdroppedstanzas.h"
#include "xmpp/cxmppclient.h"

// The roster model: the tree from the chat roster (prosody and a scripted
// server), presences, the web API's records (the stand-in), service-account
// pushes and the pictures.
namespace {
using Peer = ScriptedXmppPeer;
const QString AlicePassword = QStringLiteral("Secr3t pass");

QString item(const QString &jid, const QString &name, const QStringList &groups)
{
    QString xml = QStringLiteral("<item jid='%1' name='%2' subscription='both'>").arg(jid, name);
    for (const QString &group : groups)
        xml += QStringLiteral("<group>%1</group>").arg(group);
    return xml + QStringLiteral("</item>");
}

// The names of the rows: "team" or "team/member".
QStringList rows(const QAbstractItemModel &model)
{
    QStringList names;
    for (int t = 0; t < model.rowCount(); ++t) {
        const QModelIndex team = model.index(t, 0);
        names << team.data().toString();
        for (int u = 0; u < model.rowCount(team); ++u)
            names << team.data().toString() + '/' + model.index(u, 0, team).data().toString();
    }
    return names;
}

QModelIndex rowOf(const QAbstractItemModel &model, const QString &teamId, const QString &userId)
{
    for (int t = 0; t < model.rowCount(); ++t) {
        const QModelIndex team = model.index(t, 0);
        if (team.data(CRosterModel::TeamIdRole).toString() != teamId)
            continue;
        for (int u = 0; u < model.rowCount(team); ++u) {
            const QModelIndex row = model.index(u, 0, team);
            if (row.data(CRosterModel::UserIdRole).toString() == userId)
                return row;
        }
    }
    return QModelIndex();
}

CXmppPresence presence(const QString &resource, CXmppPresence::Type type, int priority)
{
    CXmppPresence p(type);
    p.setFrom(CXmppJid(QStringLiteral("bob@localhost/") + resource));
    p.setPriority(priority);
    return p;
}

class BusSpy : public QObject
{
public:
    BusSpy()
    {
        ZirkoEventManager::instance()->registerReceiver(this, {ZirkoEvent::UserApiData, ZirkoEvent::UserInformation});
    }
    QList<QMap<QString, QString>> apiData;
    QStringList names;
    QStringList activityTeams;
    int portraits = 0;

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == ZirkoEvent::UserApiData) {
            auto *e = static_cast<UserApiDataEvent *>(event);
            apiData << QMap<QString, QString>{{"company_id", e->companyId()}, {"timezone", e->timezone()}};
        } else if (int(event->type()) == ZirkoEvent::UserInformation) {
            auto *e = static_cast<UserInformationEvent *>(event);
            if (!e->firstName().isEmpty())
                names << e->firstName() + ' ' + e->lastName();
            if (!e->portrait().isNull())
                ++portraits;
            if (!e->activityImage().isNull())
                activityTeams << e->teamId();
        }
    }
};
} // namespace

class RosterModelTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;

    static CXmppConfiguration configuration(quint16 port, const QString &password = AlicePassword)
    {
        return CXmppConfiguration(QStringLiteral("alice"), password, QStringLiteral("localhost"),
                                  QStringLiteral("localhost"), QStringLiteral("res1"), port);
    }

    // A client signed in to a scripted server whose roster holds items; more
    // steps follow the handshake.
    static void signIn(Peer &peer, CXmppClient &client, CRosterModel &model, const QString &items,
                       const QJsonArray &more = {})
    {
        QJsonArray steps = Peer::handshake(items);
        for (const QJsonValue &step : more)
            steps.append(step);
        QVERIFY2(peer.start(steps), qPrintable(peer.errorString()));
        peer.trustCa();
        model.setCredentials(QStringLiteral("alice"), AlicePassword);
        model.setXmppClient(&client);
        client.setConfiguration(configuration(peer.port()));
        client.connectToHost();
    }

    int pictureRequests() const
    {
        int n = 0;
        for (const QJsonObject &request : m_server.requests())
            n += request.value("path").toString().startsWith("/pictures/");
        return n;
    }

    // The most picture requests the stand-in held at once, among the
    // requests from index from on.
    int mostPicturesOpen(int from) const
    {
        int most = 0;
        const QList<QJsonObject> requests = m_server.requests();
        for (int i = from; i < requests.size(); ++i)
            most = qMax(most, requests.at(i).value("open_pictures").toInt());
        return most;
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        TestSupport::storeSetting(QStringLiteral("UserSettings/userId"), QStringLiteral("alice"));
        TestSupport::storeSetting(QStringLiteral("Jabber/domain"), QStringLiteral("localhost"));
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        m_server.serveAsMarketplace();
    }
    void init()
    {
        QVERIFY(m_server.clearRules());
        QVERIFY(m_server.setTeamRoomsList(QStringLiteral("empty")));
        TestSupport::storeSetting(QStringLiteral("TeamRoom/maxConnectionsCount"), 6);
        SessionId().save();
    }

    // Teams by the key in the last parentheses, compared without case and
    // named after the first group met; members under every team of theirs.
    void tree_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("empty");
        QTest::newRow("two teams") << item("bob@localhost", "Bob", {"Alpha (a1)", "Beta (b2)"})
                                   << QStringList{"Alpha (a1)", "Alpha (a1)/Bob", "Beta (b2)", "Beta (b2)/Bob"}
                                   << false;
        QTest::newRow("keys without case")
            << item("bob@localhost", "Bob", {"Alpha (A1)"}) + item("carol@localhost", "Carol", {"alpha (a1)"})
            << QStringList{"Alpha (A1)", "Alpha (A1)/Bob", "Alpha (A1)/Carol"} << false;
        QTest::newRow("items without groups") << item("bob@localhost", "Bob", {}) << QStringList{} << false;
        QTest::newRow("empty roster") << QString() << QStringList{} << true;
    }
    void tree()
    {
        QFETCH(QString, items);
        QFETCH(QStringList, expected);
        QFETCH(bool, empty);
        Peer peer;
        CXmppClient client;
        CRosterModel model;
        QSignalSpy emptiness(&model, &CRosterModel::rosterIsEmpty);
        QSignalSpy loaded(&model, &CRosterModel::rosterLoaded);
        QSignalSpy connected(&model, &CRosterModel::xmppClientConnected);
        signIn(peer, client, model, items);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(emptiness.count(), 1);
        QCOMPARE(emptiness.at(0).at(0).toBool(), empty);
        QCOMPARE(connected.at(0).at(0).toBool(), true);
        QCOMPARE(rows(model), expected);
        if (!expected.isEmpty()) {
            const QModelIndex team = model.index(0, 0);
            QCOMPARE(team.data(CRosterModel::TypeRole).toInt(), 1);
            QCOMPARE(team.data(CRosterModel::StatusRole).toInt(), int(Zirko::Offline));
            QCOMPARE(team.data(CRosterModel::AvatarRole).value<QImage>(), resourceImage("default_avatar.png"));
            QCOMPARE(model.index(0, 0, team).data(CRosterModel::TypeRole).toInt(), 0);
        }
    }

    // One member under two teams: one presence changes both rows.
    void presenceUpdatesEveryRow()
    {
        QTemporaryDir dir;
        const QString groups = dir.filePath("groups.txt");
        QFile file(groups);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Alpha (a1)]\nalice@localhost\nbob@localhost\n[Beta (b2)]\nalice@localhost\nbob@localhost\n");
        file.close();
        ProsodyServer prosody;
        prosody.setGroups(groups);
        QVERIFY2(prosody.start(), qPrintable(prosody.errorString()));
        QVERIFY2(prosody.addUser("alice", AlicePassword), qPrintable(prosody.errorString()));
        QVERIFY2(prosody.addUser("bob", "bobpw"), qPrintable(prosody.errorString()));
        prosody.trustCa();

        CXmppClient client;
        CRosterModel model;
        QSignalSpy loaded(&model, &CRosterModel::rosterLoaded);
        model.setCredentials("alice", AlicePassword);
        model.setXmppClient(&client);
        client.setConfiguration(configuration(prosody.port()));
        client.setChatStatus(CXmppPresence(CXmppPresence::Available));
        client.connectToHost();
        QVERIFY(loaded.wait(20000));
        QCOMPARE(rows(model).size(), 4);
        QTest::qWait(500);

        QSignalSpy changed(&model, &CRosterModel::dataChanged);
        QSignalSpy sorting(&model, &CRosterModel::invalidateSorting);
        XmppContact bob;
        QVERIFY2(bob.start("bob@localhost/desk", "bobpw", prosody.port()), qPrintable(bob.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 20000);
        QCOMPARE(sorting.count(), 2);
        for (const QString &team : {"a1", "b2"}) {
            const QModelIndex row = rowOf(model, team, "bob");
            QCOMPARE(row.data(CRosterModel::StatusRole).toInt(), int(Zirko::Available));
            QCOMPARE(row.data(CRosterModel::ResourcesRole).toStringList(), QStringList{"desk"});
        }
    }

    // A flood of presences from somebody outside the roster changes nothing
    // and leaves few lines: the first sender at once, then the count of each
    // interval (one on a quick machine; a slow one reads the flood over
    // several). The user's own other devices are no strangers.
    void presenceFloodFromStranger()
    {
        TraceCapture trace;
        Peer peer;
        CXmppClient client;
        CRosterModel model;
        model.droppedStanzas()->setInterval(1000);
        QSignalSpy loaded(&model, &CRosterModel::rosterLoaded);
        signIn(peer, client, model, item("bob@localhost", "Bob", {"Alpha (a1)"}),
               {QJsonObject{{"sleep", 500}},
                Peer::send("<presence from='alice@localhost/phone'><show>away</show></presence>"),
                QJsonObject{{"big", QJsonObject{{"repeat", "<presence from='mallory@localhost/m'><show>chat</show>"
                                                           "</presence>"},
                                                {"count", 10000}}}},
                Peer::send("<presence from='bob@localhost/desk'><show>dnd</show></presence>")});
        QVERIFY(loaded.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(rowOf(model, "a1", "bob").data(CRosterModel::StatusRole).toInt(), int(Zirko::Busy),
                                  30000);
        QCOMPARE(rows(model), (QStringList{"Alpha (a1)", "Alpha (a1)/Bob"}));
        QCOMPARE(trace.matching("CRosterModel: dropped presences from strangers, from \"mallory@localhost/m\"").size(),
                 1);
        // Every dropped presence is counted once, whatever the intervals.
        const auto countedLater = [&] {
            int counted = 0;
            static const QRegularExpression count(QStringLiteral("dropped (\\d+) more presences from strangers"));
            for (const QString &line : trace.matching(QStringLiteral("more presences from strangers")))
                counted += count.match(line).captured(1).toInt();
            return counted;
        };
        QTRY_COMPARE_WITH_TIMEOUT(countedLater(), 9999, 10000);
        QCOMPARE(trace.matching("CRosterModel: dropped").size(),
                 1 + trace.matching("more presences from strangers").size());
        QVERIFY(!trace.contains("alice@localhost/phone\""));
    }

    // The combined status of a member's resources.
    void statusTable_data()
    {
        QTest::addColumn<QList<CXmppPresence>>("presences");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("resources");
        QTest::newRow("Away + Busy, equal priority: Away")
            << QList<CXmppPresence>{presence("a", CXmppPresence::Away, 0), presence("b", CXmppPresence::Bussy, 0)}
            << int(Zirko::Away) << QStringList{"a", "b"};
        QTest::newRow("one resource Online: Available")
            << QList<CXmppPresence>{presence("a", CXmppPresence::Away, 0), presence("b", CXmppPresence::Online, 0)}
            << int(Zirko::Available) << QStringList{"a", "b"};
        QTest::newRow("priority 5 Away beside 0 Available: Away")
            << QList<CXmppPresence>{presence("a", CXmppPresence::Away, 5), presence("b", CXmppPresence::Available, 0)}
            << int(Zirko::Away) << QStringList{"a", "b"};
        QTest::newRow("Busy beats NotAvailable")
            << QList<CXmppPresence>{presence("a", CXmppPresence::NotAvailable, 1), presence("b", CXmppPresence::Bussy, 1)}
            << int(Zirko::Busy) << QStringList{"a", "b"};
        QTest::newRow("unavailable: Offline, no resources")
            << QList<CXmppPresence>{presence("a", CXmppPresence::Available, 0), presence("a", CXmppPresence::Offline, 0)}
            << int(Zirko::Offline) << QStringList{};
    }
    void statusTable()
    {
        QFETCH(QList<CXmppPresence>, presences);
        QFETCH(int, status);
        QFETCH(QStringList, resources);
        ModelItem item;
        for (const CXmppPresence &p : presences)
            item.setPresence(p);
        QCOMPARE(item.data(CRosterModel::StatusRole).toInt(), status);
        QCOMPARE(item.data(CRosterModel::ResourcesRole).toStringList(), resources);
    }

    void roles()
    {
        ModelItem item;
        QVERIFY(item.data(CRosterModel::LocalTimeRole).toDateTime().isNull());
        item.setTimezoneOffset("3600");
        const QDateTime expected = CBiasedTime::currentDateTimeUtc().addSecs(3600);
        const QDateTime local = item.data(CRosterModel::LocalTimeRole).toDateTime();
        QVERIFY(qAbs(local.secsTo(expected)) <= 2);
        item.setTimezoneOffset(QString());
        QVERIFY(!item.data(CRosterModel::LocalTimeRole).toDateTime().isNull());

        QCOMPARE(item.data(CRosterModel::MemoRole).toString(), QStringLiteral("<no memo>"));
        item.setMemo("Bug 1234: crash on start");
        QCOMPARE(item.data(CRosterModel::TaskNumberRole).toString(), QStringLiteral("1234"));
        item.setMemo("lunch");
        QCOMPARE(item.data(CRosterModel::TaskNumberRole).toString(), QStringLiteral("1234"));
        item.setMemo(QString());
        QCOMPARE(item.data(CRosterModel::MemoRole).toString(), QStringLiteral("<no memo>"));
        QVERIFY(!item.data(Qt::UserRole + 100).isValid());
    }

    // Only the collapsed and notification flags are written from outside,
    // and setData says false.
    void setDataStoresTwoRoles()
    {
        Peer peer;
        CXmppClient client;
        CRosterModel model;
        QSignalSpy loaded(&model, &CRosterModel::rosterLoaded);
        signIn(peer, client, model, item("bob@localhost", "Bob", {"Alpha (a1)"}));
        QVERIFY(loaded.wait(20000));
        const QModelIndex team = model.index(0, 0);
        const QModelIndex bob = model.index(0, 0, team);
        QSignalSpy changed(&model, &CRosterModel::dataChanged);
        QVERIFY(!model.setData(bob, 1, CRosterModel::CollapsedRole));
        QVERIFY(!model.setData(bob, true, CRosterModel::NotificationRole));
        QVERIFY(!model.setData(bob, "x", Qt::DisplayRole));
        QVERIFY(!model.setData(team, 1, CRosterModel::CollapsedRole));
        QCOMPARE(bob.data(CRosterModel::CollapsedRole).toInt(), 1);
        QCOMPARE(bob.data(CRosterModel::NotificationRole).toBool(), true);
        QCOMPARE(bob.data().toString(), QStringLiteral("Bob"));
        QCOMPARE(team.data(CRosterModel::CollapsedRole).toInt(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.indexOfJid("bob@localhost"), bob);
        // Only the whole bare address finds the row.
        for (const char *other : {"bob@local", "bo@localhost", "bob@localhost/desk", "Bob@localhost", ""})
            QVERIFY2(!model.indexOfJid(QLatin1String(other)).isValid(), other);
        QCOMPARE(model.indexOfUserId("bob"), bob);
    }

    // The web API's records fill the rows of their team; pictures are
    // fetched at most maxConnectionsCount at a time, only over http(s), and
    // portraits land in the cache under safe ids only.
    void recordsAndPictures_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("limit");
        QTest::newRow("maxConnectionsCount 0 means 6") << 0 << 6;
        QTest::newRow("maxConnectionsCount 2") << 2 << 2;
    }
    void recordsAndPictures()
    {
        QFETCH(int, setting);
        QFETCH(int, limit);
        TestSupport::storeSetting(QStringLiteral("TeamRoom/maxConnectionsCount"), setting);
        QVERIFY(m_server.setTeamRoomsList(QStringLiteral("roster")));
        const QString cache = CZirko::location(CZirko::RosterPixmapsLocation);
        QDir(cache).removeRecursively();
        QDir().mkpath(cache);
        const QString outside = QFileInfo(cache).absolutePath();
        QFile::remove(outside + "/x.jpeg");
        const int picturesBefore = pictureRequests();
        const int requestsBefore = m_server.requests().size();

        BusSpy bus;
        TraceCapture trace;
        Peer peer;
        CXmppClient client;
        CRosterModel model;
        QSignalSpy api(&model, &CRosterModel::apiLoaded);
        signIn(peer, client, model,
               item("bob@localhost", "Bob", {"Alpha (a1)", "Beta (b2)"}) + item("carol@localhost", "Carol", {"Beta (b2)"})
                   + item("../x@localhost", "X", {"Alpha (a1)"}));
        QVERIFY(api.wait(30000));

        const QModelIndex bobA = rowOf(model, "a1", "bob");
        const QModelIndex bobB = rowOf(model, "b2", "bob");
        QCOMPARE(bobA.data(CRosterModel::MemoRole).toString(), QStringLiteral("Fixing Bug 1234"));
        QCOMPARE(bobA.data(CRosterModel::TaskNumberRole).toString(), QStringLiteral("1234"));
        QCOMPARE(bobA.data(CRosterModel::WorkModeRole).toInt(), 1);
        QCOMPARE(bobA.data(CRosterModel::TimezoneRole).toString(), QStringLiteral("Europe/Kyiv"));
        QCOMPARE(bobB.data(CRosterModel::MemoRole).toString(), QStringLiteral("beta memo"));
        QCOMPARE(bobB.data(CRosterModel::WorkModeRole).toInt(), 0);

        // 3 pictures for each of bob (twice) and carol, the portrait of
        // "../x", portrait and activity of the signed-in user; the file: and
        // ftp: ones never.
        QTRY_VERIFY_WITH_TIMEOUT(pictureRequests() - picturesBefore >= 12, 30000);
        QTest::qWait(500);
        QCOMPARE(pictureRequests() - picturesBefore, 12);
        QTRY_VERIFY(QFile::exists(cache + "/bob.jpeg"));
        const int most = mostPicturesOpen(requestsBefore);
        QVERIFY2(most >= 2 && most <= limit, qPrintable(QString::number(most)));
        QVERIFY(trace.contains("not fetched, scheme \"file\""));
        QVERIFY(trace.contains("not fetched, scheme \"ftp\""));
        // Stored pictures show at once.
        QTRY_VERIFY(bobA.data(CRosterModel::AvatarRole).value<QImage>() != resourceImage("default_avatar.png"));
        QTRY_VERIFY(!bobB.data(CRosterModel::ScreenImageRole).value<QImage>().isNull());

        // The unsafe id keeps the default portrait and writes nothing, once
        // its portrait has come through the decoder's thread.
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains("portrait refused for user id \"../x\""), 30000);
        QCOMPARE(rowOf(model, "a1", "../x").data(CRosterModel::AvatarRole).value<QImage>(),
                 resourceImage("default_avatar.png"));
        QVERIFY(!QFile::exists(outside + "/x.jpeg"));
        const QStringList cached = QDir(cache).entryList(QDir::Files);
        QVERIFY2(QSet<QString>(cached.begin(), cached.end()).subtract({"bob.jpeg", "carol.jpeg", "alice.jpeg"}).isEmpty(), qPrintable(cached.join(',')));

        // The signed-in user's record and pictures go out on the bus.
        QTRY_COMPARE(bus.portraits, 1);
        QTRY_COMPARE(bus.activityTeams, QStringList{"a1"});
        QCOMPARE(bus.apiData.size(), 1);
        QCOMPARE(bus.apiData.at(0).value("timezone"), QStringLiteral("UTC"));
        QVERIFY(bus.names.contains("Alice Doe"));
    }

    // Pictures the loader refuses leave the row's placeholders and write
    // nothing to the portrait cache.
    void refusedPicturesKeepThePlaceholders()
    {
        PictureHost host;
        QVERIFY2(host.start(), qPrintable(host.errorString()));
        TestSupport::storeSetting(QStringLiteral("Jabber/serviceJid"), QStringLiteral("service@localhost"));
        const QString cache = CZirko::location(CZirko::RosterPixmapsLocation);
        QDir(cache).removeRecursively();
        QDir().mkpath(cache);
        TraceCapture trace;
        Peer peer;
        CXmppClient client;
        CRosterModel model;
        QSignalSpy loaded(&model, &CRosterModel::rosterLoaded);
        signIn(peer, client, model, item("bob@localhost", "Bob", {"Alpha (a1)"}),
               {QJsonObject{{"sleep", 500}},
                Peer::send(QStringLiteral("<message from='service@localhost' to='alice@localhost/res1' "
                                          "type='headline'><snapshot><company_id>a1</company_id><user_id>bob</user_id>"
                                          "<status>normal</status><portrait_img>%1</portrait_img>"
                                          "<screenshot_img_thmb>%2</screenshot_img_thmb></snapshot></message>")
                               .arg(host.url("/declares-20000.svg").toString(),
                                    host.url("/endless.png").toString()))});
        QVERIFY(loaded.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(trace.matching("picture refused").size(), 2, 30000);
        const QModelIndex bob = rowOf(model, "a1", "bob");
        QCOMPARE(bob.data(CRosterModel::AvatarRole).value<QImage>(), resourceImage("default_avatar.png"));
        QVERIFY(bob.data(CRosterModel::ScreenImageRole).value<QImage>().isNull());
        QVERIFY2(QDir(cache).entryList(QDir::Files).isEmpty(), qPrintable(QDir(cache).entryList(QDir::Files).join(',')));
        TestSupport::storeSetting(QStringLiteral("Jabber/serviceJid"), QString());
    }

    // Team ids keep the case of the first group met; a record's company id
    // is compared with case, so "a1" does not find the members of "A1".
    void recordOfOtherCaseIsOnlyLogged()
    {
        QVERIFY(m_server.setTeamRoomsList(QStringLiteral("roster")));
        TraceCapture trace;
        Peer peer;
        CXmppClient client;
        CRosterModel model;
        QSignalSpy api(&model, &CRosterModel::apiLoaded);
        signIn(peer, client, model,
               item("bob@localhost", "Bob", {"Alpha (A1)"}) + item("carol@localhost", "Carol", {"alpha (a1)"}));
        QVERIFY(api.wait(30000));
        QCOMPARE(rows(model).constFirst(), QStringLiteral("Alpha (A1)"));
        QVERIFY(trace.contains("can't find item for  \"a1\"  :  \"bob\""));
        QCOMPARE(rowOf(model, "A1", "bob").data(CRosterModel::MemoRole).toString(), QStringLiteral("<no memo>"));
    }

    // A service-account push updates the member's row of that team only.
    void pushUpdatesItsRow()
    {
        TestSupport::storeSetting(QStringLiteral("Jabber/serviceJid"), QStringLiteral("service@localhost"));
        Peer peer;
        CXmppClient client;
        CRosterModel model;
        QSignalSpy loaded(&model, &CRosterModel::rosterLoaded);
        signIn(peer, client, model, item("bob@localhost", "Bob", {"Alpha (a1)", "Beta (b2)"}),
               {QJsonObject{{"sleep", 500}},
                Peer::send("<message from='service@localhost' to='alice@localhost/res1' type='headline'><snapshot>"
                           "<company_id>b2</company_id><user_id>bob</user_id><memo>pushed</memo>"
                           "<screenshot_url>https://example.com/s.png</screenshot_url></snapshot></message>")});
        QVERIFY(loaded.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(rowOf(model, "b2", "bob").data(CRosterModel::MemoRole).toString(),
                                  QStringLiteral("pushed"), 20000);
        QCOMPARE(rowOf(model, "b2", "bob").data(CRosterModel::ScreenshotUrlRole).toUrl(),
                 QUrl("https://example.com/s.png"));
        QCOMPARE(rowOf(model, "a1", "bob").data(CRosterModel::MemoRole).toString(), QStringLiteral("<no memo>"));
        TestSupport::storeSetting(QStringLiteral("Jabber/serviceJid"), QString());
    }

    // A failed list while connected is asked again after the back-off.
    void networkErrorRetriesWhileConnected()
    {
        QVERIFY(m_server.addRule(QJsonObject{{"path", "/api/team/v1/teamrooms.xml"}, {"status", 500}, {"times", 1}}));
        Peer peer;
        CXmppClient client;
        CRosterModel model;
        model.setRetryBase(20);
        QSignalSpy api(&model, &CRosterModel::apiLoaded);
        const int before = m_server.requests().size();
        signIn(peer, client, model, item("bob@localhost", "Bob", {"Alpha (a1)"}));
        QVERIFY(api.wait(30000));
        int lists = 0;
        const QList<QJsonObject> requests = m_server.requests();
        for (int i = before; i < requests.size(); ++i)
            lists += requests.at(i).value("path").toString() == "/api/team/v1/teamrooms.xml";
        QCOMPARE(lists, 2);
    }

    // While disconnected a failure drops the loader and says nothing.
    void networkErrorWhileDisconnected()
    {
        QVERIFY(m_server.addRule(QJsonObject{{"path", "/api/team/v1/teamrooms.xml"}, {"status", 500}}));
        CXmppClient client;
        CRosterModel model;
        model.setRetryBase(20);
        model.setCredentials("alice", AlicePassword);
        model.setXmppClient(&client);
        QSignalSpy api(&model, &CRosterModel::apiLoaded);
        QSignalSpy timeout(&model, &CRosterModel::networkTimeoutExpired);
        QSignalSpy error(&model, &CRosterModel::networkError);
        const int before = m_server.requests().size();
        model.loadApi();
        QVERIFY(m_server.waitForRequests(before + 2, 20000));
        QTest::qWait(1000);
        QCOMPARE(m_server.requests().size(), before + 2);
        QCOMPARE(api.count() + timeout.count() + error.count(), 0);
        QTRY_VERIFY(model.findChildren<CApiDataLoader *>().isEmpty());
    }
};

QTEST_GUILESS_MAIN(RosterModelTest)
#include "tst_rostermodel.moc"
