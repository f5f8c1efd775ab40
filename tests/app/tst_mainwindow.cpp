#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <QStyle>
#include <QStyleFactory>

#include "camera/cdevicemanager.h"
#include "camera/cminicamdialog3.h"
#include "core/atcommandevent.h"
#include "app/caboutdialog.h"
#include "app/cconfirmexitdialog.h"
#include "app/clastsnapshotdialog.h"
#include "app/cmainwindow.h"
#include "core/signedin.h"
#include "core/configv2.h"
#include "core/contractispausedevent.h"
#include "account/contratslistevent.h"
#include "network/cteam.h"
#include "account/cuserdata.h"
#include "core/exitrequestevent.h"
#include "network/lastsnapshotevent.h"
#include "core/signinevent.h"
#include "core/timetrackingevent.h"
#include "core/zirkoeventmanager.h"
#include "hotkeys/caction.h"
#include "notifications/cabstractreminder.h"
#include "notifications/cmemoreminder.h"
#include "notifications/csetreminderdialog.h"
#include "notifications/csuspendreminder.h"
#include "notifications/memoballoonreminder.h"
#include "notifications/suspendballoonreminder.h"
#include "screensnap/cscreensnapsettingspage.h"
#include "settings/csettingswidget.h"
#include "screensnap/cscreensnap.h"
#include "shorturl/clongurldialog.h"
#include "support/browserstub.h"
#include "support/fakevideodevices.h"
#include "support/ntppeers.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "teamroom/cteamroom.h"
#include "tracker/ccontractispauseddialog.h"
#include "tracker/ctimetracker.h"
#include "update/cautoupdaterthread.h"

namespace {

// The texts of a menu's entries, "-" for a separator, a submenu by its title.
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// A hotkey action's entry is found by its text without the hotkey (its data).
QAction *entry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text || action->data() == QVariant(text))
            return action;
    }
    return nullptr;
}

template<typename T>
QList<T *> topLevels()
{
    QList<T *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *typed = qobject_cast<T *>(widget))
            found << typed;
    }
    return found;
}

QList<QWidget *> visibleTopLevelsTitled(const QString &title)
{
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            found << widget;
    }
    return found;
}

void post(ZirkoEvent *event)
{
    ZirkoEventManager::instance()->sendEvent(event);
}

Contract contract(const QString &id, const QString &title)
{
    return Contract(QStringLiteral("name ") + id, title, id, QStringLiteral("team ") + id, id);
}

// Closes the next modal message box and keeps its title and text.
struct MessageBoxCatcher
{
    QString title;
    QString text;
    int seen = 0;
    void arm()
    {
        QTimer::singleShot(50, [this] { close(); });
    }
    void close()
    {
        QMessageBox *box = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && qobject_cast<QMessageBox *>(widget))
                box = static_cast<QMessageBox *>(widget);
        }
        if (!box) {
            arm();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        ++seen;
        box->accept();
    }
};

} // namespace

// The main window made as start-up makes it: its menus and their enabling,
// the program-wide events, the exit, the dialogs its actions open and the
// reminders it keeps.
class MainWindowTest : public QObject
{
    Q_OBJECT
    QScopedPointer<CMainWindow> m_window;

