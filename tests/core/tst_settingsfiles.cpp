#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <sys/stat.h>

// The settings files on disk: where they go, their modes, and what happens
// to a damaged or unreadable file. Each case starts a fresh store in a child
// run of this program, since the store picks its folder once per process.
class tst_SettingsFiles : public QObject
{
    Q_OBJECT

public:
    // The child: opens the store ("-" for the default folder), prints
    // Zirko/server, stores two values and ends.
    static int child(int argc, char **argv);

private slots:
    void init();
    void folders_data();
    void folders();
    void damaged_data();
    void damaged();
    void unreadable();

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QString &folder);
    static void writeFile(const QString &fileName, const QByteArray &content, int mode = 0600);
    static int mode(const QString &path);

    QScopedPointer<QTemporaryDir> m_tmp;
    QString m_home;
};

int tst_SettingsFiles::child(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (folder != QLatin1String("-"))
        ConfigV2::set_path2files(folder);
    CSettingsV2RW view;
    QTextStream(stdout) << view.value("Zirko/server").toString() << "\n";
    view.setValue("Jabber/server", "child.example.com");
    view.setValue("Advanced/Connection/httpsProxyPassword", "pw");
    return 0;
}

tst_SettingsFiles::Run tst_SettingsFiles::run(const QString &folder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {"--store-child", folder});
    Run result;
    if (!process.waitForFinished(30000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

void tst_SettingsFiles::writeFile(const QString &fileName, const QByteArray &content, int mode)
{
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(fileName).constData(), mode), 0);
}

int tst_SettingsFiles::mode(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return info.st_mode & 0777;
}

void tst_SettingsFiles::init()
{
    m_tmp.reset(new QTemporaryDir(TestSupport::configDir() + "/files-XXXXXX"));
    QVERIFY(m_tmp->isValid());
    m_home = m_tmp->path() + "/home";
    QVERIFY(QDir().mkpath(m_home));
}

void tst_SettingsFiles::folders_data()
{
    // "$T" is the case's temporary folder, "$H" the HOME given to the child.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("seededFolder"); // made 0755 with loose files first
    QTest::addColumn<QString>("expectedFolder");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<QString>("warning");

    QTest::newRow("default, new") << "-" << "" << "$H/.config/Zirko" << 0700 << "";
    QTest::newRow("default, loose from before") << "-" << "$H/.config/Zirko" << "$H/.config/Zirko" << 0700 << "";
    QTest::newRow("named, new") << "$T/a/b/cfg" << "" << "$T/a/b/cfg" << 0700 << "";
    QTest::newRow("named, trailing slashes") << "$T/cfg///" << "" << "$T/cfg" << 0700 << "";
    QTest::newRow("named, existing, left as it is") << "$T/mine" << "$T/mine" << "$T/mine" << 0755 << "";
    QTest::newRow("root means default") << "/" << "" << "$H/.config/Zirko" << 0700 << "";
    QTest::newRow("a file names its folder")
        << "$T/there/file.txt" << "$T/there" << "$T/there" << 0755 << "path to files should be a directory";
}

void tst_SettingsFiles::folders()
{
    QFETCH(QString, argument);
    QFETCH(QString, seededFolder);
    QFETCH(QString, expectedFolder);
    QFETCH(int, expectedMode);
    QFETCH(QString, warning);

    auto expand = [this](QString text) { return text.replace("$T", m_tmp->path()).replace("$H", m_home); };
    argument = expand(argument);
    expectedFolder = expand(expectedFolder);
    if (!seededFolder.isEmpty()) {
        seededFolder = expand(seededFolder);
        writeFile(seededFolder + "/KVX.conf", "[Zirko]\nserver=dev4\n", 0644);
        writeFile(seededFolder + "/KVX_passwords.conf", "", 0644);
        writeFile(seededFolder + "/file.txt", "not settings", 0644);
        QCOMPARE(::chmod(QFile::encodeName(seededFolder).constData(), 0755), 0);
    }

    const Run result = run(argument);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, seededFolder == expectedFolder ? QString("dev4") : QString("prod"));
    if (!warning.isEmpty())
        QVERIFY2(result.err.contains(warning), qPrintable(result.err));

    QCOMPARE(mode(expectedFolder), expectedMode);
    const auto user = TestSupport::readIniFile(expectedFolder + "/KVX.conf");
    const auto passwords = TestSupport::readIniFile(expectedFolder + "/KVX_passwords.conf");
    QCOMPARE(user.value("Jabber/server"), QString("child.example.com"));
    QCOMPARE(passwords.value("Advanced/Connection/httpsProxyPassword"), QString("pw"));
    QCOMPARE(mode(expectedFolder + "/KVX.conf"), 0600);
    QCOMPARE(mode(expectedFolder + "/KVX_passwords.conf"), 0600);
    if (QFile::exists(expectedFolder + "/file.txt"))
        QCOMPARE(mode(expectedFolder + "/file.txt"), 0644); // not ours
    QVERIFY(!result.err.contains("\"pw\"")); // the password never reaches the log
}

