#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

// Taking over the settings file of the earlier version into a store whose
// password file starts empty.
class tst_SettingsImport : public QObject
{
    Q_OBJECT

    QString m_folder;
    QString m_older;
    QMap<QString, QString> userFile() const { return TestSupport::readIniFile(m_folder + "/KVX.conf"); }
    QMap<QString, QString> passwordFile() const { return TestSupport::readIniFile(m_folder + "/KVX_passwords.conf"); }
    void importOlder()
    {
        QSettings older(m_older, QSettings::IniFormat);
        CSettingsV2RW view;
        view.import(older);
    }

private slots:
    void initTestCase();
    void imported_data();
    void imported();
    void runsOnce();
    void heldPasswordsMeanImportedBefore();
    void emptyOlderFile();
};

void tst_SettingsImport::initTestCase()
{
    m_folder = TestSupport::configDir() + "/store";
    m_older = TestSupport::configDir() + "/old/Zirko Team.conf";
    QVERIFY(QDir().mkpath(QFileInfo(m_older).path()));
    QFile older(m_older);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("[Native]\n"
                "archiveCommand=/bin/bzip2\n"
                "archiveCommandFlags=-cvjf {fileName}.tar.bz2 {args}\n"
                "[Screensnap]\n"
                "currentPermissions=Team\n"
                "[Zirko]\n"
                "screenSnapDelay=1000\n"
                "style=cleanlooks\n"
                "[Jabber]\n"
                "server=old.example.org\n"
                "keepAliveTimeout=1\n"
                "keepAliveCount=7\n"
                "[UserSettings]\n"
                "uid={0f8fad5b-d9cb-469f-a165-70867728950e}\n"
                "[LoginDialog]\n"
                "savePassword=false\n"
                "[Advanced]\n"
                "Connection\\httpsProxyPassword=oldpw\n"
                "General\\limitSizeOfLog=true\n");
    older.close();

    ConfigV2::set_path2files(m_folder);
    importOlder();
}

void tst_SettingsImport::imported_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("storedIn"); // "user", "password" or "" (neither file)

    QTest::newRow("earlier default skipped") << "Native/archiveCommand" << "/bin/tar" << "";
    QTest::newRow("earlier default skipped, text") << "Screensnap/currentPermissions" << "Public" << "";
    QTest::newRow("earlier default skipped, number") << "Zirko/screenSnapDelay" << "0" << "";
    QTest::newRow("earlier default skipped, sub-group") << "Advanced/General/limitSizeOfLog" << "false" << "";
    QTest::newRow("earlier default skipped, changed since") << "Jabber/keepAliveTimeout" << "5" << "";
    QTest::newRow("equal to the current default") << "Native/archiveCommandFlags" << "-cvjf {fileName}.tar.bz2 {args}" << "";
    QTest::newRow("user choice") << "Zirko/style" << "cleanlooks" << "user";
    QTest::newRow("user choice, host") << "Jabber/server" << "old.example.org" << "user";
    QTest::newRow("user choice, number") << "Jabber/keepAliveCount" << "7" << "user";
    QTest::newRow("no default at all") << "UserSettings/uid" << "{0f8fad5b-d9cb-469f-a165-70867728950e}" << "user";
    QTest::newRow("savePassword") << "LoginDialog/savePassword" << "false" << "password";
    QTest::newRow("proxy password") << "Advanced/Connection/httpsProxyPassword" << "oldpw" << "password";
}

void tst_SettingsImport::imported()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(QString, storedIn);

    CSettingsV2RO view;
    QCOMPARE(view.value(key).toString(), expected);
    QCOMPARE(userFile().value(key), storedIn == "user" ? expected : QString());
    QCOMPARE(passwordFile().value(key), storedIn == "password" ? expected : QString());
}

void tst_SettingsImport::runsOnce()
{
    QCOMPARE(userFile().value(CSettingsV2RW::importedKey()), QString("true"));
    {
        // The user changes a setting and no longer keeps a password: the
        // password file ends up empty, as before the first start.
        CSettingsV2RW view;
        view.setValue("Jabber/server", "new.example.org");
        view.setValue("LoginDialog/savePassword", true);
        view.setValue("Advanced/Connection/httpsProxyPassword", "");
    }
    QVERIFY(passwordFile().isEmpty());
    importOlder(); // the next start
    CSettingsV2RO view;
    QCOMPARE(view.value("Jabber/server").toString(), QString("new.example.org"));
    QCOMPARE(view.value("LoginDialog/savePassword").toString(), QString("true"));
    QVERIFY(passwordFile().isEmpty());
}

void tst_SettingsImport::heldPasswordsMeanImportedBefore()
{
    // A folder from before the import was recorded: its password file holds
    // keys, so the import ran back then; now it is recorded instead.
    {
        CSettingsV2RW view;
        view.setValue(CSettingsV2RW::importedKey(), false);
        view.setValue("Zirko/style", "fusion");
        view.setValue("LoginDialog/savePassword", false);
    }
    QVERIFY(!passwordFile().isEmpty());
    importOlder();
    CSettingsV2RO view;
    QCOMPARE(view.value("Zirko/style").toString(), QString("fusion"));
    QCOMPARE(userFile().value(CSettingsV2RW::importedKey()), QString("true"));
}

void tst_SettingsImport::emptyOlderFile()
{
    const QString empty = TestSupport::configDir() + "/old/empty.conf";
    QFile(empty).open(QIODevice::WriteOnly);
    const QMap<QString, QString> before = userFile();
    {
        QSettings older(empty, QSettings::IniFormat);
        CSettingsV2RW view;
        view.import(older);
    }
    QCOMPARE(userFile(), before);
}

QTEST_GUILESS_MAIN(tst_SettingsImport)
#include "tst_settingsimport.moc"
