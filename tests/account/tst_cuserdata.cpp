#include <QtTest>

#include "core/cinifilecheck.h"
#include "core/configv2.h"
#include "core/cpassword.h"
#include "account/csavedpassword.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "app/startup.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "testpaths.h"

namespace {

void store(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.setValue(key, value);
}

QString stored(const QString &key)
{
    CSettingsV2RO settings;
    return settings.value(key).toString();
}

// Waits for the save that was just started to end; true when it went to the
// Secret Service.
bool waitForSave(QSignalSpy &spy)
{
    if (spy.isEmpty() && !spy.wait(20000))
        return false;
    return spy.takeFirst().at(0).toBool();
}

} // namespace

// CUserData on a settings folder of its own, with no session bus, so the
// saved password ends up scrambled in the password file.
class CUserDataTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
    }

    // Runs first, on the untouched folder.
    void freshValues()
    {
        QCOMPARE(CUserData::userId(), QString());
        QCOMPARE(CUserData::userIdEntered(), QString());
        QCOMPARE(CUserData::userName(), QString());
        QVERIFY(!CUserData::currentContract().isValid());
        QVERIFY(CUserData::currentContract().isPaused());
        const CTeam company = CUserData::currentCompany();
        QVERIFY(!company.isValid());
        QCOMPARE(company.name(), QString());
        QVERIFY(!company.isPaused());
        QVERIFY(CUserData::task().isNull());
        QCOMPARE(CUserData::memo(), QString());
        QCOMPARE(CUserData::password(), QString());
        QCOMPARE(CUserData::savedPassword(), QString());

        const QString guid = CUserData::guid();
        QCOMPARE(guid.size(), 36);
        QVERIFY(QRegularExpression("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$").match(guid).hasMatch());
        QCOMPARE(stored("UserSettings/uid"), guid);
        QCOMPARE(CUserData::guid(), guid);
    }

    void guid_data()
    {
        QTest::addColumn<QString>("storedUid");
        QTest::addColumn<QString>("expected"); // empty: a new one is made and stored
        const QString lower = "0f8fad5b-d9cb-469f-a165-70867728950e";
        QTest::newRow("normal form") << lower << lower;
        QTest::newRow("braces") << "{" + lower + "}" << lower;
        QTest::newRow("capitals") << lower.toUpper() << lower;
        QTest::newRow("braces and capitals") << "{" + lower.toUpper() + "}" << lower;
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a uuid") << "zirko" << "";
        QTest::newRow("null uuid") << "00000000-0000-0000-0000-000000000000" << "";
    }
    void guid()
    {
        QFETCH(QString, storedUid);
        QFETCH(QString, expected);
        store("UserSettings/uid", storedUid);
        const QString guid = CUserData::guid();
        QCOMPARE(guid.size(), 36);
        QCOMPARE(CUserData::guid(), guid);
        if (expected.isEmpty()) {
            QVERIFY(!QUuid(guid).isNull());
            QCOMPARE(stored("UserSettings/uid"), guid);
        } else {
            QCOMPARE(guid, expected);
            QCOMPARE(stored("UserSettings/uid"), storedUid); // left as stored
        }
    }

    void userIds_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("userIdEntered");
        QTest::newRow("all empty") << "" << "" << "" << "" << "";
        QTest::newRow("only userId") << "old" << "" << "" << "old" << "old";
        QTest::newRow("received wins") << "old" << "server" << "" << "server" << "old";
        QTest::newRow("entered wins") << "old" << "" << "Typed" << "old" << "Typed";
        QTest::newRow("both set") << "old" << "server" << "Typed" << "server" << "Typed";
        QTest::newRow("no plain id") << "" << "server" << "Typed" << "server" << "Typed";
    }
    void userIds()
    {
        QFETCH(QString, plain);
        QFETCH(QString, received);
        QFETCH(QString, entered);
        store("UserSettings/userId", plain);
        CUserData::setUserIdReceived(received);
        CUserData::setUserIdEntered(entered);
        QTEST(CUserData::userId(), "userId");
        QTEST(CUserData::userIdEntered(), "userIdEntered");
    }

    void passwordRule_data()
    {
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("saved");
        const QString scrambled = CPassword("s3cret").encrypted(CPassword::Tovani);
        const QString sixtyFour = scrambled.left(64);
        QTest::newRow("68 hex unscrambled") << scrambled << "" << "s3cret" << "s3cret";
        QTest::newRow("68 hex wins over memory") << scrambled << "typed" << "s3cret" << "s3cret";
        QTest::newRow("64 characters unscrambled")
            << sixtyFour << "" << CPassword(sixtyFour).decrypted(CPassword::Tovani)
            << CPassword(sixtyFour).decrypted(CPassword::Tovani);
        QTest::newRow("shorter taken as stored")
            << "plain" << "typed" << "plain" << CPassword("plain").decrypted(CPassword::Tovani);
        QTest::newRow("63 characters as stored")
            << scrambled.left(63) << "" << scrambled.left(63)
            << CPassword(scrambled.left(63)).decrypted(CPassword::Tovani);
        QTest::newRow("empty gives memory") << "" << "typed" << "typed" << "";
        QTest::newRow("nothing anywhere") << "" << "" << "" << "";
    }
    void passwordRule()
    {
        QFETCH(QString, storedText);
        QFETCH(QString, session);
        store("UserSettings/password", storedText);
        CUserData::setPassword(session);
        QTEST(CUserData::password(), "password");
        QTEST(CUserData::savedPassword(), "saved");
    }

    // Without a session bus the password goes scrambled to the 0600 file,
    // and the log tells why.
    void savePasswordWithoutSecretService()
    {
        QSignalSpy spy(CSavedPassword::instance(), &CSavedPassword::saved);
        TraceCapture trace;

        CUserData::savePassword(QString());
        QVERIFY(!waitForSave(spy));
        CUserData::setPassword("typed");
        QCOMPARE(CUserData::password(), QString("typed"));

        CUserData::savePassword("s3cret");
        QCOMPARE(CUserData::password(), QString("s3cret")); // at once
        QVERIFY(!waitForSave(spy));
        QCOMPARE(CUserData::password(), QString("s3cret"));
        QCOMPARE(CUserData::savedPassword(), QString("s3cret"));
        QVERIFY(trace.contains("the Secret Service did not answer"));
        QVERIFY(!trace.contains("s3cret"));

        const QString fileName = ConfigV2::instance()->passwordFileName();
        const QString text = TestSupport::readIniFile(fileName).value("UserSettings/password");
        QCOMPARE(text, CPassword("s3cret").encrypted(CPassword::Tovani));
        QCOMPARE(QFileInfo(fileName).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QVERIFY(!TestSupport::readIniFile(ConfigV2::instance()->userFileName()).contains("UserSettings/password"));

        // Forgetting brings back the password given for this run.
        CUserData::savePassword(QString());
        QVERIFY(!waitForSave(spy));
        QCOMPARE(TestSupport::readIniFile(fileName).value("UserSettings/password"), QString());
        QCOMPARE(CUserData::password(), QString("typed"));
        QCOMPARE(CUserData::savedPassword(), QString());
        CUserData::setPassword(QString());
    }

    void currentContractSetsCompany()
    {
        CUserData::setCurrentCompany(CTeam("7", "Old", true));
        const Contract contract("Design", "Designer", "c-id", "42", "c-42", 10, 20, 600, false);
        CUserData::setCurrentContract(contract);
        const Contract back = CUserData::currentContract();
        QVERIFY(back == contract);
        QCOMPARE(back.teamId(), QString("42"));
        QCOMPARE(back.minutesWeeklyLimit(), 600u);
        QVERIFY(!back.isPaused());
        const CTeam company = CUserData::currentCompany();
        QCOMPARE(company.id(), QString("42"));
        QCOMPARE(company.name(), QString());
        QVERIFY(!company.isPaused());
    }

    void unreadableValuesGiveEmpty()
    {
        store("UserSettings/currentCompany", "not a team");
        store("UserSettings/currentContract", 5);
        store("MemoDialog/task", QVariant::fromValue(CTeam("1", "x")));
        QVERIFY(!CUserData::currentCompany().isValid());
        QVERIFY(!CUserData::currentContract().isValid());
        QVERIFY(CUserData::task().isNull());
    }

    void taskAndMemo()
    {
        const CTask task("ann", "t-1", "Write", QUrl("https://example.com/t/1"), "W1", "kind");
        CUserData::setTask(task);
        store("MemoDialog/memo", "writing");
        const CTask back = CUserData::task();
        QCOMPARE(back.id(), task.id());
        QCOMPARE(back.userId(), task.userId());
        QCOMPARE(back.url(), task.url());
        QCOMPARE(back.code(), task.code());
        QCOMPARE(CUserData::memo(), QString("writing"));
    }

    void jidHelpers()
    {
        CUserData::setUserIdReceived("ann");
        QCOMPARE(CUserData::jid(), QString("ann@") + CUserData::builtInChatDomain());
        QCOMPARE(CUserData::jidFromUserId(""), QString());
        QCOMPARE(CUserData::jidFromUserId("bob"), QString("bob@chat.example.com"));
        QCOMPARE(CUserData::userIdFromJid("bob"), QString("bob"));
        QCOMPARE(CUserData::userIdFromJid("@chat.example.com"), QString());
        QCOMPARE(CUserData::userIdFromJid("bob@chat.example.com/home"), QString("bob"));
        QCOMPARE(CUserData::userIdFromJid("a@b@c"), QString("a"));

        store("Jabber/domain", "team.example.com");
        QCOMPARE(CUserData::jidFromUserId("bob"), QString("bob@team.example.com"));
        QCOMPARE(CUserData::jid(), QString("ann@chat.example.com")); // built in, not the setting
        store("Jabber/domain", "");
        QTest::ignoreMessage(QtWarningMsg, "CZirko: domain is empty");
        QCOMPARE(CUserData::jidFromUserId("bob"), QString("bob"));
        store("Jabber/domain", "chat.example.com");
    }

    void names()
    {
        CUserData::setUserIdReceived("ann");
        CUserData::setUserName(QString());
        CUserData::setCurrentCompany(CTeam("42", "Acme"));
        QCOMPARE(CUserData::displayName(), CUserData::jid());
        QCOMPARE(CUserData::userAtCurrentCompany(), QString());
        // No company name, no "@": a caption reads "x", not "x@".
        QCOMPARE(CUserData::userAtCompany("x", CTeam()), QString("x"));
        QCOMPARE(CUserData::userAtCompany("x", CTeam("42", QString())), QString("x"));

        CUserData::setUserName("Ann Lee");
        QCOMPARE(CUserData::displayName(), QString("Ann Lee"));
        QCOMPARE(CUserData::userAtCurrentCompany(), QString("Ann Lee@Acme"));
        QCOMPARE(CUserData::shortUserName(), QString("A. Ann Lee"));
    }

    void shortUserName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "Test User" << "T. Test User";
        QTest::newRow("one word") << "Ann" << "A. Ann";
        QTest::newRow("first word again resets") << "a b a c" << "a. a c";
        QTest::newRow("double blank keeps an empty piece") << "Ann  Lee" << "A. Ann  Lee";
        QTest::newRow("trailing blank") << "Ann " << "A. Ann ";
    }
    void shortUserName()
    {
        QFETCH(QString, name);
        QTEST(CUserData::shortUserName(name), "expected");
    }

    void chatStatusName_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("working away") << 2 << 1 << "Away";
        QTest::newRow("working busy") << 3 << 1 << "Busy";
        QTest::newRow("working offline") << 0 << 1 << "Working";
        QTest::newRow("working available") << 4 << 1 << "Working";
        QTest::newRow("offline") << 0 << 0 << "Offline";
        QTest::newRow("away") << 2 << 0 << "Away";
        QTest::newRow("available") << 4 << 0 << "Available";
        QTest::newRow("online") << 5 << 2 << "Available";
        QTest::newRow("not available") << 1 << 0 << "Private";
        QTest::newRow("busy") << 3 << 0 << "Private";
        QTest::newRow("connecting") << 6 << 0 << "Private";
        QTest::newRow("negative") << -1 << 0 << "Private";
    }
    void chatStatusName()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        QTEST(CUserData::chatStatusName(status, mode), "expected");
        CUserData::setChatStatus(status);
        CUserData::setChatMode(mode);
        QTEST(CUserData::currentChatStatusName(), "expected");
    }

    // The text form of the stored values is what earlier installs hold.
    void storedVariantBytes()
    {
        CUserData::setCurrentContract(Contract("Design", "Designer", "c-id", "42", "c-42", 10, 20, 600, false));
        CUserData::setCurrentCompany(CTeam("42", "Acme", true));
        CUserData::setTask(CTask("ann", "t-1", "Write", QUrl("https://example.com/t/1"), "W1", "kind"));

        const QMap<QString, QString> expected =
            TestSupport::readIniFile(TestPaths::testData() + QStringLiteral("/data/account/variants.conf"));
        QVERIFY(!expected.isEmpty());
        const QMap<QString, QString> written = TestSupport::readIniFile(ConfigV2::instance()->userFileName());
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QCOMPARE(written.value(it.key()), it.value());
    }

    // The settings file check lets those values through in a process that
    // knows their types, so they survive the next start.
    void storedVariantsPassTheFileCheck()
    {
        QFile fixture(TestPaths::testData() + QStringLiteral("/data/account/variants.conf"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray content = fixture.readAll();
        const QList<CIniFileCheck::Line> refused = CIniFileCheck::refusedLines(content);
        for (const CIniFileCheck::Line &line : refused)
            qWarning() << "line" << line.number << line.why;
        QVERIFY(refused.isEmpty());
    }

    // The task loader reads the password on its worker thread while the GUI
    // thread replaces the one for this run.
    void passwordAcrossThreads()
    {
        store("UserSettings/password", "");
        const QString a(40, 'a'), b(40, 'b');
        CUserData::setPassword(a);
        QAtomicInt torn;
        QThread *reader = QThread::create([&] {
            for (int i = 0; i < 2000; ++i) {
                const QString p = CUserData::password();
                if (p != a && p != b)
                    torn.ref();
            }
        });
        reader->start();
        for (int i = 0; i < 2000 && !reader->isFinished(); ++i)
            CUserData::setPassword(i % 2 ? a : b);
        QVERIFY(reader->wait(60000));
        delete reader;
        QCOMPARE(int(torn), 0);
        CUserData::setPassword(QString());
    }
};

int main(int argc, char **argv)
{
    // No session bus answers, whatever the environment has.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zirko-no-session-bus");
    QCoreApplication app(argc, argv);
    CUserDataTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cuserdata.moc"