void tst_SettingsFiles::damaged_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("isDamaged");

    QTest::newRow("clean") << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\n; a comment\n\n") << "dev9" << false;
    QTest::newRow("clean, continued line") << "KVX.conf" << QByteArray("[Zirko]\nserver=dev\\\n9\n") << "dev9" << false;
    QTest::newRow("junk line") << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\n\x01\x02 junk\n") << "dev9" << true;
    QTest::newRow("quoted key") << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\n\"odd=1\n") << "dev9" << true;
    QTest::newRow("cut section") << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\n[Jab\nx=1\n") << "dev9" << true;
    QTest::newRow("binary") << "KVX.conf" << QByteArray("\x00\x01\x02\xff\xfe[Zirko]", 10) << "prod" << true;
    // A line "=" gives an empty key; removing it would remove every key.
    QTest::newRow("empty key before any section") << "KVX.conf" << QByteArray("=\n[Zirko]\nserver=dev9\n") << "dev9" << true;
    QTest::newRow("empty key with a value") << "KVX.conf" << QByteArray("=x\n[Zirko]\nserver=dev9\n") << "dev9" << true;
    // Stored variants whose counts the toolkit trusts are not loaded.
    QTest::newRow("variant list counting 2^28")
        << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\nbad=@Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\n") << "dev9" << true;
    QTest::newRow("variant string list counting 2^28")
        << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\nbad=@Variant(\\0\\0\\0\\v\\x10\\0\\0\\0)\n") << "dev9" << true;
    QTest::newRow("variant polygon growing without end")
        << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\nbad=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\nQPolygonF\\0\\x7f\\xff\\xff\\xff)\n")
        << "dev9" << true;
    QTest::newRow("variant list as a list element")
        << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\nbad=a, \"@Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\"\n") << "dev9" << true;
    QTest::newRow("variant list in the password file")
        << "KVX_passwords.conf" << QByteArray("[Advanced]\nConnection\\httpsProxyPassword=@Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\n")
        << "prod" << true;
    QTest::newRow("variant colour is read")
        << "KVX.conf" << QByteArray("[Zirko]\nserver=dev9\ncolor=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\0\\0\\0\\0\\0\\0\\0\\0)\n")
        << "dev9" << false;
    QTest::newRow("password file")
        << "KVX_passwords.conf" << QByteArray("[Advanced]\nConnection\\httpsProxyPassword=old\nnot a setting\n")
        << "prod" << true;
}

void tst_SettingsFiles::damaged()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, server);
    QFETCH(bool, isDamaged);

    const QString folder = m_tmp->path() + "/cfg";
    writeFile(folder + "/" + fileName, content);

    const Run result = run(folder);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, server);
    QCOMPARE(result.err.contains("is damaged"), isDamaged);

    // The file as it was stays readable beside the rewritten one.
    const QString copy = folder + "/" + fileName + ".damaged";
    QCOMPARE(QFile::exists(copy), isDamaged);
    if (isDamaged) {
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QCOMPARE(mode(copy), 0600);
    }
    // Writing goes on with what could be read.
    QCOMPARE(TestSupport::readIniFile(folder + "/KVX.conf").value("Jabber/server"), QString("child.example.com"));
    QCOMPARE(TestSupport::readIniFile(folder + "/KVX_passwords.conf").value("Advanced/Connection/httpsProxyPassword"),
             QString("pw"));
    if (server != "prod")
        QCOMPARE(TestSupport::readIniFile(folder + "/KVX.conf").value("Zirko/server"), server);

    // A second start finds the rewritten file sound.
    const Run again = run(folder);
    QCOMPARE(again.out, server);
    QVERIFY(!again.err.contains("is damaged"));
}

void tst_SettingsFiles::unreadable()
{
    // Something that is not a readable file stands where the user file goes
    // (a folder: file modes do not stop a test run as root).
    const QString folder = m_tmp->path() + "/cfg";
    writeFile(folder + "/KVX.conf/inside", "keep me");

    const Run result = run(folder);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString("prod"));
    QVERIFY2(result.err.contains("cannot read"), qPrintable(result.err));
    QVERIFY2(result.err.contains("changes not saved"), qPrintable(result.err));
    QFile inside(folder + "/KVX.conf/inside");
    QVERIFY(inside.open(QIODevice::ReadOnly));
    QCOMPARE(inside.readAll(), QByteArray("keep me"));
    // The password file is not held back by it.
    QCOMPARE(TestSupport::readIniFile(folder + "/KVX_passwords.conf").value("Advanced/Connection/httpsProxyPassword"),
             QString("pw"));
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--store-child") == 0)
        return tst_SettingsFiles::child(argc, argv);
    QCoreApplication app(argc, argv);
    tst_SettingsFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsfiles.moc"
