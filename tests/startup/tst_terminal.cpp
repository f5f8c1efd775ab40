// What the terminal shows of a start as "./run.sh" makes it: the program
// file alone, under the crash supervisor, with the user's own folders, its
// output on a terminal of its own (script(1)).
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "testpaths.h"

#include <QtTest>

#include <csignal>

namespace {
// Lines written before the log takes over, in the order they are made.
const QStringList EarlyLines{QStringLiteral("CSingleApplication::CSingleApplication: at [0]"),
                             QStringLiteral("ConfigV2::ConfigV2(): fn_settings=")};
// One for each standard stream, while logging is on.
const QString GrabLine = QStringLiteral("CLogger::grabFd: try to grab streams");

// Where each line is found in text, one after the other; -1 for a line
// that is missing or out of order.
QList<int> positions(const QString &text, const QStringList &lines)
{
    QList<int> found;
    int from = 0;
    for (const QString &line : lines) {
        const int at = text.indexOf(line, from);
        found << at;
        if (at >= 0)
            from = at + line.size();
    }
    return found;
}
} // namespace

class TerminalTest : public QObject
{
    Q_OBJECT
    // The client's window is found by its title alone.
    OwnDisplay m_display;

private slots:
    void initTestCase() { QVERIFY2(m_display.isValid(), "no display of our own"); }

    void onlyWarningsReachTheTerminal_data()
    {
        QTest::addColumn<bool>("loggingOn");
        QTest::newRow("logging on") << true;
        QTest::newRow("logging off: every line goes to the terminal") << false;
    }

    void onlyWarningsReachTheTerminal()
    {
        QFETCH(bool, loggingOn);
        const QString config = QDir::homePath() + QStringLiteral("/.config/Zirko");
        const QString log = QDir::homePath() + QStringLiteral("/.zirko/log/zazevozar.log");
        QFile::remove(log);
        ClientProcess::presetSetting(config, "Advanced/General/loggingOn", loggingOn);
        // SIGQUIT then ends it without a question.
        ClientProcess::presetSetting(config, "General/confirmExit", false);

        QProcess terminal;
        terminal.setProcessChannelMode(QProcess::MergedChannels);
        TestSupport::runsUnderPtrace(terminal);
        terminal.start(QStringLiteral("script"), {"-q", "-e", "-c", QStringLiteral("exec ") + TestPaths::clientBinary(),
                                                  "/dev/null"});
        const qulonglong window = ClientProcess::findWindow(QStringLiteral("Zirko Team"), 0, 60000);
        QByteArray output = terminal.readAll();
        QVERIFY2(window, output.constData());
        const pid_t client = pid_t(ClientProcess::xdotool({"getwindowpid", QString::number(window)}).toInt());
        QVERIFY(client > 0);
        QTRY_VERIFY(ClientSandbox::readText(log).contains(QLatin1String("Application started")));
        ::kill(client, SIGQUIT);
        QVERIFY(terminal.waitForFinished(30000));
        QCOMPARE(terminal.exitCode(), 0);

        output += terminal.readAll();
        const QString shown = QString::fromLocal8Bit(output).remove(QLatin1Char('\r'));
        const QString logged = ClientSandbox::readText(log);
        if (loggingOn) {
            // Nothing: no start-up line, no trace of the supervisor.
            QVERIFY2(shown.isEmpty(), qPrintable(shown));
            // The held lines are in the log, stamped, before the start-up line.
            const QList<int> at =
                positions(logged, EarlyLines + QStringList{GrabLine, GrabLine, GrabLine, "Application started"});
            QVERIFY2(!at.contains(-1), qPrintable(logged.left(2000)));
            const QString stamp = QStringLiteral("|%1] ").arg(client);
            QCOMPARE(logged.mid(at.first() - stamp.size(), stamp.size()), stamp);
        } else {
            // The user chose no log: the lines come to the terminal, in order;
            // the supervisor's trace does not.
            QVERIFY2(!positions(shown, EarlyLines).contains(-1), qPrintable(shown));
            QVERIFY2(!shown.contains(QLatin1String("child=")), qPrintable(shown));
        }
    }
};

QTEST_GUILESS_MAIN(TerminalTest)
#include "tst_terminal.moc"