    QMenu *menuBarMenu(const QString &title) const
    {
        for (QAction *action : m_window->menuBar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
    QAction *memoAction() const { return m_window->timeTracker()->memoAction(); }
    QAction *trackingAction() const { return m_window->timeTracker()->timeTrackingAction(); }
    // As the team room signs in: the flag first, then the event.
    void signIn()
    {
        setSignedIn(true);
        post(new SignInEvent(true));
        QTRY_VERIFY(memoAction()->isEnabled());
    }
    // Every entry that needs a signed-in user, as the menus show them.
    QList<QAction *> signedInEntries() const
    {
        QList<QAction *> list{memoAction(), trackingAction(), m_window->contractMenu()->menuAction(),
                              entry(m_window->trayMenu(), QStringLiteral("Last snapshot")),
                              entry(m_window->trayMenu(), QStringLiteral("Short URL"))};
        list << m_window->teamRoom()->viewMenu()->actions();
        list.removeAll(m_window->teamRoom()->groupByTeamAction());
        list << entry(m_window->trayMenu(), QStringLiteral("Screensnap"))->menu()->actions();
        return list;
    }
    static void setReminderKinds(int memo, int suspend, bool setReminderOnStop)
    {
        TestSupport::storeSetting(QStringLiteral("TimeTracking/memoChangeReminderType"),
                                  QVariant::fromValue(CAbstractReminder::ReminderType(memo)));
        TestSupport::storeSetting(QStringLiteral("TimeTracking/timeTrackerIsOffReminderType"),
                                  QVariant::fromValue(CAbstractReminder::ReminderType(suspend)));
        TestSupport::storeSetting(QStringLiteral("TimeTracking/setReminderOnStop"), setReminderOnStop);
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        // The window's time tracker would ask the marketplace for the time.
        useSilentTimeServer();
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
        qRegisterMetaTypeStreamOperators<CAbstractReminder::ReminderType>("CAbstractReminder::ReminderType");
        qRegisterMetaTypeStreamOperators<Contract>("Contract");
    }
    void init()
    {
        TestSupport::storeSetting(QStringLiteral("General/confirmExit"), true);
        TestSupport::storeSetting(QStringLiteral("MainWindow/geometry"), QByteArray());
        // Reminders and the memo are for a signed-in user only.
        setSignedIn(true);
        m_window.reset(new CMainWindow);
    }
    void cleanup()
    {
        m_window.reset();
        CDeviceManager::setProbe(nullptr);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->parent())
                widget->deleteLater();
        }
        QTest::qWait(10);
    }

    void windowPointer()
    {
        QCOMPARE(CMainWindow::instance(), static_cast<QObject *>(m_window.data()));
        m_window.reset();
        QCOMPARE(CMainWindow::instance(), static_cast<QObject *>(nullptr));
    }

