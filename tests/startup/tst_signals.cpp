// Unix signals sent to the client running in one process ("--gdb").
#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

#include <QFileInfo>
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
