#include <QtTest>

#include <csignal>

#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

namespace {
const char *const ConfirmTitle = "Confirm exit - Zirko Team";
} // namespace

// The main window of the real program on a display of the test's own (with
// openbox and without a tray, so the desktop pixmap carries the tray menu):
// its place, style, Close and the ways out.
class MainWindowProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display{QStringLiteral("1280x1024x24")};
    ClientSandbox m_sandbox;

    QString log() const { return m_sandbox.log(); }
    // The tray menu's last entry, "Exit", from the desktop pixmap's menu.
    static bool chooseExit(qint64 pid, qulonglong pixmap)
    {
        return ClientProcess::chooseFromMenu(pid, pixmap, QPoint(8, 8), QStringLiteral("Up Return"));
    }

private slots:
    void initTestCase() { QVERIFY(m_display.isValid()); }
    void init() { m_sandbox.reset(); }

    void placeStyleAndClose()
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
        QRect first;
        {
            ClientProcess client;
            client.start(m_sandbox.plainStart());
            const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
            QVERIFY2(window, qPrintable(client.errorText()));
            first = ClientProcess::windowGeometry(window);
            QCOMPARE(first.size(), QSize(350, 480));
            // Centred on the screen; the frame the window manager adds may
            // shift the client part a little.
            const QPoint offset = first.center() - QPoint(640, 512);
            QVERIFY2(qAbs(offset.x()) <= 12 && qAbs(offset.y()) <= 30, qPrintable(QString::number(first.x())
                                                                                 + QLatin1Char(',') + QString::number(first.y())));
            QVERIFY2(log().contains(QLatin1String("CMainWindow::setupApplicationStyle : setup style plastique")),
                     qPrintable(log().split('\n').filter("setupApplicationStyle").join('\n')));

            // Status ▸ Close (its last entry) only hides the window.
            QVERIFY(ClientProcess::chooseFromMenu(client.pid(), window, QPoint(20, 10), QStringLiteral("Up Return"), 1));
            QTRY_VERIFY(!ClientProcess::windowsOf(client.pid(), true).contains(window));
            QTest::qWait(500);
            QCOMPARE(client.process().state(), QProcess::Running);

            // A click on the desktop pixmap brings it back where it was.
            const qulonglong pixmap = ClientProcess::desktopPixmap(client.pid());
            QVERIFY(pixmap);
            ClientProcess::click(pixmap, QPoint(8, 8), 1);
            QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsOf(client.pid(), true).contains(window), 10000);
            QTRY_COMPARE(ClientProcess::windowGeometry(window), first);

            ::kill(pid_t(client.pid()), SIGQUIT);
            QVERIFY(client.waitForFinished());
            QCOMPARE(client.process().exitCode(), 0);
        }
        ClientProcess again;
        again.start(m_sandbox.plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", again.pid());
        QVERIFY(window);
        QTRY_COMPARE(ClientProcess::windowGeometry(window), first);
        ::kill(pid_t(again.pid()), SIGQUIT);
        QVERIFY(again.waitForFinished());
    }

    void unknownStyleKeepsTheDefault()
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
        ClientProcess client;
        client.start(m_sandbox.plainStart() + QStringList{"--style", "nosuch"});
        QVERIFY(ClientProcess::findWindow("Zirko Team", client.pid()));
        QVERIFY(log().contains(QLatin1String("CMainWindow::setupApplicationStyle : style \"nosuch\" is not available")));
        QVERIFY(!log().contains(QLatin1String(" : setup style ")));
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitCode(), 0);
    }

    // With General/confirmExit on (its default) the tray's Exit asks once,
    // however often it is chosen; Cancel goes on, Ok ends with 0.
    void trayExitAsksOnce()
    {
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        QVERIFY(ClientProcess::findWindow("Zirko Team", client.pid()));
        const qulonglong pixmap = ClientProcess::desktopPixmap(client.pid());
        QVERIFY(pixmap);

        QVERIFY(chooseExit(client.pid(), pixmap));
        const qulonglong question = ClientProcess::findWindow(ConfirmTitle, client.pid());
        QVERIFY2(question, "no exit confirmation");
        QVERIFY(chooseExit(client.pid(), pixmap));
        QTest::qWait(300);
        QCOMPARE(ClientProcess::windowsTitled(ConfirmTitle, client.pid()), 1);

        ClientProcess::sendKeys(question, {"Escape"});
        QTRY_COMPARE(ClientProcess::windowsTitled(ConfirmTitle, client.pid()), 0);
        QTest::qWait(500);
        QCOMPARE(client.process().state(), QProcess::Running);

        QVERIFY(chooseExit(client.pid(), pixmap));
        const qulonglong again = ClientProcess::findWindow(ConfirmTitle, client.pid());
        QVERIFY(again);
        QVERIFY(ClientSandbox::pressUntil(again, QStringLiteral("Return"), [&] { return client.waitForFinished(0); }));
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);
    }

    // Every way out ends the process soon after the exit's last step (the
    // log's last line of the program's own): no thread is left for the end
    // to wait on.
    void exitEndsPromptly_data()
    {
        QTest::addColumn<bool>("fromTray");
        QTest::newRow("SIGQUIT") << false;
        QTest::newRow("tray Exit") << true;
    }

    void exitEndsPromptly()
    {
        QFETCH(bool, fromTray);
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
        ClientProcess client;
        QDateTime ended;
        connect(&client.process(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                [&ended] { ended = QDateTime::currentDateTime(); });
        client.start(m_sandbox.plainStart());
        QVERIFY(ClientProcess::findWindow("Zirko Team", client.pid()));
        const QString exitLine = QStringLiteral("CMainWindow::exit : forced = false");
        if (fromTray) {
            const qulonglong pixmap = ClientProcess::desktopPixmap(client.pid());
            QVERIFY(pixmap);
            // A menu key lost on a loaded machine is chosen again.
            for (int attempt = 0; attempt < 3 && !log().contains(exitLine); ++attempt) {
                QVERIFY(chooseExit(client.pid(), pixmap));
                if (QTest::qWaitFor([&] { return log().contains(exitLine); }, 5000))
                    break;
            }
        } else {
            ::kill(pid_t(client.pid()), SIGQUIT);
        }
        QVERIFY(client.waitForFinished(30000));
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY(log().contains(exitLine));
        QVERIFY(ended.isValid());
        // The log's stamp ("[16.12.26 11:01:22.189|31267] submain : at [3]").
        const QRegularExpressionMatch lastStep =
            QRegularExpression(QStringLiteral("^\\[(\\d+)\\.(\\d+)\\.(\\d+) (\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d)\\|\\d+\\] "
                                              "submain : at \\[3\\]"),
                               QRegularExpression::MultilineOption)
                .match(log());
        QVERIFY2(lastStep.hasMatch(), qPrintable(log().right(2000)));
        const QDateTime logged(QDate(2000 + lastStep.captured(3).toInt(), lastStep.captured(2).toInt(),
                                     lastStep.captured(1).toInt()),
                               QTime::fromString(lastStep.captured(4), QStringLiteral("hh:mm:ss.zzz")));
        // A generous bound for a loaded machine: the clock's thread held
        // every exit for 5 s.
        const qint64 linger = logged.msecsTo(ended);
        QVERIFY2(linger >= 0 && linger < 2500, qPrintable(QString::number(linger) + " ms after the last step\n"
                                                          + log().right(1500)));
    }

    // The automation command "exit" is a forced exit: no question.
    void automationExitDoesNotAsk()
    {
        const QString script = m_sandbox.writeScript("wait 1\nexit\n");
        ClientProcess client;
        client.start(m_sandbox.plainStart() + QStringList{"--automated-test", script});
        QVERIFY(client.waitForFinished(60000));
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY(log().contains(QLatin1String("CMainWindow::exit : forced = true")));
        QVERIFY(!log().contains(QLatin1String("forced = false")));
    }
};

QTEST_GUILESS_MAIN(MainWindowProgramTest)
#include "tst_mainwindow.moc"
