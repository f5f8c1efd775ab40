// The client under its crash supervisor: a crash brings up the crash dialog
// after the child ended, Restart runs the program again with the same
// arguments, and an orderly quit shows no dialog.
#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "testpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
const QString MainTitle = QStringLiteral("Zirko Team");
const QString CrashTitle = QStringLiteral("Error - Zirko Team");
const QRegularExpression ChildLine(QStringLiteral("^child=(\\d+)$"));

// Only the child's main thread is traced. A signal sent to the process goes
// to any thread that takes it, and a worker takes it while the main thread
// sits in a stop or has a signal pending: the supervisor then sees no stop.
void signalMainThread(qint64 child, int sig)
{
    ::syscall(SYS_tgkill, pid_t(child), pid_t(child), sig);
}
} // namespace

class TestSupervisorE2E : public QObject
{
    Q_OBJECT
private:
    // Keys and window order of our own, apart from tests running beside.
    OwnDisplay m_display;

    QStringList clientArguments() const
    {
        return {"--config", TestSupport::configDir(), "--disable-singleton", "--style", "fusion"};
    }

    // Starts the client the way the row says and returns the child's pid.
    qint64 startClient(ClientProcess &client, bool throughPath, QTemporaryDir &cwd)
    {
        if (throughPath) {
            // A shell finds the program through PATH and leaves the bare name
            // in argv[0]; the working folder holds no such file.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("PATH", QFileInfo(TestPaths::clientBinary()).absolutePath() + ":" + env.value("PATH"));
            client.process().setProcessEnvironment(env);
            client.process().setWorkingDirectory(cwd.path());
            QStringList quoted;
            for (const QString &arg : clientArguments())
                quoted << "'" + arg + "'";
            client.start({"-c", "exec zirko-team " + quoted.join(' ')}, "/bin/sh");
        } else {
            client.start(clientArguments());
        }
        QRegularExpressionMatch child = client.waitForLine(ChildLine);
        if (!child.hasMatch())
            return 0;
        const qint64 pid = child.captured(1).toLongLong();
        if (!ClientProcess::findWindow(MainTitle, pid))
            return 0;
        return pid;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_display.isValid(), "no display of our own");
        // SIGQUIT takes the ordinary exit path: no question in between.
        ClientProcess::presetSetting(TestSupport::configDir(), "General/confirmExit", false);
    }

    void crash_data()
    {
        QTest::addColumn<bool>("throughPath");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("restart");

        QTest::newRow("Restart") << false << QStringList{"Return"} << true;
        QTest::newRow("Restart, started through PATH") << true << QStringList{"Return"} << true;
        QTest::newRow("Exit") << false << QStringList{"Tab", "Return"} << false;
        QTest::newRow("closed with Escape") << false << QStringList{"Escape"} << false;
    }

    void crash()
    {
        QFETCH(bool, throughPath);
        QFETCH(QStringList, keys);
        QFETCH(bool, restart);

        QTemporaryDir cwd;
        ClientProcess client;
        const qint64 child = startClient(client, throughPath, cwd);
        QVERIFY2(child > 0, qPrintable(client.outputLines().join('|') + client.errorText()));
        const QStringList firstCommandLine = ClientProcess::commandLine(child);
        QVERIFY(!firstCommandLine.isEmpty());

        signalMainThread(child, SIGSEGV);
        QVERIFY2(client.waitForLine(QRegularExpression("^WIFSTOPPED sig=11$")).hasMatch(),
                 qPrintable(client.outputLines().join('|')));
        QVERIFY(client.waitForLine(QRegularExpression("^WIFEXITED 255$")).hasMatch());
        const qulonglong dialog = ClientProcess::findWindow(CrashTitle, client.pid());
        QVERIFY2(dialog, qPrintable(client.outputLines().join('|')));
        // The child is gone before the question is asked.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1/cmdline").arg(child)));

        ClientProcess::sendKeys(dialog, keys);

        if (!restart) {
            QVERIFY(client.waitForFinished());
            QCOMPARE(client.process().exitCode(), 0);
            QVERIFY(client.outputLines().contains("exit without restart"));
            return;
        }

        const int before = client.outputLines().size();
        QVERIFY(client.waitForLine(QRegularExpression("^restart selected, execv\\(.*,\\)$")).hasMatch());
        QRegularExpressionMatch second = client.waitForLine(ChildLine, 10000, before);
        QVERIFY2(second.hasMatch(), qPrintable(client.outputLines().join('|')));
        const qint64 newChild = second.captured(1).toLongLong();
        QVERIFY(newChild != child);
        QVERIFY(ClientProcess::findWindow(MainTitle, newChild));
        QCOMPARE(ClientProcess::commandLine(newChild), firstCommandLine);

        // The new run ends in order: no dialog.
        const int lines = client.outputLines().size();
        signalMainThread(newChild, SIGQUIT);
        const qint64 supervisor = client.pid();
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY2(client.outputLines().mid(lines).contains("WIFEXITED 0"), qPrintable(client.outputLines().join('|')));
        QVERIFY(ClientProcess::findWindow(CrashTitle, supervisor, 0) == 0);
    }

    void orderlyQuitShowsNoDialog()
    {
        QTemporaryDir cwd;
        ClientProcess client;
        const qint64 child = startClient(client, false, cwd);
        QVERIFY(child > 0);
        const qint64 supervisor = client.pid();
        // The supervisor forked before the client's libraries were loaded.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(supervisor));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(!mapped.contains("libQt5"));
        QVERIFY(!mapped.contains("zirko-team-app.so"));
        signalMainThread(child, SIGQUIT);
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);
        const QStringList lines = client.outputLines();
        QCOMPARE(lines.first(), QStringLiteral("child=%1").arg(child));
        QVERIFY(lines.contains("WIFSTOPPED sig=19"));
        QVERIFY(lines.contains("WIFSTOPPED sig=3"));
        QCOMPARE(lines.last(), QStringLiteral("WIFEXITED 0"));
        QVERIFY(ClientProcess::findWindow(CrashTitle, supervisor, 0) == 0);
    }

    void programWithoutItsModuleEndsAtOnce()
    {
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("zirko-team"));
        QVERIFY(QFile::copy(TestPaths::clientBinary(), program));
        for (const QStringList &mode : {QStringList(), QStringList{"--gdb"}}) {
            QProcess process;
            process.start(program, mode + clientArguments());
            QVERIFY(process.waitForFinished(20000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 1);
            // Nothing was forked.
            QCOMPARE(process.readAllStandardOutput(), QByteArray());
            QVERIFY(process.readAllStandardError().contains("cannot load the application"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSupervisorE2E)
#include "tst_supervisor.moc"
