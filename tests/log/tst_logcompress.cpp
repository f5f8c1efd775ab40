#include <QtTest>

#include "core/clogger.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "log/logcompressthread.h"
#include "log/logfilecompressor.h"
#include "support/testsupport.h"

#include <sys/stat.h>

namespace {

// Trace lines of every thread, kept for the checks.
QMutex gMessagesLock;
QStringList gMessages;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&gMessagesLock);
    gMessages << message;
}

bool traced(const QString &pattern)
{
    const QRegularExpression expression(pattern);
    QMutexLocker locker(&gMessagesLock);
    for (const QString &message : qAsConst(gMessages)) {
        if (expression.match(message).hasMatch())
            return true;
    }
    return false;
}

void setArchiver(const QString &command, const QString &flags, const QString &format = "yyyyMMdd_hhmmss")
{
    CSettingsV2RW settings;
    settings.beginGroup("Native");
    settings.setValue("archiveCommand", command);
    settings.setValue("archiveCommandFlags", flags);
    settings.setValue("archiveDateTimeFormat", format);
}

bool processRuns(const QString &commandLine)
{
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", "^" + QRegularExpression::escape(commandLine) + "$"});
    pgrep.waitForFinished();
    return pgrep.exitCode() == 0;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class LogCompressTest : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<QTemporaryDir> tmp;
    QString folder;

    QString log(const QString &name) const { return folder + "/" + name; }

    void useLogFolder(const QString &path)
    {
        folder = path;
        QVERIFY(QDir().mkpath(folder));
        CLogger::instance()->setLogFilePath(log("zazevozar.log"));
        writeFile(log("zazevozar.log"), "live log\n");
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        CLogger::instance()->setType(1);
        qInstallMessageHandler(capture);
    }

    void init()
    {
        tmp.reset(new QTemporaryDir);
        useLogFolder(tmp->path() + "/log");
        setArchiver("/bin/tar", "-cvjf {fileName}.tar.bz2 {args}");
        QMutexLocker locker(&gMessagesLock);
        gMessages.clear();
    }

    void archiveFileName_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("defaults") << "-cvjf {fileName}.tar.bz2 {args}" << "yyyyMMdd_hhmmss"
                                  << "^ZirkoAppLogs_\\d{8}_\\d{6}\\.tar\\.bz2$";
        QTest::newRow("own format") << "-czf {fileName}.tgz {args}" << "yyyy"
                                    << "^ZirkoAppLogs_\\d{4}\\.tgz$";
        QTest::newRow("last piece wins") << "{fileName}.a {fileName}.b" << "yyyy" << "^ZirkoAppLogs_\\d{4}\\.b$";
        QTest::newRow("no placeholder") << "-cvjf out.tar.bz2 {args}" << "yyyy" << "^$";
        QTest::newRow("placeholder in capitals") << "-cvjf {FILENAME}.tar.bz2 {args}" << "yyyy" << "^$";
        QTest::newRow("no flags") << "" << "yyyy" << "^$";
    }

    void archiveFileName()
    {
        QFETCH(QString, flags);
        QFETCH(QString, format);
        QFETCH(QString, pattern);
        setArchiver("/bin/tar", flags, format);
        const QString name = LogCompressThread::archiveFileName();
        QVERIFY2(QRegularExpression(pattern).match(name).hasMatch(), qPrintable(name));
    }

    void commandWithDefaults()
    {
        writeFile(log("zazevozar.0.log"), "rotated 0\n");
        writeFile(log("zazevozar.2.log"), "rotated 2\n");
        LogFileCompressor compressor;
        compressor.setOutputFileName(log("ZirkoAppLogs_20130605_101500.tar.bz2"));
        const CLinuxCommand command = compressor.compressCommand();

        QCOMPARE(command.program(), QStringLiteral("/bin/tar"));
        const QStringList arguments = command.arguments();
        QCOMPARE(arguments.size(), 5);
        QCOMPARE(arguments.at(0), QStringLiteral("-cvjf"));
        QCOMPARE(arguments.at(1), log("ZirkoAppLogs_20130605_101500.tar.bz2"));
        QVERIFY(QRegularExpression("/\\d{10}_zazevozar\\.log$").match(arguments.at(2)).hasMatch());
        QVERIFY(QFileInfo::exists(arguments.at(2)));
        QVERIFY(!QFileInfo::exists(log("zazevozar.log")));
        QCOMPARE(arguments.mid(3), (QStringList{log("zazevozar.2.log"), log("zazevozar.0.log")}));
        QVERIFY(!arguments.contains(QString()));
        QVERIFY(traced("cmdLine"));
    }

    void placeholdersInAnyCase()
    {
        setArchiver("/bin/tar", "-cvjf {FILENAME}.tar.bz2 {Args}");
        LogFileCompressor compressor;
        compressor.setOutputFileName(log("out.tar.bz2"));
        const QStringList arguments = compressor.compressCommand().arguments();
        QCOMPARE(arguments.size(), 3);
        QCOMPARE(arguments.at(1), log("out.tar.bz2"));
        QVERIFY(arguments.at(2).endsWith("_zazevozar.log"));
    }

    void pathsWithBlanksStayOneArgument()
    {
        useLogFolder(tmp->path() + "/my logs");
        writeFile(log("zazevozar.1.log"), "rotated 1\n");
        LogFileCompressor compressor;
        compressor.setOutputFileName(tmp->path() + "/an archive/ZirkoAppLogs_x.tar.bz2");
        const CLinuxCommand command = compressor.compressCommand();
        QCOMPARE(command.arguments().size(), 4);
        QCOMPARE(command.arguments().at(1), tmp->path() + "/an archive/ZirkoAppLogs_x.tar.bz2");
        QVERIFY(command.arguments().at(2).startsWith(folder + "/"));
        QCOMPARE(command.arguments().at(3), log("zazevozar.1.log"));
    }

    void argsInsideAWord()
    {
        setArchiver("/usr/bin/zip", "{fileName}.zip --names={args}");
        LogFileCompressor compressor;
        compressor.setOutputFileName(log("out.zip"));
        const QStringList arguments = compressor.compressCommand().arguments();
        QCOMPARE(arguments.size(), 2);
        QVERIFY(arguments.at(1).startsWith("--names=" + folder + "/"));
    }

    void packingTheLogs()
    {
        useLogFolder(tmp->path() + "/with blank");
        writeFile(log("zazevozar.0.log"), "rotated 0\n");
        writeFile(log("zazevozar.1.log"), "rotated 1\n");

        LogCompressThread thread;
        QSignalSpy output(&thread, &LogCompressThread::outputAvailable);
        thread.start();
        QVERIFY(thread.wait(30000));
        QTRY_VERIFY(output.count() >= 2);

        const QString archive = thread.outputFileName();
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(folder)
                                    + "/ZirkoAppLogs_\\d{8}_\\d{6}\\.tar\\.bz2$")
                     .match(archive)
                     .hasMatch(),
                 qPrintable(archive));
        QVERIFY(QFileInfo(archive).isFile());
        QVERIFY(output.first().first().toString().startsWith("/bin/tar -cvjf " + archive + " "));

        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(archive).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);

        QProcess list;
        list.start("tar", {"-tjf", archive});
        QVERIFY(list.waitForFinished(10000));
        QCOMPARE(list.exitCode(), 0);
        const QStringList entries = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(entries.size(), 3);
        QVERIFY(QRegularExpression("/\\d{10}_zazevozar\\.log$").match(entries.at(0)).hasMatch());
        QVERIFY(entries.at(1).endsWith("with blank/zazevozar.1.log"));
        QVERIFY(entries.at(2).endsWith("with blank/zazevozar.0.log"));
        QVERIFY(traced("exit code  0"));
    }

    void archiveIsUserOnlyFromTheStart_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("outputName");
        QTest::addColumn<QString>("made");     // the file the archiver writes
        QTest::addColumn<QByteArray>("content"); // its first bytes, when checked

        QTest::newRow("tar") << "/bin/tar" << "-cvjf {fileName}.tar.bz2 {args}" << "ZirkoAppLogs_x.tar.bz2"
                             << "ZirkoAppLogs_x.tar.bz2" << QByteArray();
        // The archiver's name for it is not the output name.
        QTest::newRow("output name with another dot") << "/bin/tar" << "-cvjf {fileName}.tar.bz2 {args}"
                                                      << "Zirko.logs.tar.bz2" << "Zirko.tar.bz2" << QByteArray();
        // The umask the archiver starts with: no window before any chmod.
        QTest::newRow("archiver's umask") << "/bin/sh" << "-c umask>{fileName}.umask;echo" << "probe.x" << "probe.umask"
                                          << QByteArray("0077");
    }

    void archiveIsUserOnlyFromTheStart()
    {
        QFETCH(QString, command);
        QFETCH(QString, flags);
        QFETCH(QString, outputName);
        QFETCH(QString, made);
        QFETCH(QByteArray, content);

        const mode_t previous = ::umask(022);
        auto restore = qScopeGuard([previous] { ::umask(previous); });
        setArchiver(command, flags);
        LogFileCompressor compressor;
        compressor.setOutputFileName(log(outputName));
        compressor.compressFile();

        struct stat st;
        QVERIFY2(::stat(QFile::encodeName(log(made)).constData(), &st) == 0, qPrintable(log(made)));
        QCOMPARE(int(st.st_mode & 0777), 0600);
        if (!content.isEmpty()) {
            QFile file(log(made));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll().trimmed(), content);
        }
    }

    void brokenArchiver_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("trace");
        QTest::newRow("missing program") << "/nonexistent/tar" << "^LogFileCompressor: command .*is wrong$";
        QTest::newRow("empty program") << "" << "^LogFileCompressor: command .*is wrong$";
        QTest::newRow("a folder") << "/tmp" << "^LogFileCompressor: process doesn't start$";
        QTest::newRow("archiver fails") << "/bin/false" << "exit code  1$";
    }

    void brokenArchiver()
    {
        QFETCH(QString, command);
        QFETCH(QString, trace);
        setArchiver(command, "-cvjf {fileName}.tar.bz2 {args}");
        LogCompressThread thread;
        thread.setOutputFileName(log("broken.tar.bz2"));
        thread.start();
        QVERIFY(thread.wait(30000));
        QVERIFY2(traced(trace), qPrintable(gMessages.join('\n')));
        QVERIFY(!QFileInfo::exists(log("broken.tar.bz2")));
        // The live log has been moved aside all the same.
        QVERIFY(!QFileInfo::exists(log("zazevozar.log")));
        QCOMPARE(QDir(folder).entryList({"*_zazevozar.log"}, QDir::Files).size(), 1);
    }

    void outputNameIsKeptWhileRunning()
    {
        setArchiver("/bin/sleep", "1");
        LogCompressThread thread;
        thread.setOutputFileName(log("first.tar.bz2"));
        thread.start();
        QTRY_VERIFY(thread.isRunning());
        thread.setOutputFileName(log("second.tar.bz2"));
        QVERIFY(thread.wait(30000));
        QCOMPARE(thread.outputFileName(), log("first.tar.bz2"));
        QVERIFY(traced(": can't set output file name, thread is running"));
    }

    // A stop is never lost, however early it comes: the archiver is killed,
    // or never started, and the thread ends at once.
    void stopEndsThePacking_data()
    {
        QTest::addColumn<bool>("archiverFirst");
        QTest::newRow("right after the start") << false;
        QTest::newRow("while the archiver runs") << true;
    }

    void stopEndsThePacking()
    {
        QFETCH(bool, archiverFirst);
        // A long run with no output and a command line of its own.
        const QString archiver = "/bin/sleep 598.5";
        setArchiver("/bin/sleep", "598.5");
        LogCompressThread thread;
        thread.setOutputFileName(log("stopped.tar.bz2"));
        thread.start();
        if (archiverFirst)
            QTRY_VERIFY(processRuns(archiver));
        thread.stop();
        const bool ended = thread.wait(CZirko::threadStopTimeout());
        if (!ended) {
            // A lost stop: a second one, once the thread listens, ends it.
            thread.stop();
            thread.wait();
        }
        QVERIFY(ended);
        QVERIFY(!thread.archiverSucceeded());
        QVERIFY(!processRuns(archiver));
    }

    void killWithoutAProcess()
    {
        LogFileCompressor compressor;
        compressor.kill();
        QVERIFY(traced(": process is not running"));
    }

    void setOutputByStatus()
    {
        LogFileCompressor compressor;
        QSignalSpy spy(&compressor, &LogFileCompressor::outputAvailable);
        compressor.setOutput("info text", LogFileCompressor::Info);
        compressor.setOutput("error text", LogFileCompressor::Error);
        compressor.setOutput("other text", LogFileCompressor::MessageStatus(5));
        QCOMPARE(spy.count(), 3);
        QVERIFY(traced("info text"));
        QVERIFY(traced("error text"));
        QVERIFY(!traced("other text"));
    }
};

QTEST_GUILESS_MAIN(LogCompressTest)
#include "tst_logcompress.moc"
