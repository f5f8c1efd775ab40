#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "network/cnetworkconfig.h"
#include "support/testsupport.h"

Q_DECLARE_METATYPE(CNetworkConfig::PathType)

namespace {

// Every base in placeholder order, on one line.
const QString allPlaceholders =
    QStringLiteral("{httpwww} {httpteam} {httpsecure} {httpswww} {httpsteam} {httpssecure}");

const QStringList zirkoKeys = {"server", "forcedHttps", "port", "wwwHost", "teamHost",
                               "stageWwwHost", "stageTeamHost", "devHost"};
const QStringList templateKeys = {"LoginPath", "SnapshotPath"};

QString defaultTemplate(const QString &key)
{
    CSettingsV2RO defaults(true);
    defaults.beginGroup(QStringLiteral("ZirkoServerTemplates"));
    return defaults.value(key).toString();
}

// Group "Zirko" values; an absent key goes back to its default.
void configure(const QVariantMap &zirko, const QString &templateKey = QString(), const QString &text = QString())
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    for (const QString &key : zirkoKeys) {
        if (zirko.contains(key))
            settings.setValue(key, zirko.value(key));
        else if (key == QLatin1String("server"))
            settings.setValue(key, QStringLiteral("prod"));
        else if (key == QLatin1String("forcedHttps"))
            settings.setValue(key, true);
        else
            settings.setValue(key, QVariant());
    }
    settings.endGroup();
    settings.beginGroup(QStringLiteral("ZirkoServerTemplates"));
    for (const QString &key : templateKeys)
        settings.setValue(key, key == templateKey ? text : defaultTemplate(key));
}

} // namespace

class NetworkConfigTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ConfigV2::set_path2files(TestSupport::configDir()); }
    void cleanup() { configure(QVariantMap()); }

    // Every path type with the embedded defaults: production over HTTPS.
    void defaultUrls_data()
    {
        QTest::addColumn<CNetworkConfig::PathType>("type");
        QTest::addColumn<QString>("url");
        const QString www = QStringLiteral("https://www.example.com");
        const QString team = QStringLiteral("https://team.example.com");
        const QString receiver = team + QStringLiteral("/client/receiver/");
        QTest::newRow("WorkDiaryPath") << CNetworkConfig::WorkDiaryPath << www + "/workdiary";
        QTest::newRow("TimeAnalizePath") << CNetworkConfig::TimeAnalizePath << team + "/team/scripts/report";
        QTest::newRow("SessionIdPath") << CNetworkConfig::SessionIdPath << www + "/api/auth/v1/login";
        QTest::newRow("TaskListPath") << CNetworkConfig::TaskListPath << team + "/api/tasks/v2/tasks/contracts";
        QTest::newRow("TimeLogsPath") << CNetworkConfig::TimeLogsPath << www + "/d/timelogs.php";
        QTest::newRow("ReportsPath") << CNetworkConfig::ReportsPath << team + "/reports";
        QTest::newRow("MessageCenterPath") << CNetworkConfig::MessageCenterPath << www + "/mc";
        QTest::newRow("ProfilePath") << CNetworkConfig::ProfilePath << www + "/account.php";
        QTest::newRow("AssignedTaskPath") << CNetworkConfig::AssignedTaskPath << www + "/bugzilla/show_bug.cgi";
        QTest::newRow("TeamRoomsPath") << CNetworkConfig::TeamRoomsPath << www + "/api/team/v1";
        QTest::newRow("LoginPath") << CNetworkConfig::LoginPath << team + "/api/auth/v1/login";
        QTest::newRow("SnapshotPath") << CNetworkConfig::SnapshotPath << receiver;
        QTest::newRow("ScreenSnapPath") << CNetworkConfig::ScreenSnapPath << team + "/client/receiverScreenSnap/";
        QTest::newRow("ClientLoginPath") << CNetworkConfig::ClientLoginPath << receiver;
        QTest::newRow("ClientLogoutPath") << CNetworkConfig::ClientLogoutPath << receiver;
        QTest::newRow("ShortUrlPath") << CNetworkConfig::ShortUrlPath << receiver;
        QTest::newRow("PingPath") << CNetworkConfig::PingPath << receiver;
        // Templates without placeholders come back as they are.
        QTest::newRow("NTPserverPath") << CNetworkConfig::NTPserverPath << defaultTemplate("NTPserverPath");
        QTest::newRow("ScriptsPath") << CNetworkConfig::ScriptsPath << team + "/scripts";
        QTest::newRow("TicketPath") << CNetworkConfig::TicketPath << www + "/api/tickets/v1/tickets";
        QTest::newRow("TicketLoginPath") << CNetworkConfig::TicketLoginPath << www + "/api/auth/v1/login";
        QTest::newRow("TicketMessageCenterPath") << CNetworkConfig::TicketMessageCenterPath << www + "/mc/#tickets";
        QTest::newRow("ScreensnapsPath") << CNetworkConfig::ScreensnapsPath << team + "/scripts/resource_list";
        QTest::newRow("HelpPath") << CNetworkConfig::HelpPath << defaultTemplate("HelpPath");
        QTest::newRow("DownloadsPath") << CNetworkConfig::DownloadsPath << www + "/downloads";
        // The caller fills {team} and {uid}.
        QTest::newRow("OpenTasksPath")
            << CNetworkConfig::OpenTasksPath
            << www + "/bugzilla/buglist.cgi?cny={team}&email1={uid}&bug_status=NEW&bug_status=ASSIGNED"
                     "&bug_status=REOPENED&emailtype1=exact&emailassigned_to1=1";
        QTest::newRow("UnknownPath") << CNetworkConfig::UnknownPath << QString();
        QTest::newRow("above the list") << CNetworkConfig::PathType(27) << QString();
        QTest::newRow("negative") << CNetworkConfig::PathType(-1) << QString();
    }
    void defaultUrls()
    {
        QFETCH(CNetworkConfig::PathType, type);
        QFETCH(QString, url);
        if (type == CNetworkConfig::UnknownPath)
            QTest::ignoreMessage(QtDebugMsg, "CNetworkConfig: unknown path type");
        QCOMPARE(CNetworkConfig::path(type), url);
    }

    // Each server choice, through a template that uses all six bases.
    void serverChoice_data()
    {
        QTest::addColumn<QVariantMap>("zirko");
        QTest::addColumn<QString>("bases");

        const QString prodHttp = "http://www.example.com http://team.example.com http://www.example.com ";
        const QString prodHttps = "https://www.example.com https://team.example.com https://www.example.com";
        const QString stageHttp = "http://www.stage.example.com http://team.stage.example.com http://www.stage.example.com ";
        const QString stageHttps = "https://www.stage.example.com https://team.stage.example.com https://www.stage.example.com";

        QTest::newRow("defaults") << QVariantMap() << prodHttps + " " + prodHttps;
        QTest::newRow("prod, plain HTTP allowed") << QVariantMap{{"forcedHttps", false}} << prodHttp + prodHttps;
        QTest::newRow("forced as text") << QVariantMap{{"forcedHttps", "true"}} << prodHttps + " " + prodHttps;
        QTest::newRow("stage") << QVariantMap{{"server", "stage"}} << stageHttps + " " + stageHttps;
        QTest::newRow("stage, plain HTTP allowed") << QVariantMap{{"server", "stage"}, {"forcedHttps", false}}
                                                   << stageHttp + stageHttps;
        QTest::newRow("Stage is not stage") << QVariantMap{{"server", "Stage"}, {"forcedHttps", false}}
                                            << prodHttp + prodHttps;
        QTest::newRow("staging is not stage") << QVariantMap{{"server", "staging"}} << prodHttps + " " + prodHttps;
        QTest::newRow("empty server") << QVariantMap{{"server", ""}} << prodHttps + " " + prodHttps;
        QTest::newRow("unknown server") << QVariantMap{{"server", "production"}, {"forcedHttps", false}}
                                        << prodHttp + prodHttps;
        QTest::newRow("dev7, plain HTTP allowed")
            << QVariantMap{{"server", "dev7"}, {"port", 8080}, {"forcedHttps", false}}
            << "http://dev7.example.com:8080 http://dev7.example.com:8080 http://dev7.example.com:8080 "
               "https://dev7.example.com:8081 https://dev7.example.com:8081 https://dev7.example.com:8081";
        QTest::newRow("dev7, forced")
            << QVariantMap{{"server", "dev7"}, {"port", 8080}}
            << "https://dev7.example.com:8081 https://dev7.example.com:8081 https://dev7.example.com:8081 "
               "https://dev7.example.com:8081 https://dev7.example.com:8081 https://dev7.example.com:8081";
        QTest::newRow("dev without number or port")
            << QVariantMap{{"server", "dev"}, {"forcedHttps", false}}
            << "http://dev.example.com:0 http://dev.example.com:0 http://dev.example.com:0 "
               "https://dev.example.com:1 https://dev.example.com:1 https://dev.example.com:1";
        QTest::newRow("dev with a word") << QVariantMap{{"server", "devX2"}, {"port", "65535"}}
                                         << QString("https://devX2.example.com:65536 ").repeated(6).trimmed();
        QTest::newRow("DEV is not dev") << QVariantMap{{"server", "DEV3"}} << prodHttps + " " + prodHttps;
        QTest::newRow("own hosts")
            << QVariantMap{{"wwwHost", "127.0.0.1:4443"}, {"teamHost", "localhost:4443"}, {"forcedHttps", false}}
            << "http://127.0.0.1:4443 http://localhost:4443 http://127.0.0.1:4443 "
               "https://127.0.0.1:4443 https://localhost:4443 https://127.0.0.1:4443";
        QTest::newRow("own stage hosts")
            << QVariantMap{{"server", "stage"}, {"stageWwwHost", "w.test"}, {"stageTeamHost", "t.test"}}
            << "https://w.test https://t.test https://w.test https://w.test https://t.test https://w.test";
        QTest::newRow("own dev host") << QVariantMap{{"server", "dev5"}, {"devHost", "box{n}.test"}, {"port", 9000}}
                                      << QString("https://box5.test:9001 ").repeated(6).trimmed();
    }
    void serverChoice()
    {
        QFETCH(QVariantMap, zirko);
        QFETCH(QString, bases);
        configure(zirko, QStringLiteral("LoginPath"), allPlaceholders);
        QCOMPARE(CNetworkConfig::path(CNetworkConfig::LoginPath), bases);
    }

    void templateKeys()
    {
        configure(QVariantMap(), QStringLiteral("SnapshotPath"), QStringLiteral("{httpsteam}/own/"));
        const QString own = QStringLiteral("https://team.example.com/own/");
        for (auto type : {CNetworkConfig::SnapshotPath, CNetworkConfig::ClientLoginPath, CNetworkConfig::ClientLogoutPath,
                          CNetworkConfig::ShortUrlPath, CNetworkConfig::PingPath})
            QCOMPARE(CNetworkConfig::path(type), own);
        QCOMPARE(CNetworkConfig::path(CNetworkConfig::LoginPath), QStringLiteral("https://team.example.com/api/auth/v1/login"));
        QCOMPARE(CNetworkConfig::path(CNetworkConfig::ScreenSnapPath),
                 QStringLiteral("https://team.example.com/client/receiverScreenSnap/"));
    }

    void placeholdersAreCaseSensitive()
    {
        configure(QVariantMap(), QStringLiteral("LoginPath"), QStringLiteral("{HTTPWWW}/a {httpWww}/b {httpwww}{httpwww}"));
        QCOMPARE(CNetworkConfig::path(CNetworkConfig::LoginPath),
                 QStringLiteral("{HTTPWWW}/a {httpWww}/b https://www.example.comhttps://www.example.com"));
    }

    void readAfreshOnEveryCall()
    {
        configure(QVariantMap{{"server", "stage"}});
        QCOMPARE(CNetworkConfig::path(CNetworkConfig::ProfilePath), QStringLiteral("https://www.stage.example.com/account.php"));
        configure(QVariantMap());
        QCOMPARE(CNetworkConfig::path(CNetworkConfig::ProfilePath), QStringLiteral("https://www.example.com/account.php"));
    }

    void timeout()
    {
        QCOMPARE(CNetworkConfig::timeout(), 180000u);
        CNetworkConfig::setTimeout(250);
        QCOMPARE(CNetworkConfig::timeout(), 250u);
        CNetworkConfig::setTimeout(0);
        QCOMPARE(CNetworkConfig::timeout(), 180000u);
    }
};

QTEST_GUILESS_MAIN(NetworkConfigTest)
#include "tst_networkconfig.moc"
