#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "tasks/cpreviousmemosmodel.h"
#include "core/czirko.h"
#include "support/testsupport.h"
#include "testpaths.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QHostInfo>
#include <QScreen>
#include <QUuid>
#include <QDataStream>
#include <QSettings>
#include <QWidget>

#include <sys/stat.h>

namespace {

QString home()
{
    return QDir::homePath();
}

void setUserIds(const QVariant &entered, const QVariant &received)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    settings.setValue(QStringLiteral("userId"), entered);
    settings.setValue(QStringLiteral("userId_received"), received);
    settings.endGroup();
}

void setStoredUid(const QVariant &uid)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    settings.setValue(QStringLiteral("uid"), uid);
    settings.endGroup();
}

QString storedUidInFile()
{
    QSettings file(ConfigV2::instance()->userFileName(), QSettings::IniFormat);
    return file.value(QStringLiteral("UserSettings/uid")).toString();
}

} // namespace

class CZirkoTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }

    void init()
    {
        setUserIds(QVariant(), QVariant());
    }

    void location_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("root") << 0 << "/.zirko";
        QTest::newRow("roster pixmaps") << 1 << "/.zirko/cache/roster/pixmaps";
        QTest::newRow("cache") << 2 << "/.zirko/cache";
        QTest::newRow("snapshots") << 3 << "/.zirko/cache/snapshots";
        QTest::newRow("tasks") << 4 << "/.zirko/cache/tasks";
        QTest::newRow("chat") << 6 << "/.zirko/chat";
        QTest::newRow("log") << 7 << "/.zirko/log";
        QTest::newRow("logs, same folder") << 8 << "/.zirko/log";
        QTest::newRow("screensnaps") << 9 << "/.zirko/cache/screensnaps";
        QTest::newRow("past the end") << 10 << "";
        QTest::newRow("negative") << -1 << "";
    }

    void location()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QCOMPARE(CZirko::location(kind), path.isEmpty() ? QString() : home() + path);
    }

    void chatHistoryLocation_data()
    {
        QTest::addColumn<QVariant>("entered");
        QTest::addColumn<QVariant>("received");
        QTest::addColumn<QString>("path");
        QTest::newRow("no user id") << QVariant() << QVariant() << "/.zirko/chat_history/";
        QTest::newRow("entered id") << QVariant("john") << QVariant() << "/.zirko/chat_history/john";
        QTest::newRow("received id wins") << QVariant("john") << QVariant("john_srv")
                                          << "/.zirko/chat_history/john_srv";
        QTest::newRow("id with dots and dashes") << QVariant("j.doe-2") << QVariant() << "/.zirko/chat_history/j.doe-2";
        // Ids that would leave the folder are no path at all.
        QTest::newRow("parent folder") << QVariant() << QVariant("..") << "";
        QTest::newRow("separator") << QVariant() << QVariant("../../etc") << "";
        QTest::newRow("absolute") << QVariant("/tmp/x") << QVariant() << "";
    }

    void chatHistoryLocation()
    {
        QFETCH(QVariant, entered);
        QFETCH(QVariant, received);
        QFETCH(QString, path);
        setUserIds(entered, received);
        if (path.endsWith(QLatin1Char('/')))
            QTest::ignoreMessage(QtWarningMsg, "CZirko: user id is empty!");
        if (path.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("user id .* is not usable as a file name"));
        QCOMPARE(CZirko::location(5), path.isEmpty() ? QString() : home() + path);
    }

    void safeIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("safe");
        QTest::newRow("letters and digits") << "john42" << true;
        QTest::newRow("dash, underscore, dot") << "j.doe_x-1" << true;
        QTest::newRow("leading dot") << ".hidden" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("blank") << "a b" << false;
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("jos\xc3\xa9") << false;
        QTest::newRow("line feed") << "a\n" << false;
    }

    void safeIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, safe);
        QCOMPARE(CZirko::isSafeId(id), safe);
    }

    void badIdMakesNoFolders()
    {
        QDir(home() + "/.zirko").removeRecursively();
        setUserIds(QVariant(), "../../escaped");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("user id .* is not usable as a file name"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("user id .* is not usable as a file name"));
        CZirko::createLocations();
        QVERIFY(!QFileInfo::exists(home() + "/.zirko/cache/escaped"));
        QVERIFY(!QFileInfo::exists(home() + "/escaped"));
        QVERIFY(!QFileInfo::exists(home() + "/.zirko/escaped"));
        QVERIFY(QFileInfo(home() + "/.zirko/cache/snapshots").isDir());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("user id .* is not usable as a file name"));
        QCOMPARE(CPreviousMemosModel::fileName(), QString());
    }

    void storageRootAndLogsAreUserOnly()
    {
        QDir(home() + "/.zirko").removeRecursively();
        const mode_t previous = ::umask(022);
        setUserIds("john", QVariant());
        CZirko::createLocations();
        ::umask(previous);
        for (const QString &folder : {QString(".zirko"), QString(".zirko/log")}) {
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(home() + "/" + folder).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), 0700);
        }
        // A log folder made earlier (by the logger) is tightened too.
        QVERIFY(QFile::setPermissions(home() + "/.zirko/log", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                                  | QFileDevice::ExeOther));
        CZirko::createLocations();
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(home() + "/.zirko/log").constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    void createLocationsMakesTheTree()
    {
        QDir(home() + "/.zirko").removeRecursively();
        setUserIds("john", QVariant());
        CZirko::createLocations();
        const QStringList folders{".zirko", ".zirko/cache/roster/pixmaps", ".zirko/cache/snapshots",
                                  ".zirko/cache/snapshots/john", ".zirko/cache/tasks",
                                  ".zirko/cache/screensnaps", ".zirko/log", ".zirko/chat_history/john"};
        for (const QString &folder : folders)
            QVERIFY2(QFileInfo(home() + "/" + folder).isDir(), qPrintable(folder));
        QVERIFY(!QFileInfo::exists(home() + "/.zirko/chat"));
    }

    void createLocationsGoesOnAfterAFailure()
    {
        QDir(home() + "/.zirko").removeRecursively();
        QVERIFY(QDir().mkpath(home() + "/.zirko"));
        QFile blocker(home() + "/.zirko/log");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        setUserIds("john", QVariant());

        QTest::ignoreMessage(QtWarningMsg, "CZirko: can't create logs location");
        CZirko::createLocations();
        QVERIFY(QFileInfo(home() + "/.zirko/chat_history/john").isDir());
        QVERIFY(QFileInfo(home() + "/.zirko/cache/snapshots/john").isDir());
        QFile::remove(home() + "/.zirko/log");
    }

    void makePath()
    {
        QTemporaryDir dir;
        const QString deep = dir.path() + "/a/b/c";
        QVERIFY(CZirko::makePath(deep));
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY(CZirko::makePath(deep));
        QFile file(dir.path() + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!CZirko::makePath(dir.path() + "/file/below"));
    }

    void checkConfigCreatesAGuidOnce()
    {
        setStoredUid(QVariant());
        CZirko::checkConfig(QStringLiteral("/nonexistent/Zirko Team.conf"));
        const QString guid = storedUidInFile();
        QVERIFY2(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                     .match(guid)
                     .hasMatch(),
                 qPrintable(guid));
        QCOMPARE(guid.size(), 36);

        CZirko::checkConfig(QString());
        QCOMPARE(storedUidInFile(), guid);
    }

    void checkConfigKeepsAValidGuid_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("without braces") << "0f8fad5b-d9cb-469f-a165-70867728950e" << true;
        QTest::newRow("with braces") << "{0f8fad5b-d9cb-469f-a165-70867728950e}" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a guid") << "hello-world" << false;
        QTest::newRow("cut short") << "0f8fad5b-d9cb-469f-a165" << false;
    }

    void checkConfigKeepsAValidGuid()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        setStoredUid(stored);
        CZirko::checkConfig(QString());
        const QString now = storedUidInFile();
        if (kept) {
            QCOMPARE(now, stored);
        } else {
            QCOMPARE(now.size(), 36);
            QVERIFY(!QUuid(now).isNull());
        }
    }

    void checkConfigImportsTheOlderFile()
    {
        QTemporaryDir dir;
        const QString older = dir.path() + "/Zirko Team.conf";
        {
            QSettings file(older, QSettings::IniFormat);
            file.setValue(QStringLiteral("Zirko/importProbe"), QStringLiteral("from the older file"));
        }
        CZirko::checkConfig(older);
        QSettings file(ConfigV2::instance()->userFileName(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Zirko/importProbe")).toString(), QStringLiteral("from the older file"));
    }

    void describeSystem_data()
    {
        QTest::addColumn<QString>("etc");
        QTest::addColumn<QString>("sysName");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("result");
        const QString release = "3.2.0-58-generic";
        QTest::newRow("ubuntu: lsb-release wins, os-release passed over")
            << "ubuntu" << "Linux" << release << "Linux Ubuntu 12.04.4 LTS (3.2.0-58-generic) x86_64";
        QTest::newRow("lsb-release without a description") << "mint-lsb" << "Linux" << release
                                                            << "Linux Mint 17 (3.2.0-58-generic) x86_64";
        QTest::newRow("redhat only") << "redhat" << "Linux" << release << "Linux Redhat (3.2.0-58-generic) x86_64";
        QTest::newRow("debian only") << "debian" << "Linux" << release << "Linux Debian 7.1 (3.2.0-58-generic) x86_64";
        QTest::newRow("pretty name loses Linux") << "mint17" << "Linux" << release
                                                 << "Linux Mint 17 (3.2.0-58-generic) x86_64";
        QTest::newRow("fedora") << "fedora" << "Linux" << release << "Linux Fedora 18 (3.2.0-58-generic) x86_64";
        QTest::newRow("gentoo") << "gentoo" << "Linux" << release << "Linux Gentoo 2.2 (3.2.0-58-generic) x86_64";
        QTest::newRow("no release file") << "other" << "Linux" << release << "Linux unknown (3.2.0-58-generic) x86_64";
        QTest::newRow("no release file, other kernel") << "other" << "FreeBSD" << "13.2" << "FreeBSD (13.2) x86_64";
        QTest::newRow("nothing known") << "other" << "" << "" << "";
    }

    void describeSystem()
    {
        QFETCH(QString, etc);
        QFETCH(QString, sysName);
        QFETCH(QString, release);
        QFETCH(QString, result);
        QCOMPARE(CZirko::describeSystem(TestPaths::testData() + QStringLiteral("/data/etc/") + etc, sysName, release), result);
    }

    void describeSystemWithEmptyFolder()
    {
        QTemporaryDir empty;
        bool fromEntries = true;
        QCOMPARE(CZirko::describeSystem(empty.path(), "Linux", "6.1.0", &fromEntries), QStringLiteral("Linux 6.1.0"));
        QVERIFY(!fromEntries); // such a result is not cached
        QFile file(empty.filePath("debian_version"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("7.1\n");
        file.close();
        QCOMPARE(CZirko::describeSystem(empty.path(), "Linux", "6.1.0", &fromEntries),
                 QStringLiteral("Linux Debian 7.1 (6.1.0) x86_64"));
        QVERIFY(fromEntries);
    }

    void systemNameIsStable()
    {
        const QString first = CZirko::systemName();
        QVERIFY(first.endsWith(QLatin1String(" x86_64")));
        QVERIFY(first.startsWith(QLatin1String("Linux ")));
        QCOMPARE(CZirko::systemName(), first);
    }

    void readReleaseValue_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QString>("value");
        const QByteArray lsb = "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=12.04\nDISTRIB_DESCRIPTION=\"Ubuntu 12.04.4 LTS\"\n";
        QTest::newRow("quoted") << lsb << "DISTRIB_DESCRIPTION" << '"' << "Ubuntu 12.04.4 LTS";
        QTest::newRow("after equals") << lsb << "DISTRIB_RELEASE" << '=' << "12.04";
        QTest::newRow("missing key") << lsb << "PRETTY_NAME" << '"' << "";
        QTest::newRow("line without delimiter passed over")
            << QByteArray("NAME plain\nNAME=\"second\"\n") << "NAME" << '"' << "second";
        QTest::newRow("delimiter only before the key") << QByteArray("\"x\" KEY\n") << "KEY" << '"' << "";
        QTest::newRow("unclosed quote runs to the end") << QByteArray("KEY=\"open end\n") << "KEY" << '"' << "open end";
        QTest::newRow("empty file") << QByteArray() << "KEY" << '=' << "";
    }

    void readReleaseValue()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(char, delimiter);
        QFETCH(QString, value);
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        buffer.readAll();
        QCOMPARE(CZirko::readReleaseValue(buffer, key, delimiter), value);
        // A second look starts from the top again.
        QCOMPARE(CZirko::readReleaseValue(buffer, key, delimiter), value);
    }

    void readReleaseWords_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("word");
        const QByteArray fedora = "x\nFedora Core release 4 (Stentz)\n";
        QTest::newRow("word 3") << fedora << "Fedora Core release" << 3 << "4";
        QTest::newRow("blanks collapse") << QByteArray("a   b  c\n") << "a" << 2 << "c";
        QTest::newRow("too few words") << fedora << "Fedora Core release" << 9 << "";
        QTest::newRow("no such line") << fedora << "CentOS release" << 2 << "";
        QTest::newRow("empty key: first line") << QByteArray("wheezy/sid\nother\n") << "" << 0 << "wheezy/sid";
        QTest::newRow("negative index") << fedora << "Fedora" << -1 << "";
    }

    void readReleaseWords()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(int, index);
        QFETCH(QString, word);
        QBuffer buffer(&content);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(CZirko::readReleaseWords(buffer, key, index), word);
    }

    void readReleaseFromAClosedFile()
    {
        QFile file(TestPaths::testData() + QStringLiteral("/data/etc/debian/debian_version"));
        QCOMPARE(CZirko::readReleaseWords(file, QString(), 0), QStringLiteral("7.1"));
    }

    void hexDump_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no tag") << -1
                                << QStringList{"000000 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 *ABCDEFGHIJKLMNOP*",
                                               "000010 00 7F 20 7E " + QString(36, ' ') + "*.. ~" + QString(12, ' ') + "*"};
        QTest::newRow("tag") << 7
                             << QStringList{"( 7 ) 000000 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 *ABCDEFGHIJKLMNOP*",
                                            "( 7 ) 000010 00 7F 20 7E " + QString(36, ' ') + "*.. ~" + QString(12, ' ') + "*"};
    }

    void hexDump()
    {
        QFETCH(int, tag);
        QFETCH(QStringList, lines);
        const QByteArray bytes = QByteArray("ABCDEFGHIJKLMNOP") + QByteArray("\x00\x7f\x20\x7e", 4);
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        QCOMPARE(CZirko::hexDumpLines(data, bytes.size(), tag), lines);
        for (const QString &line : lines)
            QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        CZirko::hexDump(data, bytes.size(), tag);
        QVERIFY(CZirko::hexDumpLines(data, 0, tag).isEmpty());
    }

    void splitLines_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("header block") << QByteArray("A\r\nB\r\n\r\nbody") << QStringList{"A", "B"};
        QTest::newRow("no final CRLF") << QByteArray("A\r\nB") << QStringList{"A"};
        QTest::newRow("empty line first") << QByteArray("\r\nA\r\n") << QStringList{};
        QTest::newRow("bare LF is no end") << QByteArray("A\nB\r\n") << QStringList{"A\nB"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void splitLines()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, lines);
        QCOMPARE(CZirko::splitLines(data), lines);
    }

    void passwordMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("word") << "secret" << "******";
        QTest::newRow("blanks count") << "a b" << "***";
    }

    void passwordMask()
    {
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QCOMPARE(CZirko::passwordMask(text), mask);
    }

    void formatters()
    {
        QCOMPARE(CZirko::dataStreamVersion(), 11);
        QCOMPARE(CZirko::dataStreamVersion(), int(QDataStream::Qt_4_5));
        QCOMPARE(CZirko::architecture(), QStringLiteral("x86_64"));
        QCOMPARE(CZirko::supportedImageFormats(), (QStringList{"png", "jpeg"}));
        QCOMPARE(CZirko::memoText(QString()), QStringLiteral("<no memo>"));
        QCOMPARE(CZirko::memoText("fixing"), QStringLiteral("fixing"));
        QCOMPARE(CZirko::dateTimeText(QDateTime(QDate(2013, 6, 5), QTime(7, 8, 9))),
                 QStringLiteral("2013-06-05 07:08:09"));
        QCOMPARE(CZirko::percent(30, 120), 25.0);
        QCOMPARE(CZirko::threadStopTimeout(), 5000);
    }

    void computerName()
    {
        {
            CSettingsV2RW settings;
            settings.beginGroup("Advanced");
            settings.beginGroup("Connection");
            settings.setValue("computerName", QString());
        }
        QCOMPARE(CZirko::computerName(), QHostInfo::localHostName());
        {
            CSettingsV2RW settings;
            settings.beginGroup("Advanced");
            settings.beginGroup("Connection");
            settings.setValue("computerName", "workbench");
        }
        QCOMPARE(CZirko::computerName(), QStringLiteral("workbench"));
    }

    void centerInParent()
    {
        QWidget parent;
        parent.resize(400, 300);
        QWidget child(&parent);
        child.resize(100, 50);
        CZirko::centerInParent(&parent, &child);
        QCOMPARE(child.geometry().center(), parent.rect().center());
    }

    void centerOnCursorScreen()
    {
        QWidget widget;
        widget.resize(120, 80);
        CZirko::centerOnCursorScreen(&widget);
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        QCOMPARE(widget.geometry().center(), screen->geometry().center());
    }
};

QTEST_MAIN(CZirkoTest)
#include "tst_czirko.moc"
