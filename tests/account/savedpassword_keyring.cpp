#include <QtTest>

#include "core/configv2.h"
#include "core/cpassword.h"
#include "account/csavedpassword.h"
#include "account/csecretservicevalues.h"
#include "core/csecretvalues.h"
#include "core/csettingsv2rw.h"
#include "tasks/ctovanisettings.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

// The saved password with the desktop's Secret Service: gnome-keyring in a
// D-Bus session of the test's own (tests/support/with-keyring.sh).
namespace {

const char ChildOption[] = "--second-process";
const char LockedOption[] = "--locked-keyring";
const char ProxyOption[] = "--proxy-passwords";
const QString HttpsProxyKey = QStringLiteral("Advanced/Connection/httpsProxyPassword");

// The secret of a saved password's entry as secret-tool finds it.
QString keyringSecretOf(const CSavedPassword *saved)
{
    QProcess tool;
    tool.start("secret-tool", {"lookup", "server", CSavedPassword::serviceName(), "user", saved->entry()});
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The secret of our entry as secret-tool finds it; null when there is none.
QString keyringSecret()
{
    QProcess tool;
    tool.start("secret-tool", {"lookup", "server", CSavedPassword::serviceName(), "user",
                               CSavedPassword::entryKey()});
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

void clearKeyring()
{
    QProcess::execute("secret-tool", {"clear", "server", CSavedPassword::serviceName()});
}

QByteArray passwordFile()
{
    QFile file(ConfigV2::instance()->passwordFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString filePassword()
{
    return TestSupport::readIniFile(ConfigV2::instance()->passwordFileName()).value("UserSettings/password");
}

bool waitForSave(QSignalSpy &spy)
{
    if (spy.isEmpty() && !spy.wait(20000))
        return false;
    return spy.takeFirst().at(0).toBool();
}

// Another run of the client: reads the Secret Service once, waits until a
// value found in the file has moved, and prints what it knows.
int secondProcess(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerMetaTypes();
    ConfigV2::set_path2files(TestSupport::configDir());
    CSavedPassword *saved = CSavedPassword::instance();
    QSignalSpy loaded(saved, &CSavedPassword::loaded);
    saved->load();
    if (!loaded.wait(20000))
        return 2;
    QDeadlineTimer deadline(20000);
    while (saved->store() == CSavedPassword::SecretService && !CSavedPassword::fileText().isEmpty()
           && !deadline.hasExpired())
        QTest::qWait(50);
    QTextStream(stdout) << (saved->store() == CSavedPassword::SecretService ? "secret-service" : "file")
                        << '\n' << CUserData::savedPassword() << '\n' << CUserData::password() << '\n';
    return 0;
}

// A save in a session whose keyring stays locked: the unlock prompt is never
// answered. Prints the warning seen and the file's text after a while.
int lockedKeyringProcess(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerMetaTypes();
    ConfigV2::set_path2files(qEnvironmentVariable("ZIRKO_TEST_TMP") + "/locked-config");
    TraceCapture trace;
    CSavedPassword::instance()->setAnswerTimeLimit(500);
    CUserData::savePassword("locked pass");
    CSavedPassword *proxy = CSavedPassword::forKey(HttpsProxyKey);
    proxy->setAnswerTimeLimit(500);
    CSecretServiceValues::install();
    CSecretValues::setValue(HttpsProxyKey, "locked proxy pass");
    QDeadlineTimer deadline(20000);
    while ((CSavedPassword::fileText().isEmpty() || proxy->storedText().isEmpty()) && !deadline.hasExpired())
        QTest::qWait(50);
    QTextStream(stdout) << trace.matching("CSavedPassword: ").value(0) << '\n' << CSavedPassword::fileText() << '\n'
                        << CUserData::password() << '\n' << proxy->storedText() << '\n'
                        << CSecretValues::value(HttpsProxyKey) << '\n';
    return 0;
}

// A run of the client as start-up makes it for the proxy passwords: the
// store installed, the Secret Service asked once; prints where the https
// proxy's password is and what the proxy reader gets.
int proxyProcess(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerMetaTypes();
    ConfigV2::set_path2files(TestSupport::configDir());
    CSavedPassword *saved = CSavedPassword::forKey(HttpsProxyKey);
    QSignalSpy loaded(saved, &CSavedPassword::loaded);
    CSecretServiceValues::install();
    if (!loaded.wait(20000))
        return 2;
    QDeadlineTimer deadline(20000);
    while (saved->store() == CSavedPassword::SecretService && !saved->storedText().isEmpty()
           && !deadline.hasExpired())
        QTest::qWait(50);
    QTextStream(stdout) << (saved->store() == CSavedPassword::SecretService ? "secret-service" : "file") << '\n'
                        << CSecretValues::value(HttpsProxyKey) << '\n';
    return 0;
}

QStringList runSecondProcess(const char *option = ChildOption)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {option});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return {QString("failed: %1").arg(child.exitCode()), QString::fromLocal8Bit(child.readAllStandardError())};
    return QString::fromUtf8(child.readAllStandardOutput()).split('\n');
}

} // namespace

class SavedPasswordKeyringTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        CZirko::createLocations();
        QVERIFY2(QProcess::execute("secret-tool", {"search", "--all", "server", "none"}) >= 0,
                 "secret-tool is missing");
    }

