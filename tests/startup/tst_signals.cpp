// Unix signals sent to the client running in one process ("--gdb").
#include "core/cgivenupthreads.h"
#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "testpaths.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestSignalsE2E : public QObject
{
    Q_OBJECT
    // Keys and window order of our own, apart from tests running beside.
    OwnDisplay m_display;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_display.isValid(), "no display of our own");
        // SIGQUIT takes the ordinary exit path: no question in between.
        ClientProcess::presetSetting(TestSupport::configDir(), "General/confirmExit", false);
    }

    void signal_data()
    {
        QTest::addColumn<int>("signum");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("SIGQUIT takes the exit path") << int(SIGQUIT) << 0;
        QTest::newRow("SIGSEGV ends at once with 255") << int(SIGSEGV) << 255;
        QTest::newRow("SIGABRT ends at once with 255") << int(SIGABRT) << 255;
    }

    void signal()
    {
        QFETCH(int, signum);
        QFETCH(int, exitCode);

        ClientProcess client;
        client.start({"--gdb", "--config", TestSupport::configDir(), "--disable-singleton"});
        const qint64 pid = client.pid();
        QVERIFY(ClientProcess::findWindow("Zirko Team", pid));
        ::kill(pid_t(pid), signum);
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), exitCode);
        // One process: no supervisor lines, no crash dialog.
        QVERIFY(client.outputLines().filter(QRegularExpression("^child=")).isEmpty());
        QVERIFY(ClientProcess::findWindow("Error - Zirko Team", pid, 0) == 0);
    }

    // The servers' names get no answer from the resolver (a name server that
    // drops the queries): the toolkit waits for its lookups as the
    // application object goes, however long they take. The end still takes
    // no longer than its one bound, and keeps its exit code.
    void endDuringAHostLookupWithoutAnswer()
    {
        const QString held = QStringLiteral("held.invalid");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString config = folder.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(config));
        ClientProcess::presetSetting(config, "General/confirmExit", false);
        for (const char *key : {"Zirko/wwwHost", "Zirko/teamHost", "Jabber/server", "Jabber/domain"})
            ClientProcess::presetSetting(config, key, held);
        // The time check's own lookup is a thread of ours: not this case.
        ClientProcess::presetSetting(config, "ZirkoServerTemplates/NTPserverPath", "127.0.0.1");

        ClientProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TESTRESOLVER_HELD"), held);
        const QString resolverLog = folder.filePath(QStringLiteral("resolver.log"));
        environment.insert(QStringLiteral("TESTRESOLVER_LOG"), resolverLog);
        client.process().setProcessEnvironment(environment);
        TestSupport::preloadLibrary(client.process(), TestPaths::testResolver());
        client.start({"--gdb", "--config", config, "--disable-singleton"});
        const qint64 pid = client.pid();
        QVERIFY(ClientProcess::findWindow("Zirko Team", pid));
        // A lookup of the toolkit's is under way, and never ends.
        auto logged = [&resolverLog] {
            QFile log(resolverLog);
            return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains("held " + held.toUtf8() + '\n'), 60000);

        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(pid), SIGQUIT);
        // Before the bound came in: it waited for the lookup without end.
        const int bound = CGivenUpThreads::DefaultEndBoundMs;
        QVERIFY2(client.waitForFinished(bound + 5000), qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);
    }

    void hangUpDetachesStandardStreams()
    {
        ClientProcess client;
        client.start({"--gdb", "--config", TestSupport::configDir(), "--disable-singleton"});
        QVERIFY(ClientProcess::findWindow("Zirko Team", client.pid()));
        const qint64 pid = client.pid();
        ::kill(pid_t(pid), SIGHUP);
        QTest::qWait(300);
        QCOMPARE(client.process().state(), QProcess::Running);
        for (int fd = 0; fd <= 2; ++fd)
            QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd)).symLinkTarget(), QStringLiteral("/dev/null"));
        // Still answering: a SIGQUIT still ends it in order.
        ::kill(pid_t(pid), SIGQUIT);
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSignalsE2E)
#include "tst_signals.moc"
