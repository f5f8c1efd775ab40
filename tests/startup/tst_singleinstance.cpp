// A second start of the client hands over to the running one, which comes
// to the front; the socket they meet at is private to the user.
#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString SocketName =
    QStringLiteral("__Zirko_team_e0623940-c19f-45c0-b09a-efccf017968f_961afbc2-9e5d-4686-9208-e1c144aa5873_app__");
// The name used where the full one would make too long a socket path.
const QString ShortSocketName = QStringLiteral("__Zirko_team_e0623940_app__");
const QString MainTitle = QStringLiteral("Zirko Team");
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private:
    // Keys and window order of our own, apart from tests running beside.
    OwnDisplay m_display;

    // A session's runtime folder: private, with a short path.
    QTemporaryDir m_runtime{QStringLiteral("/tmp/z.XXXXXX")};
    QTemporaryDir m_logs;
    QString m_runtimeDir;
    QString m_tempDir; // TMPDIR of the clients, when set
    int m_clients = 0;

    struct Client
    {
        QSharedPointer<ClientProcess> process;
        qint64 pid = 0; // the process that runs the application
        QString logFile;
        QString trace() const
        {
            QFile log(logFile);
            log.open(QIODevice::ReadOnly);
            return process->errorText() + QString::fromLocal8Bit(log.readAll());
        }
    };

    // Starts a client; supervised unless "--gdb" is among the extras.
    Client start(const QStringList &extra, bool waitForWindow = true)
    {
        Client client;
        client.process.reset(new ClientProcess);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtimeDir);
        if (!m_tempDir.isEmpty())
            env.insert("TMPDIR", m_tempDir);
        client.process->process().setProcessEnvironment(env);
        client.logFile = m_logs.filePath(QStringLiteral("client%1.log").arg(++m_clients));
        client.process->start(QStringList{"--config", TestSupport::configDir(), "--log", client.logFile} + extra);
        if (extra.contains("--gdb")) {
            client.pid = client.process->pid();
        } else {
            QRegularExpressionMatch child = client.process->waitForLine(QRegularExpression("^child=(\\d+)$"));
            client.pid = child.captured(1).toLongLong();
        }
        if (waitForWindow && !ClientProcess::findWindow(MainTitle, client.pid))
            client.pid = 0;
        return client;
    }

    static bool quit(const Client &client)
    {
        ::kill(pid_t(client.pid), SIGQUIT);
        return client.process->waitForFinished() && client.process->process().exitCode() == 0;
    }

    static int modeOf(const QString &path)
    {
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 0777);
    }

    QString socketPath() const { return m_runtimeDir + QLatin1Char('/') + SocketName; }