    void init()
    {
        clearKeyring();
    }

    void savedInTheKeyringOnly()
    {
        QSignalSpy spy(CSavedPassword::instance(), &CSavedPassword::saved);
        CUserData::savePassword("s3cret pass");
        QVERIFY(waitForSave(spy));
        QCOMPARE(keyringSecret(), QString("s3cret pass"));
        const QByteArray file = passwordFile();
        QVERIFY(!file.contains("s3cret"));
        QVERIFY(!file.contains(CPassword("s3cret pass").encrypted(CPassword::Tovani).toLatin1()));
        QCOMPARE(filePassword(), QString());
        QCOMPARE(CUserData::password(), QString("s3cret pass"));
        QCOMPARE(CUserData::savedPassword(), QString("s3cret pass"));

        // A later run reads it back from the Secret Service.
        const QStringList second = runSecondProcess();
        QCOMPARE(second.value(0), QString("secret-service"));
        QCOMPARE(second.value(1), QString("s3cret pass"));
        QCOMPARE(second.value(2), QString("s3cret pass"));
    }

    // A long password fits whole, unlike the scrambled form's 34 characters.
    void longPasswordKeptWhole()
    {
        const QString longPassword(80, QLatin1Char('p'));
        QSignalSpy spy(CSavedPassword::instance(), &CSavedPassword::saved);
        CUserData::savePassword(longPassword);
        QVERIFY(waitForSave(spy));
        QCOMPARE(CUserData::password(), longPassword);
        QCOMPARE(runSecondProcess().value(2), longPassword);
    }

    void earlierScrambledValueMoves()
    {
        {
            CSettingsV2RW settings;
            settings.setValue("UserSettings/password", CPassword("old pass").encrypted(CPassword::Tovani));
        }
        const QStringList second = runSecondProcess();
        QCOMPARE(second.value(0), QString("secret-service"));
        QCOMPARE(second.value(1), QString("old pass"));
        QCOMPARE(keyringSecret(), QString("old pass"));
        QCOMPARE(filePassword(), QString());
    }