    void menus()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Zirko Team"));
        QStringList bar;
        for (const QAction *action : m_window->menuBar()->actions())
            bar << action->text();
        QCOMPARE(bar, (QStringList{"Status", "View", "Tools", "Help"}));
        // Hotkey actions show their hotkey; those without one end in a blank.
        QCOMPARE(entries(menuBarMenu("Status")), (QStringList{"Memo Ctrl+Alt+E", "Select contract",
                                                              "Start tracking time Ctrl+Alt+Page Up", "Sign In", "Close"}));
        QCOMPARE(entries(menuBarMenu("Tools")),
                 (QStringList{"Screensnap", "Minicam Ctrl+Alt+M", "Short URL Ctrl+Alt+U", "-", "Work diary", "Timelogs",
                              "Reports", "Message center", "Profile", "-", "Preferences "}));
        QCOMPARE(entries(menuBarMenu("Help")),
                 (QStringList{"Help", "Submit a support ticket", "Check for updates", "About Zirko Team"}));
        const QStringList view = entries(menuBarMenu("View"));
        QCOMPARE(view.mid(view.size() - 2), (QStringList{"Meter ", "Last snapshot Ctrl+Alt+L"}));
        QCOMPARE(entries(m_window->trayMenu()),
                 (QStringList{"Team Room Ctrl+Alt+T", "Chat", "-", "Memo Ctrl+Alt+E", "Start tracking time Ctrl+Alt+Page Up",
                              "Select contract", "Meter ", "Last snapshot Ctrl+Alt+L", "-", "Screensnap",
                              "Minicam Ctrl+Alt+M", "Short URL Ctrl+Alt+U", "-", "Sign In", "Exit"}));
        QCOMPARE(entries(entry(menuBarMenu("Tools"), "Screensnap")->menu()),
                 (QStringList{"Snap the whole screen ", "Snap the active window Ctrl+Alt+A",
                              "Snap the display under mouse Ctrl+Alt+S", "Delay 0 sec...", "Recent Screensnaps...",
                              "Browse..."}));
        // One contract menu and one screensnap menu, shown in two places.
        QCOMPARE(entry(m_window->trayMenu(), "Select contract")->menu(), m_window->contractMenu());
        QCOMPARE(entry(menuBarMenu("Status"), "Select contract")->menu(), m_window->contractMenu());
        QCOMPARE(entry(m_window->trayMenu(), "Screensnap")->menu(), entry(menuBarMenu("Tools"), "Screensnap")->menu());
        // The team room's own menu got the tracker's actions.
        const QStringList own = entries(m_window->teamRoom()->teamRoomMenu());
        QCOMPARE(own, (QStringList{"Start tracking time Ctrl+Alt+Page Up", "Chat status", "Select team",
                                   "Memo Ctrl+Alt+E", "-", "Sign In"}));
    }

    void trackingEntrySwapsInPlace()
    {
        QAction *old = trackingAction();
        QAction replacement(QStringLiteral("Stop tracking time"));
        const int statusAt = menuBarMenu("Status")->actions().indexOf(old);
        const int trayAt = m_window->trayMenu()->actions().indexOf(old);
        m_window->updateTTAction(old, &replacement);
        QCOMPARE(menuBarMenu("Status")->actions().indexOf(&replacement), statusAt);
        QCOMPARE(m_window->trayMenu()->actions().indexOf(&replacement), trayAt);
        QVERIFY(!menuBarMenu("Status")->actions().contains(old));
        QVERIFY(!m_window->trayMenu()->actions().contains(old));
    }

    void enablingFollowsSignInAndOut()
    {
        for (QAction *action : signedInEntries())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        // Always available.
        for (const char *text : {"Team Room", "Sign In", "Exit", "Minicam"})
            QVERIFY2(entry(m_window->trayMenu(), text)->isEnabled(), text);
        for (const char *text : {"Work diary", "Preferences"})
            QVERIFY2(entry(menuBarMenu("Tools"), text)->isEnabled(), text);

        signIn();
        for (QAction *action : signedInEntries()) {
            if (action != m_window->contractMenu()->menuAction())
                QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        }
        // Not offered yet: stays off with the rest of the View menu on.
        QAction *group = entry(m_window->teamRoom()->viewMenu(), QStringLiteral("Group users by team"));
        QVERIFY(group);
        QCOMPARE(group, m_window->teamRoom()->groupByTeamAction());
        QVERIFY(!group->isEnabled());
        // No contract yet.
        QVERIFY(!m_window->contractMenu()->isEnabled());
        // No chat client connected: the chat menus stay off.
        QVERIFY(!entry(m_window->trayMenu(), "Chat")->menu()->isEnabled());

        const QList<Contract> contracts{contract("c1", "Design"), contract("c2", "R&D")};
        post(new ContratsListEvent(contracts));
        QTRY_COMPARE(entries(m_window->contractMenu()), (QStringList{"Design", "R&&D"}));
        QVERIFY(m_window->contractMenu()->isEnabled());

        // Choosing an entry: the tile takes it and the choice is stored.
        entry(m_window->contractMenu(), "R&&D")->trigger();
        QTRY_COMPARE(CUserData::currentContract().contractId(), QStringLiteral("c2"));
        QVERIFY(entry(m_window->contractMenu(), "R&&D")->isChecked());
        entry(m_window->contractMenu(), "Design")->trigger();
        QTRY_COMPARE(CUserData::currentContract().contractId(), QStringLiteral("c1"));

        post(new ExitRequestEvent(1));
        QTRY_VERIFY(m_window->contractMenu()->actions().isEmpty());
        QVERIFY(!m_window->contractMenu()->isEnabled());
        for (QAction *action : signedInEntries())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        QCOMPARE(m_window->teamRoom()->signInOutAction()->text(), QStringLiteral("Sign In"));
    }

    void automationWords_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("memoOpens");
        QTest::newRow("activate owntile memo") << QStringList{"activate", "owntile", "memo"} << true;
        QTest::newRow("words after the third") << QStringList{"activate", "owntile", "memo", "now"} << true;
        QTest::newRow("two words") << QStringList{"activate", "owntile"} << false;
        QTest::newRow("capital first letter") << QStringList{"Activate", "owntile", "memo"} << false;
        QTest::newRow("other tile") << QStringList{"activate", "tile", "memo"} << false;
    }
    void automationWords()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, memoOpens);
        signIn();
        post(new ATcommandEvent(words));
        post(new ATcommandEvent({QStringLiteral("ping"), QStringLiteral("nobody")}));
        QTest::qWait(300);
        QCOMPARE(visibleTopLevelsTitled(QStringLiteral("Memo - Zirko Team")).size(), memoOpens ? 1 : 0);
        QVERIFY(m_window->trayManager());
    }

    void contractIsPausedTwice()
    {
        post(new ContractIsPausedEvent(QStringLiteral("first")));
        post(new ContractIsPausedEvent(QStringLiteral("second")));
        QTRY_COMPARE(topLevels<CContractIsPausedDialog>().size(), 1);
        QTRY_COMPARE(topLevels<CContractIsPausedDialog>().first()->infoText(), QStringLiteral("second"));
    }

    void lastSnapshotDialog()
    {
        signIn();
        // Before any snapshot: shown without a request.
        entry(m_window->trayMenu(), "Last snapshot")->trigger();
        QCOMPARE(m_window->findChildren<CLastSnapshotDialog *>().size(), 1);
        auto *text = m_window->findChildren<CLastSnapshotDialog *>().first()->findChild<QTextEdit *>("textView");
        QCOMPARE(text->toPlainText(), QStringLiteral("No last snapshot"));

        CNetworkRequest request(QUrl(QStringLiteral("https://www.example.com/zirko/snapshot")), 1);
        request.setRequestId(QStringLiteral("login"));
        request.setParameter(QStringLiteral("status"), QStringLiteral("C_LOGIN"));
        request.setParameter(QStringLiteral("user"), QStringLiteral("tester"));
        post(new LastSnapshotEvent(request, QStringLiteral("Ok")));
        QTRY_VERIFY(text->toPlainText() != QLatin1String("No last snapshot"));
        entry(m_window->trayMenu(), "Last snapshot")->trigger();
        QCOMPARE(m_window->findChildren<CLastSnapshotDialog *>().size(), 1);
    }

    void aboutOpensOne()
    {
        QAction *about = entry(menuBarMenu("Help"), "About Zirko Team");
        about->trigger();
        about->trigger();
        QCOMPARE(m_window->findChildren<CAboutDialog *>().size(), 1);
        QVERIFY(m_window->findChildren<CAboutDialog *>().first()->isVisible());
    }

    void workDiaryOpensTheUsersPage()
    {
        TestSupport::storeSetting(QStringLiteral("UserSettings/userId_received"), QStringLiteral("alice"));
        CUserData::setCurrentCompany(CTeam(QStringLiteral("team c7"), QStringLiteral("Acme")));
        BrowserStub::clear();
        entry(menuBarMenu("Tools"), "Work diary")->trigger();
        QVERIFY(BrowserStub::waitForCalls(1));
        QVERIFY2(BrowserStub::calls().first().contains(QLatin1String("/workdiary/team%20c7/alice")),
                 qPrintable(BrowserStub::calls().first()));
    }

    void shortUrl_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("message");
        QTest::newRow("no URL") << "hello world" << "Clipboard does not contain a URL address,\nTo use Zirko ShortURL you "
                                                    "must first\ncopy a URL to the clipboard";
        QTest::newRow("long URL") << "  https://www.example.com/a  " << QString();
        QTest::newRow("already short") << "https://zrk.example.com/x1" << "The item on the clipboard is already a Short URL";
    }
    void shortUrl()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, message);
        signIn();
        QApplication::clipboard()->setText(clipboard, QClipboard::Clipboard);
        QTRY_COMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), clipboard);
        MessageBoxCatcher catcher;
        catcher.arm();
        entry(m_window->trayMenu(), "Short URL")->trigger();
        if (message.isEmpty()) {
            QCOMPARE(m_window->findChildren<CLongUrlDialog *>().size(), 1);
            QCOMPARE(m_window->findChildren<CLongUrlDialog *>().first()->url(), clipboard.trimmed());
            QCOMPARE(catcher.seen, 0);
            return;
        }
        QCOMPARE(catcher.seen, 1);
        QCOMPARE(catcher.title, QStringLiteral("Zirko ShortURL"));
        QCOMPARE(catcher.text, message);
        QVERIFY(m_window->findChildren<CLongUrlDialog *>().isEmpty());
    }

    void minicamFollowsTheDeviceList()
    {
        QMenu *tools = menuBarMenu("Tools");
        FakeVideoDevices nodes;
        tools->popup(QPoint(10, 10));
        QTRY_VERIFY(tools->isVisible());
        tools->hide();
        QVERIFY(!m_window->minicamAction()->isEnabled());
        // Drawn disabled in both menus (one entry object).
        QVERIFY(!entry(tools, "Minicam")->isEnabled());
        QVERIFY(!entry(m_window->trayMenu(), "Minicam")->isEnabled());
        entry(tools, "Minicam")->trigger();
        QTest::qWait(50);
        QVERIFY(m_window->findChildren<CMinicamDialog3 *>().isEmpty());

        nodes.addCamera(0, "USB Camera");
        m_window->trayMenu()->popup(QPoint(10, 10));
        QTRY_VERIFY(m_window->trayMenu()->isVisible());
        m_window->trayMenu()->hide();
        QVERIFY(m_window->minicamAction()->isEnabled());
        QVERIFY(entry(tools, "Minicam")->isEnabled());
    }

    void reminders_data()
    {
        QTest::addColumn<int>("memoKind");
        QTest::addColumn<int>("suspendKind");
        QTest::addColumn<QString>("memoClass");
        QTest::addColumn<QString>("suspendClass");
        QTest::newRow("dialogs") << 0 << 0 << "CMemoReminder" << "CSuspendReminder";
        QTest::newRow("balloons") << 1 << 1 << "MemoBalloonReminder" << "SuspendBalloonReminder";
        QTest::newRow("none") << 2 << 2 << QString() << QString();
    }
    void reminders()
    {
        QFETCH(int, memoKind);
        QFETCH(int, suspendKind);
        QFETCH(QString, memoClass);
        QFETCH(QString, suspendClass);
        setReminderKinds(memoKind, suspendKind, false);
        auto live = [this](const char *className) {
            int count = 0;
            for (QObject *child : m_window->children())
                count += child->inherits(className) && child->metaObject()->className() != QByteArray();
            return count;
        };
        auto count = [&](const QString &name) {
            return name.isEmpty() ? live("AbstractMemoReminder") + live("AbstractSuspendReminder")
                                  : live(qPrintable(name));
        };

        post(new TimeTrackingEvent(0));
        QTRY_COMPARE(live("AbstractSuspendReminder"), suspendClass.isEmpty() ? 0 : 1);
        if (!suspendClass.isEmpty())
            QCOMPARE(count(suspendClass), 1);
        QCOMPARE(live("AbstractMemoReminder"), 0);

        post(new TimeTrackingEvent(1));
        QTRY_COMPARE(live("AbstractMemoReminder"), memoClass.isEmpty() ? 0 : 1);
        if (!memoClass.isEmpty())
            QCOMPARE(count(memoClass), 1);
        QTRY_COMPARE(live("AbstractSuspendReminder"), 0);

        // Stopping leaves the memo reminder and makes a fresh suspend one.
        post(new TimeTrackingEvent(0));
        QTRY_COMPARE(live("AbstractSuspendReminder"), suspendClass.isEmpty() ? 0 : 1);
        QCOMPARE(live("AbstractMemoReminder"), memoClass.isEmpty() ? 0 : 1);
        QVERIFY(m_window->findChildren<CSetReminderDialog *>().isEmpty());

        // A sign-out drops the suspend reminder.
        post(new ExitRequestEvent(1));
        QTRY_COMPARE(live("AbstractSuspendReminder"), 0);
    }

    void setReminderDialogOnStop()
    {
        setReminderKinds(0, 0, true);
        post(new TimeTrackingEvent(0));
        post(new TimeTrackingEvent(0));
        QTRY_COMPARE(m_window->findChildren<CSetReminderDialog *>().size(), 1);
        QVERIFY(m_window->findChildren<CSetReminderDialog *>().first()->isVisible());
        post(new TimeTrackingEvent(1));
        QTRY_VERIFY(m_window->findChildren<CSetReminderDialog *>().isEmpty());
    }

    void preferencesMakeTheMissingReminder()
    {
        setReminderKinds(0, 1, false);
        m_window->readRemindersSettings();
        int suspend = 0;
        for (QObject *child : m_window->children())
            suspend += qobject_cast<SuspendBalloonReminder *>(child) != nullptr;
        QCOMPARE(suspend, 1);
    }

    void geometry()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.data(), 30000));
        QCOMPARE(m_window->size(), QSize(350, 480));
        // Centred; a window manager's frame may shift the client part a little.
        const QPoint offset = m_window->geometry().center() - m_window->screen()->geometry().center();
        QVERIFY2(qAbs(offset.x()) <= 12 && qAbs(offset.y()) <= 30,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        m_window->move(40, 50);
        QTRY_COMPARE(m_window->pos(), QPoint(40, 50));
        const QRect before = m_window->geometry();
        m_window->hide();
        m_window->show();
        QTRY_COMPARE(m_window->geometry(), before);
    }

    void style_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored default") << QString() << "plastique";
        QTest::newRow("other letter case") << "Fusion" << "fusion";
        QTest::newRow("unknown keeps the style") << "nosuch" << QString();
    }
    void style()
    {
        QFETCH(QString, requested);
        QFETCH(QString, expected);
        if (!QStyleFactory::keys().contains(QStringLiteral("Plastique"), Qt::CaseInsensitive))
            QSKIP("the plastique style (qt5-style-plugins) is not installed");
        QApplication::setStyle(QStringLiteral("windows"));
        TraceCapture trace;
        CMainWindow::setupApplicationStyle(requested);
        QCOMPARE(QApplication::style()->objectName(), expected.isEmpty() ? QStringLiteral("windows") : expected);
        if (!expected.isEmpty())
            QVERIFY(trace.contains(QStringLiteral(" : setup style ")));
        else
            QVERIFY(trace.contains(QStringLiteral("is not available")));
    }

    // Last: once the application was told to quit, every nested event loop
    // (a modal message box) returns at once.
    void exitAsksOnce()
    {
        m_window->exit();
        m_window->exit();
        QCOMPARE(m_window->findChildren<CConfirmExitDialog *>().size(), 1);
        CConfirmExitDialog *dialog = m_window->findChildren<CConfirmExitDialog *>().first();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Confirm exit - Zirko Team"));
        dialog->reject();
        QTRY_VERIFY(m_window->findChildren<CConfirmExitDialog *>().isEmpty());
        QVERIFY(m_window->trayManager());

        m_window->exit();
        m_window->findChildren<CConfirmExitDialog *>().first()->accept();
        QVERIFY(!m_window->trayManager());
    }

    void exitWithoutQuestion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("confirmExit false") << "exit()";
        QTest::newRow("quit()") << "quit()";
        QTest::newRow("automation exit") << "exit words";
        QTest::newRow("exit request 0") << "request 0";
        QTest::newRow("exit request 2") << "request 2";
    }
    void exitWithoutQuestion()
    {
        QFETCH(QString, how);
        if (how == QLatin1String("exit()")) {
            TestSupport::storeSetting(QStringLiteral("General/confirmExit"), false);
            m_window->readPreferences();
            m_window->exit();
        } else if (how == QLatin1String("quit()")) {
            m_window->quit();
        } else if (how == QLatin1String("exit words")) {
            post(new ATcommandEvent({QStringLiteral("exit")}));
        } else {
            post(new ExitRequestEvent(how.rightRef(1).toInt()));
        }
        QTRY_VERIFY(!m_window->trayManager());
        QVERIFY(m_window->findChildren<CConfirmExitDialog *>().isEmpty());
    }

    void preferencesKeptAndReread()
    {
        QAction *preferences = entry(menuBarMenu("Tools"), "Preferences");
        preferences->trigger();
        preferences->trigger();
        QCOMPARE(m_window->findChildren<CSettingsWidget *>().size(), 1);
        QPointer<CSettingsWidget> dialog = m_window->findChildren<CSettingsWidget *>().first();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Zirko Team - Preferences"));

        // A page asked for by name, as the screensnap controller does.
        emit m_window->findChild<CScreensnap *>()->showPreferencesrequest(QStringLiteral("Screensnap"));
        auto *stack = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QVERIFY(qobject_cast<CScreensnapSettingsPage *>(stack->currentWidget()));

        // Closed, it goes; the next request makes a new one.
        dialog->close();
        QTRY_VERIFY(!dialog);
        preferences->trigger();
        QCOMPARE(m_window->findChildren<CSettingsWidget *>().size(), 1);
        dialog = m_window->findChildren<CSettingsWidget *>().first();

        // Saved preferences are read again: here, the exit question.
        TestSupport::storeSetting(QStringLiteral("General/confirmExit"), false);
        emit dialog->settingsChanged();
        m_window->exit();
        QVERIFY(!m_window->trayManager());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