private slots:
    void cleanup()
    {
        // A failed row must not leave an instance that later starts hand over to.
        QFile::remove(socketPath());
    }

    void init()
    {
        // One runs the way the previous row's clients left it: no other.
        QVERIFY(!QFileInfo::exists(socketPath()));
    }

    void initTestCase()
    {
        QVERIFY2(m_display.isValid(), "no display of our own");
        QVERIFY(m_runtime.isValid());
        m_runtimeDir = m_runtime.path();
        QFile::setPermissions(m_runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ClientProcess::presetSetting(TestSupport::configDir(), "General/confirmExit", false);
    }

    void secondStartHandsOver_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("window covered by another") << "covered";
        QTest::newRow("window minimized") << "minimized";
    }

    void secondStartHandsOver()
    {
        QFETCH(QString, before);

        Client first = start({});
        QVERIFY2(first.pid, qPrintable(first.trace()));
        const qulonglong window = ClientProcess::findWindow(MainTitle, first.pid);
        QVERIFY(QFileInfo::exists(socketPath()));

        // Other tests share the display: what counts is the order of our own
        // windows, not which window has the focus.
        Client other;
        qulonglong otherWindow = 0;
        if (before == "covered") {
            other = start({"--gdb", "--disable-singleton"});
            QVERIFY(other.pid);
            otherWindow = ClientProcess::findWindow(MainTitle, other.pid);
            ClientProcess::xdotool({"windowraise", QString::number(otherWindow)});
            QTRY_VERIFY(ClientProcess::stackingOrder().indexOf(otherWindow) > ClientProcess::stackingOrder().indexOf(window));
        } else {
            ClientProcess::xdotool({"windowminimize", "--sync", QString::number(window)});
            QTRY_VERIFY(!ClientProcess::findWindow(MainTitle, first.pid, 0));
        }

        Client second = start({}, false);
        QVERIFY(second.process->waitForFinished());
        QCOMPARE(second.process->process().exitCode(), 0);
        QCOMPARE(second.process->outputLines().last(), QStringLiteral("WIFEXITED 0"));
        // No event types, no window: it only handed over.
        QVERIFY(!second.trace().contains("ZirkoEvent: register"));
        QVERIFY(first.trace().contains("ZirkoEvent: register"));

        QTRY_VERIFY_WITH_TIMEOUT(first.trace().contains("message ==  \"Hello, i am Zirko Team\""), 5000);
        QVERIFY(ClientProcess::findWindow(MainTitle, first.pid, 5000));
        if (otherWindow) {
            QTRY_VERIFY_WITH_TIMEOUT(
                ClientProcess::stackingOrder().indexOf(window) > ClientProcess::stackingOrder().indexOf(otherWindow), 5000);
        }

        if (other.process)
            QVERIFY(quit(other));
        QVERIFY(quit(first));
        // The orderly end takes the name away.
        QVERIFY(!QFileInfo::exists(socketPath()));
    }

    void socketIsPrivate()
    {
        const bool inTempBefore = QFileInfo::exists(QDir::temp().filePath(SocketName));
        Client first = start({"--gdb"});
        QVERIFY(first.pid);
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(socketPath()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_uid, ::getuid());
        QCOMPARE(int(info.st_mode & 0077), 0);
        // Nothing in the shared temporary folder.
        QCOMPARE(QFileInfo::exists(QDir::temp().filePath(SocketName)), inTempBefore);
        QVERIFY(quit(first));
    }

    void disabledSingletonRunsBeside()
    {
        Client a = start({"--gdb", "--disable-singleton"});
        Client b = start({"--gdb", "--disable-singleton"});
        QVERIFY(a.pid && b.pid);
        QVERIFY(!QFileInfo::exists(socketPath()));
        // Neither listens, so a plain start runs, and a further one hands over to it.
        Client c = start({"--gdb"});
        QVERIFY(c.pid);
        Client d = start({"--gdb"}, false);
        QVERIFY(d.process->waitForFinished());
        QCOMPARE(d.process->process().exitCode(), 0);
        for (const Client &client : {a, b, c})
            QVERIFY(quit(client));
    }

    void nameLeftBehindByACrash()
    {
        Client crashed = start({"--gdb"});
        QVERIFY(crashed.pid);
        ::kill(pid_t(crashed.pid), SIGKILL);
        QVERIFY(crashed.process->waitForFinished());
        QVERIFY(QFileInfo::exists(socketPath()));

        // Nobody answers there: the next start takes the name over (the
        // user-only socket is made aside and moved into place), so starts
        // are guarded again at once.
        Client b = start({"--gdb"});
        QVERIFY(b.pid);
        Client c = start({"--gdb"}, false);
        QVERIFY(c.process->waitForFinished());
        QCOMPARE(c.process->process().exitCode(), 0);
        QVERIFY(quit(b));
        QVERIFY(!QFileInfo::exists(socketPath()));
    }

    void thirtySimultaneousStarts()
    {
        // Log-in autostart entries start the client more than once at a time:
        // exactly one runs, every other hands over to it and ends with 0.
        const int starts = 30;
        QList<Client> clients;
        for (int i = 0; i < starts; ++i)
            clients << start({"--gdb"}, false);
        auto finished = [&clients] {
            int count = 0;
            for (const Client &client : clients)
                count += client.process->process().state() == QProcess::NotRunning;
            return count;
        };
        QTRY_VERIFY_WITH_TIMEOUT(finished() >= starts - 1, 120000);
        QTest::qWait(1000);
        QList<Client> running;
        for (const Client &client : clients) {
            if (client.process->process().state() != QProcess::NotRunning) {
                running << client;
                continue;
            }
            QVERIFY2(client.process->process().exitStatus() == QProcess::NormalExit
                         && client.process->process().exitCode() == 0,
                     qPrintable(client.trace()));
            QVERIFY(!client.trace().contains("ZirkoEvent: register"));
        }
        QCOMPARE(running.size(), 1);
        Client &instance = running.first();
        instance.pid = instance.process->pid();
        // Thirty starts at once on a busy machine: the one left may take a while.
        // Where it stands, if it never shows: every thread's stack.
        const auto stacks = [&instance] {
            QProcess gdb;
            gdb.start("gdb", {"-p", QString::number(instance.pid), "-batch", "-ex", "thread apply all bt"});
            gdb.waitForFinished(60000);
            return QString::fromLocal8Bit(gdb.readAllStandardOutput());
        };
        const bool shown = ClientProcess::findWindow(MainTitle, instance.pid, 150000);
        // In full: a failure's own message keeps only 1 KiB.
        if (!shown)
            qWarning().noquote() << "The instance left shows no window. The end of its trace:\n"
                                 << instance.trace().right(4000) << "\nIts threads:\n" << stacks();
        QVERIFY(shown);
        QTRY_COMPARE_WITH_TIMEOUT(instance.trace().count("message ==  \"Hello, i am Zirko Team\""), starts - 1, 30000);
        QVERIFY(QFileInfo::exists(socketPath()));
        QVERIFY(QFileInfo::exists(socketPath() + ".lock"));

        // Quitting it frees the name and the lock; the next start runs, and
        // the one after hands over to it again.
        QVERIFY(quit(instance));
        QVERIFY(!QFileInfo::exists(socketPath()));
        Client again = start({"--gdb"});
        QVERIFY2(again.pid, qPrintable(again.trace()));
        Client handedOver = start({"--gdb"}, false);
        QVERIFY(handedOver.process->waitForFinished(30000));
        QCOMPARE(handedOver.process->process().exitCode(), 0);
        QVERIFY(quit(again));
    }

    void plainStartWhileLockIsHeldNeverListens()
    {
        // A holder that has not come up yet: the start keeps trying and never
        // takes the name; once the holder is gone it becomes the instance.
        QProcess holder;
        holder.start("flock", {"-x", socketPath() + ".lock", "sleep", "4"});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY(QFileInfo::exists(socketPath() + ".lock"));
        QTest::qWait(300);
        Client waiting = start({"--gdb"}, false);
        QTest::qWait(2000);
        QVERIFY2(!QFileInfo::exists(socketPath()), qPrintable(waiting.trace()));
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(ClientProcess::findWindow(MainTitle, waiting.process->pid(), 60000));
        waiting.pid = waiting.process->pid();
        QVERIFY(QFileInfo::exists(socketPath()));
        QVERIFY(quit(waiting));
    }

    void socketNotBoundHereIsLeftAlone()
    {
        // A process that did not bind the name never removes it: here a
        // start with "--disable-singleton" beside the instance.
        Client first = start({"--gdb"});
        QVERIFY(first.pid);
        Client beside = start({"--gdb", "--disable-singleton"});
        QVERIFY(beside.pid);
        QVERIFY(quit(beside));
        QVERIFY(QFileInfo::exists(socketPath()));
        Client second = start({"--gdb"}, false);
        QVERIFY(second.process->waitForFinished(30000));
        QCOMPARE(second.process->process().exitCode(), 0);
        QVERIFY(quit(first));
    }

    void longPathsKeepTheSocketPrivate_data()
    {
        QTest::addColumn<int>("folderLength");
        QTest::addColumn<bool>("inRuntimeFolder");
        // /run/user/10000 is already too long for the full name.
        QTest::newRow("short name in the runtime folder") << 40 << true;
        QTest::newRow("private folder in the temporary folder") << 100 << false;
    }

    void longPathsKeepTheSocketPrivate()
    {
        QFETCH(int, folderLength);
        QFETCH(bool, inRuntimeFolder);

        QTemporaryDir longRuntime(QStringLiteral("/tmp/z.XXXXXX"));
        QTemporaryDir temp(QStringLiteral("/tmp/t.XXXXXX"));
        const QString folder = longRuntime.filePath(QString(folderLength, QLatin1Char('r')));
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString savedRuntime = m_runtimeDir;
        m_runtimeDir = folder;
        m_tempDir = temp.path();
        auto restore = qScopeGuard([&] {
            m_runtimeDir = savedRuntime;
            m_tempDir.clear();
        });
        const QString privateFolder = temp.path() + QStringLiteral("/zirko-team-%1").arg(::getuid());
        const QString socket = (inRuntimeFolder ? folder : privateFolder) + "/" + ShortSocketName;
        const bool inTempBefore = QFileInfo::exists(QDir::temp().filePath(SocketName));

        Client first = start({"--gdb"});
        QVERIFY2(first.pid, qPrintable(first.trace()));
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(socket).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(int(info.st_mode & 0077), 0);
        QCOMPARE(modeOf(socket + ".lock"), 0600);
        if (!inRuntimeFolder)
            QCOMPARE(modeOf(privateFolder), 0700);
        QCOMPARE(QFileInfo::exists(temp.filePath(SocketName)), false);
        QCOMPARE(QFileInfo::exists(QDir::temp().filePath(SocketName)), inTempBefore);

        Client second = start({"--gdb"}, false);
        QVERIFY(second.process->waitForFinished(30000));
        QCOMPARE(second.process->process().exitCode(), 0);
        QVERIFY(quit(first));
        QVERIFY(!QFileInfo::exists(socket));
    }

    void anotherUsersFolderIsNotTrusted()
    {
        if (::getuid() != 0 || QStandardPaths::findExecutable("runuser").isEmpty())
            QSKIP("needs root to play another user");
        QTemporaryDir longRuntime(QStringLiteral("/tmp/z.XXXXXX"));
        QTemporaryDir temp(QStringLiteral("/tmp/t.XXXXXX"));
        QFile::setPermissions(temp.path(), QFileDevice::Permissions(0x7777));
        const QString folder = longRuntime.filePath(QString(100, QLatin1Char('r')));
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString savedRuntime = m_runtimeDir;
        m_runtimeDir = folder;
        m_tempDir = temp.path();
        auto cleanup = qScopeGuard([&] {
            m_runtimeDir = savedRuntime;
            m_tempDir.clear();
        });
        // User "nobody" makes our private folder's name first, open to all,
        // and listens in it under our socket name.
        const QString theirs = temp.path() + QStringLiteral("/zirko-team-%1").arg(::getuid());
        QProcess intruder;
        intruder.start("runuser", {"-u", "nobody", "--", "python3", "-c",
                                   "import socket,os,sys\n"
                                   "os.mkdir(sys.argv[1]); os.chmod(sys.argv[1],0o777)\n"
                                   "p=os.path.join(sys.argv[1],sys.argv[2])\n"
                                   "s=socket.socket(socket.AF_UNIX); s.bind(p); os.chmod(p,0o777)\n"
                                   "s.listen(5); print('ready',flush=True); s.settimeout(15)\n"
                                   "c,_=s.accept(); c.settimeout(5)\n"
                                   "try: d=c.recv(100)\n"
                                   "except Exception as e: d=type(e).__name__.encode()\n"
                                   "print('got',repr(d),flush=True)\n",
                                   theirs, ShortSocketName});
        QByteArray ready;
        for (int i = 0; i < 150 && !ready.contains("ready"); ++i) {
            intruder.waitForReadyRead(100);
            ready += intruder.readAllStandardOutput();
        }
        if (!ready.contains("ready"))
            QSKIP(qPrintable("no other user's listener: " + intruder.readAllStandardError()));

        // Our start is not handed to it: it runs on its own, unguarded.
        Client ours = start({"--gdb"});
        QVERIFY2(ours.pid, qPrintable(ours.trace()));
        QVERIFY(ours.trace().contains("is not a folder of our own"));
        intruder.waitForFinished(3000);
        QVERIFY(!intruder.readAll().contains("Hello"));
        intruder.kill();
        intruder.waitForFinished();
        QVERIFY(quit(ours));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
