#include <QtTest>

#include "core/configv2.h"
#include "core/cpassword.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "tasks/ctovanisettings.h"
#include "core/czirko.h"
#include "support/testsupport.h"
#include "testpaths.h"

#include <QDomDocument>

namespace {

QString settingText(const QString &group, const QString &key)
{
    CSettingsV2RO settings;
    settings.beginGroup(group);
    return settings.value(key).toString();
}

void writeConfig(const QByteArray &content)
{
    QFile file(CTovaniSettings::configPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QString memoFile()
{
    return CZirko::location(CZirko::TasksCacheLocation) + "/john_memo_cache.xml";
}

struct StoredMemo
{
    QString text, timestamp, taskId;
};

QList<StoredMemo> storedMemos()
{
    QFile file(memoFile());
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    QList<StoredMemo> memos;
    const QDomNodeList nodes = document.documentElement().elementsByTagName("memo");
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement memo = nodes.at(i).toElement();
        memos << StoredMemo{memo.firstChildElement("text").text(), memo.firstChildElement("timestamp").text(),
                            memo.firstChildElement("task_id").text()};
    }
    return memos;
}

} // namespace

class CTovaniSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        {
            CSettingsV2RW settings;
            settings.beginGroup("UserSettings");
            settings.setValue("userId", "john");
        }
        CZirko::createLocations();
    }

    void init()
    {
        QFile::remove(memoFile());
    }

    void configPath()
    {
        QCOMPARE(CTovaniSettings::configPath(), QDir::homePath() + "/.zirko/config");
    }

    void importOfTheFixture_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("jabber host") << "Jabber" << "server" << "chat.example.com";
        QTest::newRow("jabber port") << "Jabber" << "port" << "5223";
        QTest::newRow("jabber priority") << "Jabber" << "priority" << "7";
        QTest::newRow("ask password 0 saves it") << "LoginDialog" << "savePassword" << "true";
        QTest::newRow("notification time") << "Snapshots" << "notificationVisibleTime" << "7";
        QTest::newRow("notification on") << "Snapshots" << "enableSnapshotNotification" << "true";
        QTest::newRow("jpeg quality") << "Snapshots" << "imageQuality" << "85";
        QTest::newRow("xkb mouse") << "Native" << "mouseGrabber" << "Poll";
        QTest::newRow("suspend on lock") << "TimeTracking" << "stopWhileComputerIsLockedOrScreensaverIsOn" << "true";
        QTest::newRow("off reminder type 2") << "TimeTracking" << "timeTrackerIsOffReminderType" << "1";
        QTest::newRow("off reminder time 3") << "TimeTracking" << "timeTrackerIsOffRemindInterval" << "900000";
        QTest::newRow("memo reminder type 1") << "TimeTracking" << "memoChangeReminderType" << "0";
        QTest::newRow("memo reminder time 2") << "TimeTracking" << "memoChangeReminderInterval" << "3600000";
        QTest::newRow("clear memo on idle") << "TimeTracking" << "clearMemoWhenIdleFor" << "true";
        QTest::newRow("clear memo time 3") << "TimeTracking" << "clearMemoWhenIdleInterval" << "7200000";
        QTest::newRow("ask memo on idle off") << "TimeTracking" << "askForNewMemoWhenIdleFor" << "false";
        QTest::newRow("ask memo time 1") << "TimeTracking" << "askForNewMemoWhenIdleInterval" << "1800000";
        QTest::newRow("suspend memo on idle") << "TimeTracking" << "suspendMemoWhenIdle" << "true";
        QTest::newRow("memos kept") << "TimeTracking" << "keepPreviousMemosCount" << "2";
        QTest::newRow("keeping on") << "TimeTracking" << "keepPreviousMemos" << "true";
        QTest::newRow("expiry days") << "TimeTracking" << "previousMemosExpiresDaysCount" << "30";
        QTest::newRow("expiry on") << "TimeTracking" << "previousMemosExpires" << "true";
        QTest::newRow("enter confirms") << "TimeTracking" << "keyEnterActionInMemoDialog" << "confirms_dialog";
        QTest::newRow("user name") << "UserSettings" << "userName" << "john";
        QTest::newRow("uid") << "UserSettings" << "uid" << "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
    }

    void importOfTheFixture()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, value);

        QFile fixture(TestPaths::testData() + QStringLiteral("/data/tovani/config"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray content = fixture.readAll();
        content.replace("@PASSWORD@", CPassword("s3cret").encrypted(CPassword::Tovani).toLatin1());
        writeConfig(content);

        CTovaniSettings older(CTovaniSettings::configPath());
        QVERIFY(older.importTovaniConfig());
        QCOMPARE(settingText(group, key), value);
    }

    // No session bus answers here, so the saved password, once the Secret
    // Service has been asked, is kept scrambled in the password file.
    void passwordGoesScrambledToThePasswordFile()
    {
        QTRY_COMPARE(settingText("UserSettings", "password").size(), 68);
        const QString stored = settingText("UserSettings", "password");
        QCOMPARE(CPassword(stored).decrypted(CPassword::Tovani), QStringLiteral("s3cret"));
        QSettings passwords(ConfigV2::instance()->passwordFileName(), QSettings::IniFormat);
        QCOMPARE(passwords.value("UserSettings/password").toString(), stored);
        QSettings user(ConfigV2::instance()->userFileName(), QSettings::IniFormat);
        QVERIFY(!user.contains("UserSettings/password"));
    }

    void memosOfTheFixture()
    {
        QFile fixture(TestPaths::testData() + QStringLiteral("/data/tovani/config"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        writeConfig(fixture.readAll());
        CTovaniSettings older(CTovaniSettings::configPath());

        const QList<CMemo> memos = older.memos();
        QCOMPARE(memos.size(), 2);
        QCOMPARE(memos.at(0).memo(), QStringLiteral("Fixing the login page"));
        QCOMPARE(memos.at(0).taskId(), QStringLiteral("T-17"));
        QCOMPARE(memos.at(0).comment(), QStringLiteral("note"));
        QCOMPARE(memos.at(0).time().toSecsSinceEpoch(), qint64(1371028800));
        QCOMPARE(memos.at(1).memo(), QStringLiteral("Code review"));
        QCOMPARE(memos.at(1).taskId(), QString());
        QCOMPARE(memos.at(1).time().toSecsSinceEpoch(), qint64(1371032400));

        const QList<StoredMemo> stored = storedMemos();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0).text, QStringLiteral("Fixing the login page"));
        QCOMPARE(stored.at(0).timestamp, QStringLiteral("1371028800"));
        QCOMPARE(stored.at(0).taskId, QStringLiteral("T-17"));
        QCOMPARE(stored.at(1).text, QStringLiteral("Code review"));

        QCOMPARE(older.value("LastKey").toString(), QStringLiteral("last"));
        QVERIFY(older.value("this line has no equals sign").isNull());
        QCOMPARE(older.value("PrevMemos").toString().right(2), QStringLiteral("c="));
    }

    void mappedValues_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("notification off") << QByteArray("NotifShowTime=0\n") << "Snapshots"
                                          << "enableSnapshotNotification" << "false";
        QTest::newRow("notification time kept when off") << QByteArray("NotifShowTime=0\n") << "Snapshots"
                                                         << "notificationVisibleTime" << "7";
        QTest::newRow("memos not kept: count") << QByteArray("NPrevMemos=-5\n") << "TimeTracking"
                                               << "keepPreviousMemosCount" << "5";
        QTest::newRow("memos not kept: flag") << QByteArray("NPrevMemos=-5\n") << "TimeTracking"
                                              << "keepPreviousMemos" << "false";
        QTest::newRow("no expiry: days") << QByteArray("PrevMemExpDays=-3\n") << "TimeTracking"
                                         << "previousMemosExpiresDaysCount" << "3";
        QTest::newRow("no expiry: flag") << QByteArray("PrevMemExpDays=0\n") << "TimeTracking"
                                         << "previousMemosExpires" << "false";
        QTest::newRow("off reminder time 0") << QByteArray("RemindSuspTime=0\n") << "TimeTracking"
                                             << "timeTrackerIsOffRemindInterval" << "120000";
        QTest::newRow("off reminder time 9") << QByteArray("RemindSuspTime=9\n") << "TimeTracking"
                                             << "timeTrackerIsOffRemindInterval" << "120000";
        QTest::newRow("off reminder time 1") << QByteArray("RemindSuspTime=1\n") << "TimeTracking"
                                             << "timeTrackerIsOffRemindInterval" << "300000";
        QTest::newRow("memo reminder time 4") << QByteArray("RemindMemoTime=4\n") << "TimeTracking"
                                              << "memoChangeReminderInterval" << "900000";
        QTest::newRow("reminder type other") << QByteArray("RemindMemoByTimer=7\n") << "TimeTracking"
                                             << "memoChangeReminderType" << "2";
        QTest::newRow("idle time 4") << QByteArray("AskMemoIdleTimeri=4\n") << "TimeTracking"
                                     << "askForNewMemoWhenIdleInterval" << "900000";
        QTest::newRow("missing AskPassword saves it") << QByteArray("User=ann\n") << "LoginDialog"
                                                      << "savePassword" << "true";
        QTest::newRow("AskPassword 1") << QByteArray("AskPassword=1\n") << "LoginDialog" << "savePassword"
                                       << "false";
        QTest::newRow("no number reads 0") << QByteArray("JabberPort=abc\n") << "Jabber" << "port" << "0";
        QTest::newRow("enter adds a line") << QByteArray("PrEnMemClose=0\n") << "TimeTracking"
                                           << "keyEnterActionInMemoDialog" << "add_new_line";
        QTest::newRow("value keeps later equals signs") << QByteArray("JabberHost=a=b\n") << "Jabber" << "server"
                                                        << "a=b";
        QTest::newRow("crlf lines") << QByteArray("JabberHost=crlf.example.com\r\nJabberPort=1\r\n") << "Jabber"
                                    << "server" << "crlf.example.com";
    }

    void mappedValues()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The fixture's values first, so that rows can show what stays.
        {
            QFile fixture(TestPaths::testData() + QStringLiteral("/data/tovani/config"));
            QVERIFY(fixture.open(QIODevice::ReadOnly));
            writeConfig(fixture.readAll());
            QVERIFY(CTovaniSettings(CTovaniSettings::configPath()).importTovaniConfig());
        }
        writeConfig(config);
        CTovaniSettings older(CTovaniSettings::configPath());
        QVERIFY(older.importTovaniConfig());
        QCOMPARE(settingText(group, key), value);
    }

    void memosThatAreNotRead_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("negative count") << QByteArray("NPrevMemos=-5\nPrevMemos=<V1>MTM3MTAyODgwMA==,,,bWVtbw==\n");
        QTest::newRow("empty texts") << QByteArray("NPrevMemos=1\nPrevMemos=<V1>MTM3MTAyODgwMA==,,,\n");
        QTest::newRow("no count line") << QByteArray("User=x\nPrevMemos=<V1>MTM3MTAyODgwMA==,,,bWVtbw==\n");
        QTest::newRow("count without memo line") << QByteArray("NPrevMemos=3\n");
    }

    void memosThatAreNotRead()
    {
        QFETCH(QByteArray, config);
        QFile earlier(memoFile());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("<PreviousMemos/>\n");
        earlier.close();

        writeConfig(config);
        CTovaniSettings older(CTovaniSettings::configPath());
        QVERIFY(older.memos().isEmpty());
        QFile after(memoFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("<PreviousMemos/>\n"));
    }

    // The count is bounded by the fields present: the largest count kept
    // start-up busy for hours, and its field index overflowed.
    void moreMemosThanFields_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::newRow("two for one") << QByteArray("2");
        QTest::newRow("largest count") << QByteArray("2147483647");
        QTest::newRow("count whose fields overflow") << QByteArray("536870913");
    }
    void moreMemosThanFields()
    {
        QFETCH(QByteArray, count);
        writeConfig("NPrevMemos=" + count + "\nPrevMemos=<V1>MTM3MTAyODgwMA==,,,bWVtbw==\n");
        CTovaniSettings older(CTovaniSettings::configPath());
        QCOMPARE(older.memos().size(), 1);
        QCOMPARE(older.memos().first().memo(), QStringLiteral("memo"));
    }

    void missingFile()
    {
        QTest::ignoreMessage(QtDebugMsg, "CTovaniSettings: file name is not exists");
        CTovaniSettings older(QDir::homePath() + "/no/such/config");
        QVERIFY(older.memos().isEmpty());
        QVERIFY(older.value("User").isNull());
        QVERIFY(!older.importTovaniConfig());
    }

    void memoValue()
    {
        const CMemo memo("text", "task", QDateTime::fromSecsSinceEpoch(5));
        QCOMPARE(memo.comment(), QString());
        QVERIFY(!memo.isNull());
        QVERIFY(CMemo(0, "", "", "").isNull());
        QVERIFY(!CMemo(0, "", "third", "").isNull());
        QString text;
        QDebug(&text) << CMemo("m", "c", "t", QDateTime());
        QVERIFY(text.startsWith("CMemo ( "));
    }
};

QTEST_GUILESS_MAIN(CTovaniSettingsTest)
#include "tst_ctovanisettings.moc"
