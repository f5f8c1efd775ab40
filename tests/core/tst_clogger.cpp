#include <QtTest>

#include "core/clogger.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "support/testsupport.h"

#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QRegularExpression prefix()
{
    return QRegularExpression(QStringLiteral("^\\[\\d{1,2}\\.\\d{1,2}\\.\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\|%1\\] ")
                                  .arg(::getpid()));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void setLogSettings(bool loggingOn, int maxIndex, bool limit, int maxSize)
{
    CSettingsV2RW settings;
    settings.beginGroup("Advanced");
    settings.beginGroup("General");
    settings.setValue("loggingOn", loggingOn);
    settings.setValue("maxLogFileIndex", maxIndex);
    settings.setValue("limitSizeOfLog", limit);
    settings.setValue("logFileMaxSize", maxSize);
}

} // namespace

class CLoggerTest : public QObject
{
    Q_OBJECT
private:
    CLogger *logger = CLogger::instance();
    QScopedPointer<QTemporaryDir> dir;
    QString live;

    QString path(const QString &name) const { return dir->path() + "/" + name; }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }

    void init()
    {
        dir.reset(new QTemporaryDir);
        live = path("zazevozar.log");
        setLogSettings(true, 2, false, 400000);
        logger->readSettings(live);
        logger->setMaxFileSize(4194304);
    }

    void cleanup()
    {
        logger->setType(1);
    }

    void everyLineHasThePrefix()
    {
        QCOMPARE(logger->type(), 0);
        qDebug() << "debug line";
        qWarning() << "warning line";
        qCritical() << "critical line";
        qInfo() << "info line";
        const QStringList lines = fileLines(live);
        QVERIFY(lines.size() >= 4);
        for (const QString &line : lines)
            QVERIFY2(prefix().match(line).hasMatch(), qPrintable(line));
        QVERIFY(lines.at(lines.size() - 4).endsWith(QLatin1String("] debug line")));
        QVERIFY(lines.last().endsWith(QLatin1String("] info line")));
    }

    // The stamp is the local time of the writing, to the millisecond, for
    // lines of one second and of the next.
    void stampIsTheLocalTime()
    {
        for (int second = 0; second < 2; ++second) {
            const QDateTime before = QDateTime::currentDateTime();
            qDebug() << "stamped line";
            const QDateTime after = QDateTime::currentDateTime();
            const QString line = fileLines(live).last();
            QVERIFY2(line.endsWith(QLatin1String("] stamped line")), qPrintable(line));
            const QString stamp = line.mid(1, line.indexOf(QLatin1Char('|')) - 1);
            // Two-digit years read as the 1900s.
            const QDateTime written =
                QDateTime::fromString(stamp, QStringLiteral("d.M.yy hh:mm:ss.zzz")).addYears(100);
            QVERIFY2(written >= before && written <= after,
                     qPrintable(stamp + " not within " + before.toString(Qt::ISODateWithMs) + " and "
                                + after.toString(Qt::ISODateWithMs)));
            QTest::qWait(int(1000 - after.time().msec()));
        }
    }

    void linesOfManyThreadsDoNotInterleave()
    {
        const int threads = 4, perThread = 200;
        QList<QThread *> workers;
        for (int t = 0; t < threads; ++t) {
            workers << QThread::create([t] {
                for (int i = 0; i < perThread; ++i)
                    qDebug().noquote() << QStringLiteral("worker %1 line %2 ").arg(t).arg(i) + QString(80, 'x');
            });
            workers.last()->start();
        }
        for (QThread *worker : workers) {
            QVERIFY(worker->wait(10000));
            delete worker;
        }
        const QRegularExpression whole(prefix().pattern() + "worker \\d line \\d+ x{80}$");
        int count = 0;
        for (const QString &line : fileLines(live)) {
            if (line.contains("worker")) {
                QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
                ++count;
            }
        }
        QCOMPARE(count, threads * perThread);
    }

    void logFileIsPrivate()
    {
        qDebug() << "one line";
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(live).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void theFolderIsMadeWhenMissing()
    {
        const QString deep = path("a/b/zazevozar.log");
        logger->setLogFilePath(deep);
        qDebug() << "into a new folder";
        QVERIFY(fileLines(deep).last().endsWith("into a new folder"));
    }

    void rotationAtTheLimit_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("rotated");
        QTest::newRow("exactly the limit") << 0 << true;
        QTest::newRow("one byte below") << 1 << false;
    }

    void rotationAtTheLimit()
    {
        QFETCH(int, extra);
        QFETCH(bool, rotated);
        const qint64 before = QFileInfo(live).size();
        qDebug() << "same size";
        const qint64 after = QFileInfo(live).size();
        logger->setMaxFileSize(2 * after - before + extra);
        qDebug() << "same size";
        QCOMPARE(QFileInfo::exists(path("zazevozar.0.log")), rotated);
        QCOMPARE(QFileInfo::exists(live), !rotated);
    }

    void rotationStopsAtTheHighestIndex()
    {
        logger->setMaxFileSize(3000);
        for (int i = 0; i < 200; ++i)
            qDebug().noquote() << QString(100, 'r');
        QStringList names = QDir(dir->path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names, (QStringList{"zazevozar.0.log", "zazevozar.1.log", "zazevozar.2.log", "zazevozar.log"}));
        for (const QString &name : names) {
            QVERIFY(QFileInfo(path(name)).size() < 3000 + 200);
            for (const QString &line : fileLines(path(name)))
                QVERIFY2(prefix().match(line).hasMatch(), qPrintable(line));
        }
    }

    void renameFilesMovesEveryFileUp_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all present") << QStringList{"0", "1", "2"} << QStringList{"live", "0", "1"};
        QTest::newRow("a gap is skipped") << QStringList{"0", "2"} << QStringList{"live", "0", "<missing>"};
        QTest::newRow("only the live file") << QStringList{} << QStringList{"live", "<missing>", "<missing>"};
    }

    void renameFilesMovesEveryFileUp()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, expected);
        logger->setType(1);
        writeFile(live, "live");
        for (const QString &index : present)
            writeFile(path("zazevozar." + index + ".log"), index.toLatin1());
        logger->renameFiles();
        QVERIFY(!QFileInfo::exists(live));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(readFile(path(QString("zazevozar.%1.log").arg(i))), expected.at(i).toLatin1());
        QVERIFY(!QFileInfo::exists(path("zazevozar.3.log")));

        logger->setType(0);
        qDebug() << "next line";
        QVERIFY(fileLines(live).last().endsWith("next line"));
    }

    void aNameWithoutSuffixIsNeverRotated()
    {
        const QString plain = path("mylog");
        logger->setLogFilePath(plain);
        logger->setMaxFileSize(500);
        for (int i = 0; i < 20; ++i)
            qDebug().noquote() << QString(100, 'n');
        QCOMPARE(QDir(dir->path()).entryList({"mylog*"}, QDir::Files), QStringList{"mylog"});
        QVERIFY(QFileInfo(plain).size() > 2000);
    }

    void rotationWithoutTheFolderChangesNothing()
    {
        logger->setType(1);
        logger->setLogFilePath(path("gone/zazevozar.log"));
        logger->renameFiles();
        QVERIFY(!QFileInfo::exists(path("gone")));
    }

    void fileNames()
    {
        QCOMPARE(logger->logFilePath(), live);
        QCOMPARE(logger->logFileName(), QStringLiteral("zazevozar.log"));
        QCOMPARE(logger->logLocation(), dir->path());
        QCOMPARE(logger->rotatedFileName(1), path("zazevozar.1.log"));
        QCOMPARE(logger->logFileNames(),
                 (QStringList{path("zazevozar.2.log"), path("zazevozar.1.log"), path("zazevozar.0.log")}));
        logger->setLogFilePath(path("trace.app.txt"));
        QCOMPARE(logger->rotatedFileName(0), path("trace.0.txt"));
    }

    void updateSizes_data()
    {
        QTest::addColumn<bool>("limit");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("no limit ignores the size") << false << 400000 << qint64(4194304);
        QTest::newRow("small limit raised") << true << 400000 << qint64(1048576);
        QTest::newRow("just below a megabyte raised") << true << 1048575 << qint64(1048576);
        QTest::newRow("limit taken") << true << 2000000 << qint64(2000000);
    }

    void updateSizes()
    {
        QFETCH(bool, limit);
        QFETCH(int, maxSize);
        QFETCH(qint64, expected);
        setLogSettings(true, 2, limit, maxSize);
        logger->updateSizes(true);
        QCOMPARE(logger->maxFileSize(), expected);
    }

    void readSettingsWithLoggingOff()
    {
        logger->setType(1);
        setLogSettings(false, 5, false, 0);
        logger->readSettings(path("other.log"));
        QCOMPARE(logger->type(), 1);
        QCOMPARE(logger->logFilePath(), live);
        QCOMPARE(logger->logFileNames().size(), 3);
    }

    void readSettingsWithLoggingOn()
    {
        logger->setType(1);
        setLogSettings(true, 4, false, 0);
        logger->readSettings(path("other.log"));
        QCOMPARE(logger->type(), 0);
        QCOMPARE(logger->logFilePath(), path("other.log"));
        QCOMPARE(logger->logFileNames().size(), 5);
        // Without a path the current one stays.
        logger->readSettings();
        QCOMPARE(logger->logFilePath(), path("other.log"));
    }

    void aLineReachesTheFileWhileLoggingIsOff()
    {
        logger->setType(1);
        const int oldType = logger->type();
        logger->setType(0);
        qDebug().noquote() << "Application started line";
        logger->setType(oldType);
        qDebug() << "not in the file";
        const QStringList lines = fileLines(live);
        QVERIFY(lines.last().endsWith("Application started line"));
        QVERIFY(prefix().match(lines.last()).hasMatch());
    }

    void settingsWriteBackWhileLogging()
    {
        // The write-back traces under the store's lock: the handler must not
        // need the store.
        {
            CSettingsV2RW settings;
            settings.beginGroup("Zirko");
            settings.setValue("loggerProbe", "x");
        }
        bool traced = false;
        for (const QString &line : fileLines(live))
            traced = traced || line.contains("loggerProbe");
        QVERIFY(traced);
    }

    void renameForArchive()
    {
        qDebug() << "before the archive";
        const QString first = logger->renameForArchive();
        QVERIFY(QRegularExpression("^" + QRegularExpression::escape(dir->path()) + "/\\d{10}_zazevozar\\.log$")
                    .match(first)
                    .hasMatch());
        QVERIFY(fileLines(first).last().endsWith("before the archive"));
        QVERIFY(!QFileInfo::exists(live));

        qDebug() << "after the archive";
        QVERIFY(fileLines(live).last().endsWith("after the archive"));
        const QString second = logger->renameForArchive();
        QVERIFY(second != first);
        QVERIFY(fileLines(first).last().endsWith("before the archive"));
        QVERIFY(fileLines(second).last().endsWith("after the archive"));
    }

    void grabFdPointsADescriptorAtTheLog()
    {
        const int spare = ::open("/dev/null", O_WRONLY);
        QVERIFY(spare >= 0);
        QVERIFY(logger->grabFd(spare));
        QVERIFY(::write(spare, "raw bytes\n", 10) == 10);
        ::close(spare);
        QVERIFY(fileLines(live).contains("raw bytes"));
    }

    void grabStdStreams_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("grabbed");
        QTest::newRow("logging on") << 0 << true;
        QTest::newRow("logging off") << 1 << false;
    }

    void grabStdStreams()
    {
        QFETCH(int, type);
        QFETCH(bool, grabbed);
        logger->setType(type);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child == 0) {
            // The child's streams are redirected, never the test's own.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            logger->grabStdStreams();
            std::printf("plain stdout\n");
            std::fprintf(stderr, "plain stderr\n");
            std::fflush(stdout);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        const QStringList lines = fileLines(live);
        QCOMPARE(lines.contains("plain stdout"), grabbed);
        QCOMPARE(lines.contains("plain stderr"), grabbed);
        if (grabbed) {
            QVERIFY(lines.contains(
                "CLogger::grabStdStreams: try to grab streams :grab STDOUT: 1 grab STDERR: 1 "
                "CLogger::grabStdStreams gtab STDIN :1"));
        }
    }
};

QTEST_GUILESS_MAIN(CLoggerTest)
#include "tst_clogger.moc"