    // The proxies' passwords go the same way: kept in the Secret Service,
    // never in the password file, read back first by the proxy reader; one
    // scrambled by an earlier install is still read and then moves.
    void proxyPasswordsInTheKeyring()
    {
        CSavedPassword *saved = CSavedPassword::forKey(HttpsProxyKey);
        QVERIFY(saved != CSavedPassword::instance());
        QCOMPARE(CSavedPassword::forKey(HttpsProxyKey), saved);
        QSignalSpy spy(saved, &CSavedPassword::saved);
        CSecretServiceValues::install();
        CSecretValues::setValue(HttpsProxyKey, "proxy pass");
        QVERIFY(waitForSave(spy));
        QCOMPARE(keyringSecretOf(saved), QString("proxy pass"));
        QVERIFY(!passwordFile().contains(CPassword("proxy pass").encrypted(CPassword::Tovani).toLatin1()));
        QCOMPARE(CSecretValues::fileValue(HttpsProxyKey), QString());
        QCOMPARE(CSecretValues::value(HttpsProxyKey), QString("proxy pass"));
        // The account's entry is another one.
        QCOMPARE(keyringSecret(), QString());
        QStringList second = runSecondProcess(ProxyOption);
        QCOMPARE(second.mid(0, 2), QStringList({"secret-service", "proxy pass"}));

        clearKeyring();
        CSecretValues::setFileValue(HttpsProxyKey, "older proxy pass");
        second = runSecondProcess(ProxyOption);
        QCOMPARE(second.mid(0, 2), QStringList({"secret-service", "older proxy pass"}));
        QCOMPARE(keyringSecretOf(saved), QString("older proxy pass"));
        // Written by the other run: read from the file itself.
        QCOMPARE(TestSupport::readIniFile(ConfigV2::instance()->passwordFileName()).value(HttpsProxyKey), QString());
        CSecretValues::setStore(nullptr);
    }

    void forgettingClearsBoth()
    {
        QSignalSpy spy(CSavedPassword::instance(), &CSavedPassword::saved);
        CUserData::savePassword("to forget");
        QVERIFY(waitForSave(spy));
        QCOMPARE(keyringSecret(), QString("to forget"));
        CUserData::setPassword("typed");

        CUserData::savePassword(QString());
        QVERIFY(waitForSave(spy));
        QCOMPARE(keyringSecret(), QString());
        QCOMPARE(filePassword(), QString());
        QCOMPARE(CUserData::savedPassword(), QString());
        QCOMPARE(CUserData::password(), QString("typed"));
        QCOMPARE(runSecondProcess().value(1), QString());
        CUserData::setPassword(QString());
    }

    void answerTimeLimit()
    {
        QCOMPARE(CSavedPassword::instance()->answerTimeLimit(), 30000);
    }

    // A keyring that waits for an unlock nobody gives: after the time limit
    // the file keeps the password meanwhile.
    void unansweredSaveKeepsTheFile()
    {
        QProcess child;
        child.start("dbus-run-session", {"--", QCoreApplication::applicationFilePath(), LockedOption});
        QVERIFY(child.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
        QVERIFY2(lines.value(0).contains("has not answered within 500 ms"), qPrintable(lines.value(0)));
        QCOMPARE(lines.value(1), CPassword("locked pass").encrypted(CPassword::Tovani));
        QCOMPARE(lines.value(2), QString("locked pass"));
        // The proxy's password too, scrambled; its reader still gets it.
        QCOMPARE(lines.value(3), CPassword("locked proxy pass").encrypted(CPassword::Tovani));
        QCOMPARE(lines.value(4), QString("locked proxy pass"));
    }

    void olderClientImportGoesToTheKeyring()
    {
        QFile config(CTovaniSettings::configPath());
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write("User=ann\nPassword=" + CPassword("tovani pass").encrypted(CPassword::Tovani).toLatin1()
                     + "\n");
        config.close();
        QSignalSpy spy(CSavedPassword::instance(), &CSavedPassword::saved);
        QVERIFY(CTovaniSettings(CTovaniSettings::configPath()).importTovaniConfig());
        QVERIFY(waitForSave(spy));
        QCOMPARE(keyringSecret(), QString("tovani pass"));
        QCOMPARE(filePassword(), QString());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ChildOption) == 0)
        return secondProcess(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], ProxyOption) == 0)
        return proxyProcess(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], LockedOption) == 0)
        return lockedKeyringProcess(argc, argv);
    QCoreApplication app(argc, argv);
    SavedPasswordKeyringTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "savedpassword_keyring.moc"
