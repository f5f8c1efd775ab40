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
