// The demo of "./run.sh --demo": zirko-demo with its peers and the client.
// Its folders go to a temporary folder of the test's own (TMPDIR).
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/testsupport.h"
#include "testpaths.h"

#include <QtTest>

#include <csignal>

namespace {

const QRegularExpression SignedIn(QStringLiteral("zirko-demo: signed in as "));

QString demoBinary()
{
    return TestPaths::binaryDir() + QStringLiteral("/zirko-demo");
}

// The processes below pid, found through the parents /proc names.
QList<qint64> descendants(qint64 pid)
{
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields.at(1).toLongLong(), child);
    }
    QList<qint64> found;
    QList<qint64> parents{pid};
    while (!parents.isEmpty()) {
        const QList<qint64> next = children.values(parents.takeFirst());
        found += next;
        parents += next;
    }
    return found;
}

// Still running: there, and no zombie waiting for a parent that does not reap.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

QString commandOf(qint64 pid)
{
    return ClientProcess::commandLine(pid).join(QLatin1Char(' '));
}

// Every file below folder with its content, to see that nothing changed.
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile file(name);
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>"));
    }
    return files;
}

} // namespace

class DemoTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;

    // The demo with the client and options, its output merged; with
    // terminal, on a terminal of its own (script(1)).
    bool start(QProcess &demo, const QStringList &options, bool terminal = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), m_tmp.path());
        demo.setProcessEnvironment(env);
        demo.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList arguments = QStringList{TestPaths::clientBinary()} + options;
        if (terminal) {
            QString command = QStringLiteral("exec ") + demoBinary();
            for (const QString &argument : arguments)
                command += QStringLiteral(" '%1'").arg(argument);
            demo.start(QStringLiteral("script"), {"-q", "-e", "-c", command, "/dev/null"});
        } else {
            demo.start(demoBinary(), arguments);
        }
        return demo.waitForStarted(5000);
    }

    // Until the demo has started its client; false when it ended first.
    static bool waitSignedIn(QProcess &demo, QByteArray &output)
    {
        return QTest::qWaitFor(
            [&] {
                output += demo.readAll();
                return SignedIn.match(QString::fromLocal8Bit(output)).hasMatch()
                       || demo.state() == QProcess::NotRunning;
            },
            120000)
               && SignedIn.match(QString::fromLocal8Bit(output)).hasMatch();
    }

    // The demo folders in the test's temporary folder.
    QStringList demoFolders() const
    {
        return QDir(m_tmp.path()).entryList({QStringLiteral("zirko-demo.*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    void cleanup()
    {
        for (const QString &folder : demoFolders())
            QDir(m_tmp.filePath(folder)).removeRecursively();
    }

    void refusesOptionsItSetsItself_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::newRow("settings folder") << "--config" << "config";
        QTest::newRow("log") << "--log" << "config/mine.log";
        QTest::newRow("script") << "--automated-test" << "config/script.txt";
    }

    void refusesOptionsItSetsItself()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        // A user's settings folder with a marketplace of its own.
        QTemporaryDir user;
        QDir(user.path()).mkpath(QStringLiteral("config"));
        ClientProcess::presetSetting(user.filePath("config"), "Zirko/server", "prod");
        ClientProcess::presetSetting(user.filePath("config"), "General/confirmExit", false);
        QFile script(user.filePath("config/script.txt"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("wait 600\n");
        script.close();
        const QMap<QString, QByteArray> before = contents(user.path());

        QProcess demo;
        QVERIFY(start(demo, {"--style", "Fusion", option, user.filePath(value)}));
        const bool ended = demo.waitForFinished(30000);
        TestSupport::stopProcess(demo);
        QVERIFY2(ended, "the demo ran with the user's option");
        QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(demo.exitCode(), 2);
        const QStringList lines =
            QString::fromLocal8Bit(demo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QLatin1String("zirko-demo: the demo sets ") + option + " itself"),
                 qPrintable(lines.first()));
        QCOMPARE(contents(user.path()), before);
        QVERIFY(demoFolders().isEmpty());
    }

    void killedDemoLeavesNothingRunning_data()
    {
        QTest::addColumn<bool>("hangUp");
        QTest::newRow("SIGKILL") << false;
        // Its terminal closed: script(1) killed, its terminal hangs up.
        QTest::newRow("terminal closed") << true;
    }

    void killedDemoLeavesNothingRunning()
    {
        QFETCH(bool, hangUp);
        QProcess demo;
        QByteArray output;
        QVERIFY(start(demo, {}, hangUp));
        QVERIFY2(waitSignedIn(demo, output), output.constData());
        const QList<qint64> started = descendants(demo.processId());
        QStringList commands;
        for (qint64 pid : started)
            commands << commandOf(pid);
        // prosody, the web-API stand-in, the time server, the member and the client.
        for (const char *expected : {"prosody", "webapi_standin.py", "ntp_responder.py", "xmpp_contact.py",
                                     "zirko-team"}) {
            QVERIFY2(!commands.filter(QLatin1String(expected)).isEmpty(), qPrintable(commands.join('\n')));
        }

        ::kill(pid_t(demo.processId()), SIGKILL);
        QVERIFY(demo.waitForFinished(5000));
        QElapsedTimer sinceKill;
        sinceKill.start();
        QList<qint64> left = started;
        while (!left.isEmpty() && sinceKill.elapsed() < 5000) {
            QTest::qWait(100);
            left.erase(std::remove_if(left.begin(), left.end(), [](qint64 pid) { return !running(pid); }),
                       left.end());
        }
        QStringList leftCommands;
        for (qint64 pid : left) {
            leftCommands << commandOf(pid);
            ::kill(pid_t(pid), SIGKILL);
        }
        QVERIFY2(left.isEmpty(), qPrintable(leftCommands.join('\n')));
        if (hangUp) {
            // The demo ended in order.
            QTRY_VERIFY(demoFolders().isEmpty());
            return;
        }

        // The next demo removes the folder the killed one left, and only it:
        // not a folder named the same way without the lock file (as "--keep"
        // leaves one), nor one reached through a link.
        const QStringList left0 = demoFolders();
        QCOMPARE(left0.size(), 1);
        QVERIFY(QDir(m_tmp.path()).mkpath(QStringLiteral("zirko-demo.Others")));
        QTemporaryDir elsewhere;
        QFile lock(elsewhere.filePath(QStringLiteral("zirko-demo.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        QVERIFY(QFile::link(elsewhere.path(), m_tmp.filePath(QStringLiteral("zirko-demo.Linked"))));

        QProcess next;
        output.clear();
        QVERIFY(start(next, {}));
        QVERIFY2(waitSignedIn(next, output), output.constData());
        TestSupport::stopProcess(next);
        QVERIFY2(output.contains("zirko-demo: removed " + QFile::encodeName(m_tmp.filePath(left0.first()))),
                 output.constData());
        QVERIFY(!QFileInfo::exists(m_tmp.filePath(left0.first())));
        QVERIFY(QFileInfo(m_tmp.filePath(QStringLiteral("zirko-demo.Others"))).isDir());
        QVERIFY(QFileInfo::exists(lock.fileName()));
        QFile::remove(m_tmp.filePath(QStringLiteral("zirko-demo.Linked")));
    }

    void keepKeepsTheLogs_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("--keep") << true;
        QTest::newRow("removed at the end") << false;
    }

    void keepKeepsTheLogs()
    {
        QFETCH(bool, keep);
        QProcess demo;
        QByteArray output;
        QVERIFY(start(demo, keep ? QStringList{"--keep"} : QStringList()));
        QVERIFY2(waitSignedIn(demo, output), output.constData());
        QCOMPARE(demoFolders().size(), 1);
        const QString folder = m_tmp.filePath(demoFolders().first());
        const QString log = folder + QStringLiteral("/zirko.log");
        QTRY_VERIFY_WITH_TIMEOUT(ClientSandbox::readText(log).contains(QLatin1String("Application started")), 60000);
        const QString requests =
            QRegularExpression(QStringLiteral("requests go to (\\S+requests\\.jsonl)")).match(QString::fromLocal8Bit(output)).captured(1);
        // The client's first request has reached the stand-in.
        QTRY_VERIFY_WITH_TIMEOUT(!ClientSandbox::readText(requests).isEmpty(), 60000);
        const QString requestsSoFar = ClientSandbox::readText(requests);
        // The client has the option to itself: "--keep" is the demo's.
        QVERIFY(!ClientSandbox::readText(log).contains(QLatin1String("--keep")));

        // Ctrl+C.
        ::kill(pid_t(demo.processId()), SIGINT);
        QVERIFY(demo.waitForFinished(30000));
        output += demo.readAll();
        QCOMPARE(QFileInfo::exists(folder), keep);
        // The terminal carries the demo's own lines; what the peers print
        // (slixmpp's warnings among it) goes to their logs.
        for (const QString &line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(QLatin1String("zirko-demo: ")), qPrintable(line));
        if (!keep)
            return;
        for (const char *name : {"zirko.log", "client.out", "prosody.log", "requests.jsonl", "webapi.log", "member.log"}) {
            const QString file = folder + QLatin1Char('/') + QLatin1String(name);
            QVERIFY2(output.contains(QFile::encodeName(file)), output.constData());
            QVERIFY2(QFileInfo::exists(file), name);
        }
        QVERIFY(ClientSandbox::readText(folder + QStringLiteral("/requests.jsonl")).startsWith(requestsSoFar));
        // Nothing marks it as a demo's to remove (killedDemoLeavesNothingRunning).
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/zirko-demo.lock")));
    }
};

QTEST_GUILESS_MAIN(DemoTest)
#include "tst_demo.moc"
