// The main window of the real program while a user is signed in, on a
// display of the test's own (openbox, no tray: the desktop pixmap carries
// the tray menu), against the web-API stand-in: the menus' enabling, the
// tracking started and stopped from the Status menu with the tile, balloons
// and reminders it brings, the automation words, the dialogs of the menus.
// Menus are opened with the mouse and read from grabs; entries are chosen
// with the keys.
#include <QtTest>

#include <QSettings>

#include "network/contract.h"
#include "app/startup.h"
#include "support/browserstub.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/grabbedimage.h"
#include "support/owndisplay.h"
#include "support/proxyserver.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "support/windowprobe.h"

namespace {
const char *const ReceiverPath = "/client/receiver/";
const char *const LoginPath = "/api/auth/v1/login";
const QSize BalloonSize(161, 118);
const QRect Screen(0, 0, 1280, 1024);

// Where the menu bar's menus open (the default style's font).
const QPoint StatusMenu(20, 10);
const QPoint ViewMenu(82, 10);
const QPoint ToolsMenu(129, 10);
const QPoint HelpMenu(175, 10);

// The entries every menu shows, top to bottom, and those that need a
// signed-in user. "Chat" waits for a chat connection, which the stand-in
// never gives.
const QStringList StatusEntries{"Memo", "Select contract", "Start tracking time", "Sign", "Close"};
const QStringList ViewEntries{"Sort By", "Show offline users", "Group users by team", "Expand all", "Collapse all", "Meter",
                              "Last snapshot"};
const QStringList ToolsEntries{"Screensnap", "Minicam", "Short URL", "Work diary", "Timelogs", "Reports",
                               "Message center", "Profile", "Preferences"};
const QStringList ScreensnapEntries{"Snap the whole screen", "Snap the active window", "Snap the display under mouse",
                                    "Delay 0 sec...", "Recent Screensnaps...", "Browse..."};
const QStringList TrayEntries{"Move icon", "Team Room", "Chat", "Memo", "Start tracking time", "Select contract",
                              "Meter", "Last snapshot", "Screensnap", "Minicam", "Short URL", "Sign", "Exit"};
const QStringList SignedInEntries = QStringList{"Memo", "Select contract", "Start tracking time", "Short URL"}
                                    + ViewEntries + ScreensnapEntries;

// Whether the machine has a video device: Minicam is offered only then.
bool cameraAttached()
{
    return !QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty();
}

// "entry: on" or "entry: off" for each entry as the user should see it.
QStringList expectedStates(const QStringList &entries, bool signedIn)
{
    QStringList states;
    for (const QString &entry : entries) {
        // Chat and "Group users by team" are not offered yet: always off.
        const bool offered = entry != QLatin1String("Chat") && entry != QLatin1String("Group users by team")
                             && (entry != QLatin1String("Minicam") || cameraAttached());
        const bool on = offered && (!SignedInEntries.contains(entry) || signedIn);
        states << entry + (on ? QStringLiteral(": on") : QStringLiteral(": off"));
    }
    return states;
}

// The keys that choose an entry of the Tools menu while signed in: the
// arrow passes over the entries drawn off.
QString toolsKeys(const QString &entry)
{
    QStringList keys;
    for (const QString &state : expectedStates(ToolsEntries.mid(0, ToolsEntries.indexOf(entry) + 1), true)) {
        if (state.endsWith(QLatin1String(": on")))
            keys << QStringLiteral("Down");
    }
    return (keys << QStringLiteral("Return")).join(QLatin1Char(' '));
}
} // namespace

class MainWindowSessionTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;
    int m_grabs = 0;

    QString log() const { return m_sandbox.log(); }
    void preset(const QString &key, const QVariant &value) const
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
    }
    Contract storedContract() const
    {
        QSettings settings(m_sandbox.configDir() + QStringLiteral("/KVX.conf"), QSettings::IniFormat);
        return settings.value(QStringLiteral("UserSettings/currentContract")).value<Contract>();
    }
    QImage grab(qulonglong window, const QString &name)
    {
        const QString file = WindowProbe::grab(window, QStringLiteral("session-%1-%2").arg(name).arg(++m_grabs));
        return file.isEmpty() ? QImage() : QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    // Signs bob in by script, chooses the contract "Acme branding" when
    // asked to, runs the lines of after and holds the program open (the
    // last wait's answer never comes) for the test to act.
    qulonglong startSignedIn(ClientProcess &client, bool chooseAcme, const QByteArray &after = QByteArray())
    {
        return m_sandbox.startSignedIn(
            client, ClientSandbox::signInScript("bob", "B0b pass", chooseAcme ? "Acme" : QString()), after);
    }

    // Opens a menu with a click at a point of window; returns the menu's
    // window, 0 when none came up.
    static qulonglong openMenu(qint64 pid, qulonglong window, const QPoint &at, int button)
    {
        const QList<qulonglong> before = ClientProcess::windowsOf(pid, true);
        ClientProcess::click(window, at, button);
        const qulonglong menu = ClientProcess::newWindow(pid, before);
        // Away from the entries: a highlighted entry would read as another
        // colour.
        ClientProcess::xdotool({"mousemove", "--sync", "1270", "1014"});
        QTest::qWait(400);
        return menu;
    }
    static void closeMenus()
    {
        ClientProcess::xdotool({"key", "Escape", "Escape"});
        QTest::qWait(300);
    }
    // "entry: on/off" for the entries of a grabbed menu, in the order of
    // entries; a list of a different length tells what was read.
    QStringList statesOf(qulonglong menu, const QStringList &entries, const QString &name)
    {
        const QList<bool> states = GrabbedImage::menuEntryStates(grab(menu, name));
        QStringList read;
        for (int i = 0; i < states.size(); ++i)
            read << entries.value(i, QStringLiteral("?")) + (states.at(i) ? QStringLiteral(": on") : QStringLiteral(": off"));
        return read;
    }
    // The menu bar's menus, the Screensnap submenu and the tray menu, read
    // from grabs.
    void verifyMenus(qint64 pid, qulonglong window, bool signedIn)
    {
        const QString when = signedIn ? QStringLiteral("in") : QStringLiteral("out");
        const struct {
            QPoint at;
            const QStringList &entries;
            const char *name;
        } bar[] = {{StatusMenu, StatusEntries, "status"}, {ViewMenu, ViewEntries, "view"}, {ToolsMenu, ToolsEntries, "tools"}};
        for (const auto &menu : bar) {
            const qulonglong opened = openMenu(pid, window, menu.at, 1);
            QVERIFY2(opened, menu.name);
            QCOMPARE(statesOf(opened, menu.entries, menu.name + when), expectedStates(menu.entries, signedIn));
            if (&menu.entries == &ToolsEntries) {
                // Screensnap ▸, the first entry.
                const QList<qulonglong> before = ClientProcess::windowsOf(pid, true);
                ClientProcess::xdotool({"key", "Down", "Right"});
                const qulonglong submenu = ClientProcess::newWindow(pid, before);
                QVERIFY(submenu);
                QTest::qWait(300);
                QCOMPARE(statesOf(submenu, ScreensnapEntries, "screensnap-" + when),
                         expectedStates(ScreensnapEntries, signedIn));
            }
            closeMenus();
        }
        const qulonglong pixmap = ClientProcess::desktopPixmap(pid);
        QVERIFY(pixmap);
        const qulonglong tray = openMenu(pid, pixmap, QPoint(8, 8), 3);
        QVERIFY(tray);
        QCOMPARE(statesOf(tray, TrayEntries, "tray-" + when), expectedStates(TrayEntries, signedIn));
        closeMenus();
    }

    // Chooses an entry of a menu of the menu bar by keys. The menu is told
    // by its window, not by a count of windows: balloons come and go.
    static bool choose(qint64 pid, qulonglong window, const QPoint &menu, const QString &keys)
    {
        // A synchronous move to where the pointer already is never ends.
        ClientProcess::xdotool({"mousemove", "1270", "1014"});
        if (!openMenu(pid, window, menu, 1))
            return false;
        ClientProcess::xdotool(QStringList{"key"} + keys.split(QLatin1Char(' ')));
        QTest::qWait(300);
        return true;
    }
    // Status ▸ start/stop: third from the end, whatever is enabled above.
    static bool switchTracking(qint64 pid, qulonglong window)
    {
        return choose(pid, window, StatusMenu, QStringLiteral("Up Up Up Return"));
    }
    // The balloons shown now: mapped top-level windows of the balloon size.
    static QSet<qulonglong> balloons(qint64 pid)
    {
        QSet<qulonglong> found;
        for (qulonglong window : ClientProcess::windowsOf(pid, true)) {
            if (ClientProcess::windowGeometry(window).size() == BalloonSize)
                found.insert(window);
        }
        return found;
    }
    // The program's windows with their places, for a failure's message.
    static QString windowsReport(qint64 pid)
    {
        QStringList lines;
        for (qulonglong window : ClientProcess::windowsOf(pid, true)) {
            const QRect place = ClientProcess::windowGeometry(window);
            lines << QStringLiteral("window %1 at %2,%3 size %4x%5")
                         .arg(window).arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
        }
        return lines.join(QLatin1Char('\n'));
    }
    // Watches for balloons for a while; adds every one seen to seen.
    static void watchBalloons(qint64 pid, QSet<qulonglong> *seen, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            *seen += balloons(pid);
            QTest::qWait(200);
        }
    }

    // The tile: its start/stop button red or green, and the line above the
    // memo ("Working now" in green while tracking).
    struct TileLook
    {
        int redButton = 0;
        int greenButton = 0;
        int greenLine = 0;
    };
    TileLook tileLook(qulonglong window, const QString &name)
    {
        TileLook look;
        const QImage image = grab(window, name);
        const QRect box = GrabbedImage::tileBox(image);
        if (box.height() != 246)
            return look;
        const QRect button(box.left() + 194, box.top() + 135, 170, 34);
        look.redButton = GrabbedImage::reddish(image, button);
        look.greenButton = GrabbedImage::greenish(image, button);
        look.greenLine = GrabbedImage::greenish(image, QRect(box.left() + 190, box.top() + 68, 200, 16));
        return look;
    }
    // Grabs the tile until its look passes; the last look in look.
    bool tileShows(qulonglong window, const QString &name, TileLook *look, bool (*passes)(const TileLook &))
    {
        return QTest::qWaitFor(
            [&] {
                *look = tileLook(window, name);
                return passes(*look);
            },
            10000);
    }

    // Makes xclip, run by owner, hold text as the clipboard.
    static bool setClipboard(QProcess &owner, const QByteArray &text)
    {
        owner.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard"});
        if (!owner.waitForStarted())
            return false;
        owner.write(text);
        owner.closeWriteChannel();
        return QTest::qWaitFor([&] { return clipboard() == QString::fromUtf8(text); }, 5000);
    }
    static QString clipboard()
    {
        QProcess paste;
        paste.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        paste.waitForFinished(5000);
        return QString::fromUtf8(paste.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }
    void init()
    {
        m_sandbox.reset();
        QVERIFY(m_server.clearRules());
        preset("General/confirmExit", false);
        preset("Advanced/General/displaySecurityWarnings", false);
        preset("TimeTracking/askForNewMemoEveryStart", false);
        preset("Snapshots/enableSnapshotNotification", false);
        preset("ZirkoServerTemplates/SnapshotPath", m_server.url(ReceiverPath).toString());
        preset("ZirkoServerTemplates/SessionIdPath", m_server.url(LoginPath).toString());
    }

    // Signed out, the entries that need a user are greyed out in the menu
    // bar and in the tray menu; typed credentials sign in and enable them,
    // and "Select contract" lists the contracts; choosing one there
    // changes the tile and the stored contract. The tray's "Sign Out"
    // empties and disables the list again and brings the hidden window
    // forward.
    void menusFollowSignInAndOut()
    {
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qint64 pid = client.pid();
        const qulonglong window = ClientProcess::findWindow("Zirko Team", pid, 60000);
        QVERIFY2(window, qPrintable(client.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CLoginWidget::tryToSignIn"), 30000);
        verifyMenus(pid, window, false);
        if (QTest::currentTestFailed())
            return;

        // Into the form's two fields, by a click on each (the menus had the
        // keyboard last); the form sits in the middle of the window.
        ClientProcess::click(window, QPoint(175, 190), 1);
        ClientProcess::xdotool({"type", "--delay", "20", "bob"});
        ClientProcess::click(window, QPoint(175, 245), 1);
        ClientProcess::xdotool({"type", "--delay", "20", "B0b pass"});
        ClientProcess::xdotool({"key", "Return"});
        QTRY_VERIFY2_WITH_TIMEOUT(log().contains("CMainWindow::handleContractsLoaded : Enable team menu"),
                                  qPrintable(log().split('\n').filter("CLoginWidget").join('\n')), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CTeamRoomPrivate::_q_showOwnTile"), 30000);
        QTest::qWait(500);
        verifyMenus(pid, window, true);
        if (QTest::currentTestFailed())
            return;

        // Status ▸ Select contract ▸ holds bob's three contracts; the third
        // is chosen.
        QVERIFY(storedContract().isNull());
        QCOMPARE(GrabbedImage::tileBox(grab(window, "no-contract")).height(), 65);
        const qulonglong status = openMenu(pid, window, StatusMenu, 1);
        QVERIFY(status);
        QList<qulonglong> before = ClientProcess::windowsOf(pid, true);
        ClientProcess::xdotool({"key", "Down", "Down", "Right"});
        const qulonglong contracts = ClientProcess::newWindow(pid, before);
        QVERIFY(contracts);
        QTest::qWait(300);
        QCOMPARE(GrabbedImage::menuEntryStates(grab(contracts, "contracts")), QList<bool>({true, true, true}));
        ClientProcess::xdotool({"key", "Down", "Down", "Return"});
        QTRY_COMPARE_WITH_TIMEOUT(storedContract().contractId(), QStringLiteral("c-8003"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(GrabbedImage::tileBox(grab(window, "contract-chosen")).height(), 246, 10000);
        QVERIFY(log().contains("CMainWindow::handleContractAction : chosen"));

        // Hidden, then signed out from the tray menu (its "Sign Out" above
        // "Exit").
        ClientProcess::xdotool({"windowminimize", "--sync", QString::number(window)});
        QTRY_VERIFY(!ClientProcess::windowsOf(pid, true).contains(window));
        const qulonglong pixmap = ClientProcess::desktopPixmap(pid);
        QVERIFY(ClientProcess::chooseFromMenu(pid, pixmap, QPoint(8, 8), QStringLiteral("Up Up Return")));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CMainWindow::customEvent : at [1] before mpContractMenu->clear()"),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsOf(pid, true).contains(window), 10000);
        QTRY_COMPARE(ClientProcess::xdotool({"getactivewindow"}).toULongLong(), window);
        QVERIFY(log().contains("CMainWindow::updateMenusState : at [1] signedIn== false  mpContractMenu->actions().size()== 0"));
        const qulonglong afterSignOut = openMenu(pid, window, StatusMenu, 1);
        QVERIFY(afterSignOut);
        QCOMPARE(statesOf(afterSignOut, StatusEntries, "status-signed-out"), expectedStates(StatusEntries, false));
        closeMenus();
    }

    // Tracking started and stopped from the Status menu: the tile's button
    // turns red under "Working now" and back, the tracking balloon slides
    // in at the screen's corner, and the reminders of the stored kinds
    // come: the memo reminder while tracking, the tracking-is-off reminder
    // once stopped, the set-reminder dialog on a stop when asked for, both
    // gone with the next start.
    void trackingFromTheStatusMenu_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("setReminderOnStop");
        QTest::newRow("dialogs") << 0 << true;
        QTest::newRow("balloons") << 1 << false;
        QTest::newRow("none") << 2 << false;
    }
    void trackingFromTheStatusMenu()
    {
        QFETCH(int, kind);
        QFETCH(bool, setReminderOnStop);
        preset("TimeTracking/memoChangeReminderType", kind);
        preset("TimeTracking/memoChangeReminderInterval", 3000);
        preset("TimeTracking/timeTrackerIsOffReminderType", kind);
        preset("TimeTracking/timeTrackerIsOffRemindInterval", 2000);
        preset("TimeTracking/setReminderOnStop", setReminderOnStop);
        const QString memoReminder = QStringLiteral("Zirko Team - Change memo");
        const QString suspendReminder = QStringLiteral("Suspend reminder - Zirko Team");
        const QString setReminder = QStringLiteral("Set reminder - Zirko Team");

        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const qint64 pid = client.pid();
        // Left of the screen's middle, where the reminders open: grabs
        // take what is on the screen.
        ClientProcess::xdotool({"windowmove", "--sync", QString::number(window), "0", "200"});
        TileLook look;
        QVERIFY(tileShows(window, "idle", &look, [](const TileLook &l) { return l.greenButton > 2000 && l.greenLine == 0; }));
        QVERIFY(balloons(pid).isEmpty());

        QVERIFY(switchTracking(pid, window));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CMainWindow::updateTTAction : at [1] old:  \"Start tracking time Ctrl+Alt+Page Up\""),
                                 10000);
        // The tracking balloon, at rest in the corner: a caption and the memo
        // drawn on it. A sanitized program on a loaded machine can take a
        // while to show it.
        QSet<qulonglong> seen;
        QTRY_VERIFY2_WITH_TIMEOUT(!(seen = balloons(pid)).isEmpty(),
                                  qPrintable(windowsReport(pid) + QLatin1Char('\n') + log().right(4000)), 30000);
        const qulonglong started = *seen.begin();
        QTRY_VERIFY2_WITH_TIMEOUT(Screen.adjusted(Screen.width() - 200, Screen.height() - 160, 0, 0)
                                      .contains(ClientProcess::windowGeometry(started)),
                                  qPrintable(windowsReport(pid)), 30000);
        const QImage balloon = grab(started, "tracking-balloon");
        int dark = 0;
        for (int y = 0; y < balloon.height(); ++y)
            for (int x = 0; x < balloon.width(); ++x)
                dark += qGray(balloon.pixel(x, y)) < 100;
        QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("PopupManager") && !balloon.isNull(), 1000);
        // The tile: red button, "Working now" in green.
        QVERIFY2(tileShows(window, "tracking", &look, [](const TileLook &l) { return l.redButton > 2000 && l.greenLine > 20; }),
                 qPrintable(QStringLiteral("red %1 green line %2").arg(look.redButton).arg(look.greenLine)));

        // The memo reminder of the stored kind, three seconds on.
        const QRegularExpression memoKind(QStringLiteral("memo reminder requested type ==\\s+%1").arg(kind));
        QVERIFY(memoKind.match(log()).hasMatch());
        if (kind == 0) {
            QVERIFY(ClientProcess::findWindow(memoReminder, pid, 15000));
        } else {
            watchBalloons(pid, &seen, 5000);
            QCOMPARE(seen.size(), kind == 1 ? 2 : 1);
            QCOMPARE(ClientProcess::windowsTitled(memoReminder, pid), 0);
        }

        QVERIFY(switchTracking(pid, window));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CMainWindow::updateTTAction : at [1] old:  \"Stop tracking time Ctrl+Alt+Page Down\""),
                                 10000);
        QVERIFY(tileShows(window, "stopped", &look, [](const TileLook &l) { return l.greenButton > 2000 && l.greenLine == 0; }));
        const QRegularExpression suspendKind(QStringLiteral("suspend reminder requested type ==\\s+%1").arg(kind));
        QTRY_VERIFY(suspendKind.match(log()).hasMatch());
        if (kind == 0) {
            QVERIFY(ClientProcess::findWindow(suspendReminder, pid, 15000));
        } else {
            // The stopped balloon, and for the balloon kind the reminder's.
            QSet<qulonglong> sinceStop;
            watchBalloons(pid, &sinceStop, 5000);
            sinceStop -= seen;
            QCOMPARE(sinceStop.size(), kind == 1 ? 2 : 1);
            QCOMPARE(ClientProcess::windowsTitled(suspendReminder, pid), 0);
        }
        if (setReminderOnStop) {
            QVERIFY(ClientProcess::findWindow(setReminder, pid, 10000));
            QTest::qWait(500);
            QCOMPARE(ClientProcess::windowsTitled(setReminder, pid), 1);
        } else {
            QVERIFY(log().contains("CMainWindow::handleTimeTracking : do not create suspend reminder"));
            QCOMPARE(ClientProcess::windowsTitled(setReminder, pid), 0);
        }

        // The next start drops the tracking-is-off reminder and closes the
        // set-reminder dialog.
        QVERIFY(switchTracking(pid, window));
        QTRY_VERIFY_WITH_TIMEOUT(log().count("CMainWindow::updateTTAction : at [1] old:  \"Start tracking time Ctrl+Alt+Page Up\"") == 2,
                                 10000);
        QTRY_COMPARE(ClientProcess::windowsTitled(suspendReminder, pid), 0);
        QTRY_COMPARE(ClientProcess::windowsTitled(setReminder, pid), 0);
    }

    // "activate owntile memo" opens the memo dialog of the chosen contract;
    // the first two words alone do nothing: the dialog is made only after
    // the three words (the runner's ping makes sure the two were handled
    // before). The runner itself passes on no "Activate".
    void automationWords()
    {
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true,
                                                "activate owntile\n"
                                                "on pong tray_icon @next\n"
                                                "ping tray_icon cached\n"
                                                "wait 30\n"
                                                "activate owntile memo\n");
        QVERIFY2(window, qPrintable(log().right(3000)));
        QVERIFY(ClientProcess::findWindow("Memo - Zirko Team", client.pid(), 15000));
        QTest::qWait(500);
        QCOMPARE(ClientProcess::windowsTitled("Memo - Zirko Team", client.pid()), 1);
        const QString text = log();
        const int two = text.indexOf("CMainWindow::customEvent : at [9] sl== (\"activate\", \"owntile\")");
        const int pong = text.indexOf("CATM::customEvent : at [1] sl= (\"pong\", \"tray_icon\"");
        const int three = text.indexOf("CMainWindow::customEvent : at [9] sl== (\"activate\", \"owntile\", \"memo\")");
        const int dialog = text.indexOf("registerReceiver : target  MemoDialog(");
        QVERIFY2(two > 0 && pong > two && three > pong && dialog > three,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(two).arg(pong).arg(three).arg(dialog)));
    }

    // Help ▸ About chosen twice shows one about dialog; Tools ▸ Work diary
    // hands the diary of the current company and user to the desktop's
    // URL handler; without a camera Tools ▸ Minicam is drawn off and the
    // arrow keys pass over it (the menu switched it off when it opened).
    void helpAboutWorkDiaryAndMinicam()
    {
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const qint64 pid = client.pid();

        QVERIFY(choose(pid, window, HelpMenu, QStringLiteral("Up Return")));
        QVERIFY(ClientProcess::findWindow("Zirko Team - About", pid, 10000));
        QVERIFY(choose(pid, window, HelpMenu, QStringLiteral("Up Return")));
        QTest::qWait(500);
        QCOMPARE(ClientProcess::windowsTitled("Zirko Team - About", pid), 1);

        BrowserStub::clear();
        QVERIFY(choose(pid, window, ToolsMenu, toolsKeys(QStringLiteral("Work diary"))));
        QVERIFY(BrowserStub::waitForCalls(1));
        QVERIFY2(BrowserStub::calls().last().endsWith(QLatin1String("/workdiary/acme/bob")),
                 qPrintable(BrowserStub::calls().last()));

        if (cameraAttached())
            QSKIP("a video device is attached: Minicam stays on");
        QVERIFY(log().contains("CMainWindow::eventFilter : at[2]"));
        const qulonglong tools = openMenu(pid, window, ToolsMenu, 1);
        QVERIFY(tools);
        QCOMPARE(statesOf(tools, ToolsEntries, "tools-without-camera").value(1), QStringLiteral("Minicam: off"));
        // The second press of the arrow lands on Short URL.
        ClientProcess::xdotool({"key", "Down", "Down", "Return"});
        QVERIFY(ClientProcess::findWindow("Zirko ShortURL", pid, 10000));
        QCOMPARE(ClientProcess::windowsTitled("Zirko Team - Minicam", pid), 0);
        QVERIFY(!log().contains("can not find ffmpeg"));
    }

    // Tools ▸ Short URL with the clipboard set by xclip: text that is no
    // URL gets the three-line information box, a link of the short-link
    // service the one-line box, a long URL the long-URL dialog, whose field
    // holds it (copied from there after the clipboard changed).
    void shortUrl()
    {
        const struct {
            const char *name;
            const char *clipboard;
            bool dialog;
        } cases[] = {
            {"plain text", "hello world", false},
            {"long URL", "https://www.example.com/a", true},
            {"short link", "https://zrk.example.com/x1", false},
        };
        ClientProcess client;
        const qulonglong window = startSignedIn(client, false);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const qint64 pid = client.pid();
        QMap<QString, int> heights;
        for (const auto &row : cases) {
            QProcess owner;
            QVERIFY2(setClipboard(owner, row.clipboard), row.name);
            QVERIFY2(choose(pid, window, ToolsMenu, toolsKeys(QStringLiteral("Short URL"))), row.name);
            const qulonglong shown = ClientProcess::findWindow("Zirko ShortURL", pid, 10000);
            QVERIFY2(shown, row.name);
            heights[row.name] = ClientProcess::windowGeometry(shown).height();

            QProcess replaced;
            QVERIFY2(setClipboard(replaced, "replaced"), row.name);
            ClientProcess::sendKeys(shown, {"ctrl+a", "ctrl+c"});
            const QString expected = row.dialog ? row.clipboard : "replaced";
            QTRY_COMPARE(clipboard(), expected);
            ClientProcess::sendKeys(shown, {"Escape"});
            QTRY_COMPARE(ClientProcess::windowsTitled("Zirko ShortURL", pid), 0);
            TestSupport::stopProcess(owner);
            TestSupport::stopProcess(replaced);
        }
        QVERIFY2(heights.value("plain text") > heights.value("short link") + 20,
                 qPrintable(QStringLiteral("%1 %2").arg(heights.value("plain text")).arg(heights.value("short link"))));
    }
    // Two paused answers to starts from the Status menu: one message
    // window, showing the second text. The last-snapshot dialog, open
    // since before, is refreshed when the third start's snapshot is sent.
    void pausedContractAndLastSnapshot()
    {
        const QString paused = QStringLiteral("Contract is paused - Zirko Team");
        const QString lastSnapshot = QStringLiteral("Last snapshot - Zirko Team");
        for (const char *message : {"Paused", "Paused by Acme design until the new budget is approved, ask the manager"})
            QVERIFY(m_server.addRule(QJsonObject{
                {"path", ReceiverPath},
                {"fields", QJsonObject{{"status", "C_LOGIN"}, {"contract_id", "c-8001"}}},
                {"times", 1},
                {"status_word", "S_PAUSE"},
                {"response", QJsonObject{{"response_message_to_user", message}}}}));
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const qint64 pid = client.pid();

        // View ▸ Last snapshot, its last entry, before any snapshot.
        QVERIFY(choose(pid, window, ViewMenu, QStringLiteral("Up Return")));
        const qulonglong details = ClientProcess::findWindow(lastSnapshot, pid, 10000);
        QVERIFY(details);
        // Off the menu bar, which it would cover.
        ClientProcess::xdotool({"windowmove", "--sync", QString::number(details), "0", "560"});
        QTest::qWait(500);
        const QImage empty = grab(details, "last-snapshot-empty");

        const auto contractChecks = [this] {
            int count = 0;
            for (const QJsonObject &request : m_server.requestsTo(ReceiverPath))
                count += request.value("fields").toObject().value("contract_id").toString() == QLatin1String("c-8001");
            return count;
        };
        // The stand-in's log holds the checks of the tests before.
        const int checksBefore = contractChecks();
        QVERIFY(switchTracking(pid, window));
        const qulonglong message = ClientProcess::findWindow(paused, pid, 15000);
        QVERIFY(message);
        QTest::qWait(500);
        // The longer second text widens the window.
        const int firstWidth = ClientProcess::windowGeometry(message).width();
        QVERIFY(switchTracking(pid, window));
        QTRY_COMPARE_WITH_TIMEOUT(contractChecks(), checksBefore + 2, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowGeometry(message).width() > firstWidth + 100, 10000);
        QCOMPARE(ClientProcess::windowsTitled(paused, pid), 1);

        QVERIFY(switchTracking(pid, window));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("(\"event\", \"snapshot_sent\", \"C_NORMAL\""), 60000);
        // The request's lines in the white text field, the desktop's
        // thumbnail under "Desktop".
        const auto refreshed = [&] {
            const QImage image = grab(details, "last-snapshot");
            int white = 0, thumbnail = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const int gray = qGray(image.pixel(x, y));
                    white += y < 200 && gray == 255;
                    thumbnail += y > 230 && y < 340 && x < 200 && gray < 120;
                }
            return white > 5000 && thumbnail > 1000 && image != empty;
        };
        QTRY_VERIFY_WITH_TIMEOUT(refreshed(), 10000);
        QCOMPARE(ClientProcess::windowsTitled(lastSnapshot, pid), 1);
    }

    // The start-up update check, a request of its worker thread, meets the
    // stand-in's certificate that nothing here trusts, with the security
    // warnings on: the warning comes; "Proceed anyway" lets the check
    // finish, "Cancel" fails it.
    void updateCheckSecurityWarning_data()
    {
        QTest::addColumn<bool>("proceed");
        QTest::newRow("proceed") << true;
        QTest::newRow("cancel") << false;
    }
    void updateCheckSecurityWarning()
    {
        QFETCH(bool, proceed);
        const QString title = QStringLiteral("Security warning - Zirko Team");
        preset("Advanced/General/displaySecurityWarnings", true);
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qulonglong warning = ClientProcess::findWindow(title, client.pid(), 60000);
        QVERIFY2(warning, qPrintable(client.errorText()));
        const QString text = log();
        const int check = text.indexOf("CAutoUpdaterThread::connect : url = ");
        QVERIFY(check > 0 && text.indexOf("CMainWindow::handle_ssl_error") > check);
        QVERIFY(!text.contains("CAutoUpdaterThread::analizeResponse"));

        // Details has the focus; the two buttons follow.
        ClientProcess::sendKeys(warning, proceed ? QStringList{"Tab", "space"} : QStringList{"Tab", "Tab", "space"});
        QTRY_COMPARE(ClientProcess::windowsTitled(title, client.pid()), 0);
        if (proceed) {
            QTRY_VERIFY_WITH_TIMEOUT(log().contains("CAutoUpdaterThread::analizeResponse : result"), 20000);
            QVERIFY(!log().contains("CAutoUpdaterThread::slot_networkError"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(log().contains("CAutoUpdaterThread::slot_networkError"), 20000);
            QVERIFY(log().contains("SslHandshakeFailedError"));
            QVERIFY(!log().contains("CAutoUpdaterThread::analizeResponse"));
        }
    }

    // Behind tinyproxy demanding Basic credentials, the update check's
    // tunnel asks once: one credentials dialog. With "remember" ticked
    // there, the realm's next question (Help ▸ Check for updates) is
    // answered with the remembered credentials without a dialog; the log
    // shows the password masked only.
    void proxyCredentialsRemembered()
    {
        const QString title = QStringLiteral("Proxy requires username/password");
        const QString password = QStringLiteral("Pr0xy-pass");
        ProxyServer proxy(ProxyServer::Tinyproxy);
        proxy.setAccount(QStringLiteral("proxyuser"), password);
        QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
        preset("Advanced/Connection/useHttpsProxy", true);
        preset("Advanced/Connection/httpsProxyAddress", "127.0.0.1");
        preset("Advanced/Connection/httpsProxyPort", proxy.port());
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qint64 pid = client.pid();
        const qulonglong window = ClientProcess::findWindow("Zirko Team", pid, 60000);
        QVERIFY2(window, qPrintable(client.errorText()));
        const qulonglong dialog = ClientProcess::findWindow(title, pid, 60000);
        QVERIFY2(dialog, qPrintable(log().right(3000)));
        QTest::qWait(500);
        QCOMPARE(ClientProcess::windowsTitled(title, pid), 1);

        // User name, password, "remember" ticked, OK.
        ClientProcess::sendKeys(dialog, {});
        ClientProcess::xdotool({"type", "--delay", "20", "proxyuser"});
        ClientProcess::xdotool({"key", "Tab"});
        ClientProcess::xdotool({"type", "--delay", "20", password});
        ClientProcess::xdotool({"key", "Tab", "space", "Tab", "space"});
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CAutoUpdaterThread::analizeResponse : result"), 30000);
        QVERIFY(log().contains("CMainWindow::handleProxyAuthenticationRequired : at [2.2] new shadow"));

        // Help ▸ Check for updates, its third entry.
        QVERIFY(choose(pid, window, HelpMenu, QStringLiteral("Up Up Return")));
        QTRY_VERIFY_WITH_TIMEOUT(log().count("CAutoUpdaterThread::analizeResponse : result") == 2, 30000);
        const QString text = log();
        QVERIFY(text.contains("CMainWindow::handleProxyAuthenticationRequired : at [1] realm()== \"Tinyproxy\""));
        QCOMPARE(text.count("CMainWindow::handleProxyAuthenticationRequired : at [2] res="), 1);
        QCOMPARE(ClientProcess::windowsTitled(title, pid), 0);
        QVERIFY(!text.contains(password));
    }
};

QTEST_MAIN(MainWindowSessionTest)
#include "tst_mainwindowsession.moc"
