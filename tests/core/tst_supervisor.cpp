// The crash supervisor's watch and the signal handling of the application
// process, run for real in a fixture process.
#include <QProcess>
#include <QtTest>

#include "support/testsupport.h"
#include "testpaths.h"

#include <csignal>

class TestSupervisor : public QObject
{
    Q_OBJECT
private:
    struct Run
    {
        int status = -1;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        QStringList lines;
    };

    static Run runFixture(const QStringList &arguments)
    {
        QProcess process;
        if (arguments.value(0) == QLatin1String("supervised"))
            TestSupport::runsUnderPtrace(process);
        // The fixture faults on purpose: signals reach the program's own
        // handling, not the sanitizer's.
        TestSupport::addSanitizerOptions(process, QStringLiteral("handle_segv=0:handle_sigbus=0:handle_abort=0"));
        process.start(TestPaths::programDir() + QStringLiteral("/frame_fixture"), arguments);
        Run run;
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.status = process.exitCode();
        run.exitStatus = process.exitStatus();
        run.lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

private slots:
    void watch_data()
    {
        QTest::addColumn<QStringList>("action");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<QString>("endLine");

        QTest::newRow("orderly exit") << QStringList{"exit", "0"} << false << "WIFEXITED 0";
        QTest::newRow("exit status is reported, not passed on") << QStringList{"exit", "3"} << false << "WIFEXITED 3";
        QTest::newRow("fault in the main thread") << QStringList{"segv"} << true << "WIFEXITED 255";
        QTest::newRow("abort") << QStringList{"abort"} << true << "WIFEXITED 255";
        QTest::newRow("fault signal sent from outside ends the child") << QStringList{"kill-segv"} << true << "WIFEXITED 255";
        QTest::newRow("bus error without handler") << QStringList{"raise", QString::number(SIGBUS)} << true
                                                   << QStringLiteral("WIFSIGNALED, signal=%1").arg(SIGBUS);
        QTest::newRow("helper process ending is no crash") << QStringList{"sigchld"} << false << "WIFEXITED 0";
        QTest::newRow("SIGHUP reaches the child") << QStringList{"sighup"} << false << "WIFEXITED 0";
        QTest::newRow("SIGQUIT reaches the child") << QStringList{"sigquit"} << false << "WIFEXITED 0";
        QTest::newRow("SIGPIPE is ignored") << QStringList{"sigpipe"} << false << "WIFEXITED 0";
        QTest::newRow("SIGTERM ends it, no crash") << QStringList{"raise", QString::number(SIGTERM)} << false
                                                   << QStringLiteral("WIFSIGNALED, signal=%1").arg(SIGTERM);
    }

    void watch()
    {
        QFETCH(QStringList, action);
        QFETCH(bool, crashed);
        QFETCH(QString, endLine);

        Run run = runFixture(QStringList{"supervised"} + action);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.status, 0);
        QVERIFY2(!run.lines.isEmpty(), "no output");
        QVERIFY2(run.lines.first().startsWith("child="), qPrintable(run.lines.join('|')));
        // The attach's own stop comes first and is no crash.
        QVERIFY2(run.lines.contains("WIFSTOPPED sig=19"), qPrintable(run.lines.join('|')));
        QVERIFY2(run.lines.contains(endLine), qPrintable(run.lines.join('|')));
        QCOMPARE(run.lines.last(), QStringLiteral("crashed=%1").arg(crashed ? 1 : 0));
        if (endLine.startsWith("WIFSIGNALED"))
            QVERIFY(run.lines.contains("WCOREDUMP=0") || run.lines.contains("WCOREDUMP=128"));
    }

    void stopLinesCarryTheRawStatus()
    {
        Run run = runFixture({"supervised", "exit", "0"});
        int at = run.lines.indexOf("WIFSTOPPED sig=19");
        QVERIFY(at >= 0 && at + 1 < run.lines.size());
        // 0x137F: stopped by signal 19.
        QCOMPARE(run.lines.at(at + 1), QStringLiteral("status=4991(0x137F)"));
    }

    void direct_data()
    {
        QTest::addColumn<QStringList>("action");
        QTest::addColumn<int>("status");

        QTest::newRow("fault ends with 255") << QStringList{"segv"} << 255;
        QTest::newRow("abort ends with 255") << QStringList{"abort"} << 255;
        QTest::newRow("fault signal from outside ends with 255") << QStringList{"kill-segv"} << 255;
        QTest::newRow("SIGHUP detaches the standard streams") << QStringList{"sighup"} << 0;
        QTest::newRow("SIGQUIT is one exit request") << QStringList{"sigquit", "1"} << 0;
        QTest::newRow("two SIGQUITs are two exit requests") << QStringList{"sigquit", "2"} << 0;
        QTest::newRow("SIGPIPE ignored, the write fails") << QStringList{"sigpipe"} << 0;
        QTest::newRow("SIGQUIT flood never blocks the handler") << QStringList{"sigquit-flood"} << 0;
        QTest::newRow("signal socket pair close-on-exec, non-blocking") << QStringList{"socketpair-flags"} << 0;
    }

    void direct()
    {
        QFETCH(QStringList, action);
        QFETCH(int, status);
        Run run = runFixture(QStringList{"direct"} + action);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.status, status);
    }
};

QTEST_GUILESS_MAIN(TestSupervisor)
#include "tst_supervisor.moc"
