// The conversations managers on their own: routing of messages, states and
// presences to the right conversation, the records' life, the cascade of
// the standard manager and the tab window of the tabs manager.
#include <QtTest>

#include <QAccessible>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QWindow>

#include "account/cuserdata.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "notifications/cchatnotification.h"
#include "notifications/cusernotificator.h"
#include "rosterfixture.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "shownlines.h"
#include "teamroom/cconversationwidget.h"
#include "teamroom/cmessageview.h"
#include "teamroom/crostermodel.h"
#include "teamroom/cstandardconversationsmanager.h"
#include "teamroom/ctabsconversationsmanager.h"
#include "teamroom/ctabwidget.h"
#include "teamroom/history/jidhistorypath.h"

namespace {
CXmppMessage message(const QString &from, const QString &to, const QString &body)
{
    return CXmppMessage(CXmppJid(to), CXmppJid(from), body);
}

QString shown(CAbstractConversationsManager &manager, const QString &userId)
{
    CConversationWidget *widget = manager.conversationWidget(userId);
    return widget ? shownLines(widget->findChild<CMessageView *>(QStringLiteral("messageView"))) : QString();
}

// Every file under the settings folder's parent: what the history may touch.
QStringList filesAround()
{
    QStringList files;
    QDirIterator it(QDir(CZirko::location(CZirko::ChatHistoryLocation)).absoluteFilePath(QStringLiteral("../..")),
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Drops the chat pop-up, so the next message shows whether it raises one.
bool popupRaised()
{
    return CUserNotificator::instance()->notification() != nullptr;
}
void dropPopup()
{
    delete CUserNotificator::instance()->notification();
    QCoreApplication::processEvents();
}
} // namespace

// Gives every new conversation one size before it is placed.
class SizedManager : public CStandardConversationsManager
{
public:
    explicit SizedManager(const QSize &size)
        : m_size(size)
    {
    }

protected:
    void widgetAdded(CConversationWidget *widget, bool activate) override
    {
        widget->resize(m_size);
        CStandardConversationsManager::widgetAdded(widget, activate);
    }

private:
    QSize m_size;
};

// Counts the activations a window receives.
class ActivationCounter : public QObject
{
public:
    explicit ActivationCounter(QWidget *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++count;
        return false;
    }
};

class ConversationsManagersTest : public QObject
{
    Q_OBJECT

    RosterFixture *m_roster = nullptr;
    QStandardItem *m_team = nullptr;
    QWidget *m_view = nullptr;

    QModelIndex member(const QString &userId) const { return m_roster->member(userId); }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        TestSupport::storeSetting(QStringLiteral("Jabber/domain"), QStringLiteral("localhost"));
        TestSupport::storeSetting(QStringLiteral("Conversations/loadHistory"), false);
        CUserData::setUserIdReceived(QStringLiteral("alice"));
        CUserData::setUserName(QStringLiteral("Alice Adams"));
        CZirko::createLocations();
        m_roster = new RosterFixture(this);
        QStandardItem *team = m_team = m_roster->addTeam(QStringLiteral("Design team (acme)"));
        team->setData(QStringLiteral("acme"), CRosterModel::TeamIdRole);
        for (const QString &id : {"m1", "m2", "m3", "m4", "m5"})
            m_roster->addMember(team, QStringLiteral("Member ") + id, id);
        m_roster->setQuietly(QStringLiteral("m2"), CRosterModel::TeamIdRole, QString());
        for (const QString &id : {"../evil", "a/b", ".."})
            m_roster->addMember(team, QStringLiteral("Odd ") + id, id);
        m_view = new QWidget;
    }
    void cleanupTestCase() { delete m_view; }
    void cleanup() { dropPopup(); }

    // A message finds the conversation of its partner: the sender, or for
    // the user's own copy from another place the recipient (whole address).
    void messageRouting_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("popup");
        QTest::newRow("member") << "m1@localhost/desk" << "alice@localhost/x" << "m1" << true;
        QTest::newRow("own copy") << "alice@localhost/phone" << "m1@localhost" << "m1" << false;
        QTest::newRow("own copy, other case") << "Alice@LOCALHOST/phone" << "m1@localhost" << "m1" << false;
        // Same node on another server: a partner named alice, not the user.
        QTest::newRow("namesake elsewhere") << "alice@elsewhere/x" << "m1@localhost" << "" << false;
    }
    void messageRouting()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, partner);
        QFETCH(bool, popup);
        CStandardConversationsManager manager;
        manager.startConversation(member("m1"), m_view, false);
        TraceCapture trace([](const QString &line) { return line.contains("is invalid"); });
        const QString body = QStringLiteral("text of ") + QTest::currentDataTag();
        manager.setMessage(QStringLiteral("Someone"), message(from, to, body));
        QCOMPARE(shown(manager, "m1").contains(body), partner == "m1");
        QCOMPARE(popupRaised(), popup);
        if (partner.isEmpty())
            QVERIFY2(trace.contains("conversation for alice is invalid"), qPrintable(trace.lines().join('\n')));
        else
            QVERIFY(trace.lines().isEmpty());
        manager.clear();
    }

    // A member without a company id talks like any other: shown, stored,
    // states and presences reach the conversation; one line tells of it.
    void emptyCompanyId()
    {
        TraceCapture trace([](const QString &line) { return line.contains("CAbstractConversationsManager"); });
        CStandardConversationsManager manager;
        manager.startConversation(member("m2"), m_view, false);
        QCOMPARE(trace.matching("company id of m2 is empty").size(), 1);
        manager.setMessage(QStringLiteral("Member m2"), message("m2@localhost/desk", "alice@localhost", "no company"));
        QVERIFY(shown(manager, "m2").contains("no company"));
        QVERIFY(popupRaised());
        const QStringList files = QDir(jidHistoryPath("m2@localhost")).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        manager.setChatState(QStringLiteral("Member m2"),
                             CXmppChatState(CXmppJid("m2@localhost/desk"), CXmppJid(), CXmppChatState::Composing));
        QVERIFY(manager.conversationWidget("m2")->findChild<QLabel *>("chatStateLabel")->text().contains("typing"));
        CXmppPresence online(CXmppPresence::Available);
        online.setFrom(CXmppJid("m2@localhost/laptop"));
        manager.setPresence(online);
        QVERIFY(manager.conversationWidget("m2")->resources().contains("laptop"));
        QCOMPARE(trace.matching("company id").size(), 1);
        QVERIFY(trace.matching("is invalid").isEmpty());
    }

    // An inactive conversation asks for attention once for a run of
    // messages, and again for the first message after it was activated.
    // Other tests' windows on the shared display can hand the focus to the
    // conversation and take it back between two messages; each such
    // activation allows one more request. Only this conversation's requests
    // count: a window of the test before, not yet deleted, may ask for its
    // own once it shows.
    void attentionAskedOnce()
    {
        TraceCapture trace([](const QString &line) { return line.contains(": at [1] alert \"Member m5\""); });
        CStandardConversationsManager manager;
        manager.startConversation(member("m5"), m_view, false);
        CConversationWidget *widget = manager.conversationWidget("m5");
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        ActivationCounter activations(widget->window());
        const auto send = [&](const QString &body) {
            manager.setMessage(QStringLiteral("Member m5"), message("m5@localhost/desk", "alice@localhost", body));
        };
        // Not the active window: the window manager may still give it the
        // focus when the last case's window goes, late on a loaded machine.
        QApplication::setActiveWindow(nullptr);
        for (int i = 0; i < 3; ++i)
            send(QStringLiteral("burst %1").arg(i));
        QVERIFY(trace.lines().size() >= 1);
        QVERIFY2(trace.lines().size() <= 1 + activations.count, qPrintable(trace.lines().join('\n')));
        QApplication::setActiveWindow(widget);
        QApplication::setActiveWindow(nullptr);
        const int before = trace.lines().size();
        activations.count = 0;
        send(QStringLiteral("after a look"));
        send(QStringLiteral("and more"));
        QVERIFY(trace.lines().size() >= before + 1);
        QVERIFY2(trace.lines().size() <= before + 1 + activations.count, qPrintable(trace.lines().join('\n')));
        QVERIFY(shown(manager, "m5").contains("and more"));
        manager.clear();
    }

    // A user id that is no folder name: the conversation goes on without
    // history and one line says so. Whatever the id, nothing is written
    // outside the history folder.
    void userIdUnfitForHistory_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("history");
        QTest::newRow("parent") << "../evil" << false;
        QTest::newRow("separator") << "a/b" << false;
        // "..@localhost" is a plain folder name inside the history folder.
        QTest::newRow("dot dot") << ".." << true;
    }
    void userIdUnfitForHistory()
    {
        QFETCH(QString, userId);
        QFETCH(bool, history);
        const QStringList before = filesAround();
        TraceCapture trace([](const QString &line) { return line.contains("keeps no history"); });
        CStandardConversationsManager manager;
        manager.startConversation(member(userId), m_view, false);
        QCOMPARE(trace.lines().size(), history ? 0 : 1);
        // The roster view maps the sender's address to this row.
        manager.setMessage(QStringLiteral("Odd"), message(userId + "@localhost/desk", "alice@localhost", "odd one"));
        QVERIFY(shown(manager, userId).contains("odd one"));
        const QString root = QDir(CZirko::location(CZirko::ChatHistoryLocation)).canonicalPath() + '/';
        QStringList added;
        for (const QString &file : filesAround()) {
            if (!before.contains(file))
                added << QFileInfo(file).canonicalFilePath();
        }
        QCOMPARE(added.size(), history ? 2 : 0); // the partner's folder and the conversation's file
        for (const QString &file : added)
            QVERIFY2(file.startsWith(root), qPrintable(file));
        manager.clear();
    }

    // Records live from the start to the close; the last close and clear()
    // announce empty(); a widget gone by other means leaves an invalid
    // record that only logs.
    void recordLifecycle()
    {
        CStandardConversationsManager manager;
        QSignalSpy empty(&manager, &CAbstractConversationsManager::empty);
        manager.clear();
        QCOMPARE(empty.count(), 1);

        TraceCapture trace([](const QString &line) { return line.contains("CAbstractConversationsManager"); });
        manager.startConversation(QModelIndex(), m_view, false);
        QVERIFY(trace.contains("user id is empty"));
        QCOMPARE(manager.conversationsCount(), 0);

        manager.startConversation(member("m1"), m_view, false);
        manager.startConversation(member("m3"), m_view, false);
        manager.startConversation(member("m1"), m_view, true);
        QCOMPARE(manager.userIds(), (QStringList{"m1", "m3"}));
        QVERIFY(manager.hasConversation(member("m3")));
        CConversationWidget *m1 = manager.conversationWidget("m1");
        QCOMPARE(m1->windowTitle(), QStringLiteral("Member m1"));
        QCOMPARE(m1->parentWidget(), m_view);
        QVERIFY(m1->isWindow());

        // Gone without a close: the record stays, invalid.
        delete manager.conversationWidget("m3");
        QVERIFY(manager.hasConversation(member("m3")));
        manager.setMessage(QStringLiteral("Member m3"), message("m3@localhost/x", "alice@localhost", "lost"));
        QVERIFY(trace.contains("conversation for m3 is invalid"));

        // A close removes the record and deletes the widget later.
        QPointer<CConversationWidget> closed = m1;
        QSignalSpy gone(&manager, &CAbstractConversationsManager::chatStateSendRequest);
        m1->close();
        QVERIFY(!manager.hasConversation(member("m1")));
        QCOMPARE(gone.count(), 0); // nothing said in it: no "gone"
        QTRY_VERIFY(!closed);
        QCOMPARE(empty.count(), 1); // m3's record is still there

        manager.startConversation(member("m4"), m_view, false);
        manager.setMessage(QStringLiteral("Member m4"), message("m4@localhost/x", "alice@localhost", "hi"));
        QPointer<CConversationWidget> m4 = manager.conversationWidget("m4");
        QSignalSpy states(&manager, &CAbstractConversationsManager::chatStateSendRequest);
        manager.clear();
        QVERIFY(!m4);
        QCOMPARE(states.count(), 0); // deleted, not closed
        QCOMPARE(empty.count(), 2);
        QCOMPARE(manager.conversationsCount(), 0);
    }

    // Opened by the user: cascaded from the available area's corner, 20
    // right and 30 down; opened by a message: centred, and the cascade goes
    // on where it was. A window past the bottom or the right edge is still
    // put there; the next one starts again at the top or the left.
    void cascade_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QPoint>>("expected");
        // A size of 0 or less is that much less than the available area.
        QTest::newRow("small") << QSize(300, 200) << QList<QPoint>{{0, 0}, {20, 30}, {40, 60}, {60, 90}};
        QTest::newRow("tall") << QSize(300, -50) << QList<QPoint>{{0, 0}, {20, 30}, {40, 60}, {60, 0}};
        QTest::newRow("wide") << QSize(-30, 200) << QList<QPoint>{{0, 0}, {20, 30}, {40, 60}, {0, 90}};
    }
    void cascade()
    {
        QFETCH(QSize, size);
        QFETCH(QList<QPoint>, expected);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (size.width() <= 0)
            size.rwidth() += area.width();
        if (size.height() <= 0)
            size.rheight() += area.height();
        QCursor::setPos(area.center());
        SizedManager manager(size);
        QList<QPoint> positions;
        const QStringList ids{"m1", "m3", "m4", "m5"};
        for (int i = 0; i < ids.size(); ++i) {
            if (i == 2) {
                // A message opens m2 in between: centred, not cascaded.
                manager.startConversation(member("m2"), m_view, false);
                CConversationWidget *centred = manager.conversationWidget("m2");
                QVERIFY(centred->testAttribute(Qt::WA_ShowWithoutActivating));
                QVERIFY(qAbs(centred->frameGeometry().center().x() - area.center().x()) < 8);
            }
            manager.startConversation(member(ids.at(i)), m_view, true);
            positions << manager.conversationWidget(ids.at(i))->pos() - area.topLeft();
        }
        QCOMPARE(positions, expected);
        manager.clear();
    }

    // Two conversations share one tab window, each tab with its Options
    // menu; closing tabs down to one gives that one its window back; a
    // third conversation later makes a new tab window.
    void tabs()
    {
        TestSupport::storeSetting(QStringLiteral("Conversations/conversationView"), QStringLiteral("tabs"));
        CTabsConversationsManager manager(m_view);
        manager.startConversation(member("m1"), m_view, true);
        CConversationWidget *m1 = manager.conversationWidget("m1");
        QVERIFY(!manager.tabWidget());
        QVERIFY(m1->isWindow());
        QVERIFY(m1->findChild<QMenuBar *>()->isVisibleTo(m1));

        manager.startConversation(member("m3"), m_view, false);
        QPointer<CTabWidget> tabs = manager.tabWidget();
        QVERIFY(tabs);
        QVERIFY(tabs->isWindow() && tabs->isVisible());
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->widget(0), m1);
        QVERIFY(!m1->isWindow());
        QCOMPARE(tabs->tabText(1), QStringLiteral("Member m3"));
        QCOMPARE(tabs->tabBar()->tabTextColor(1), QColor(Qt::blue));
        QCOMPARE(tabs->tabContextMenu(1), manager.conversationWidget("m3")->menu());
        QVERIFY(!m1->findChild<QMenuBar *>()->isVisibleTo(m1));

        // A message to a tab always raises a pop-up: a page is no window.
        manager.setMessage(QStringLiteral("Member m1"), message("m1@localhost/x", "alice@localhost", "in a tab"));
        QVERIFY(popupRaised());
        QVERIFY(shown(manager, "m1").contains("in a tab"));

        // The tab's close button: m3 goes, m1 is a window again.
        tabs->setCurrentIndex(1);
        QCOMPARE(tabs->windowTitle(), QStringLiteral("Member m3"));
        manager.handleTabCloseRequest(1);
        QVERIFY(!manager.hasConversation(member("m3")));
        QVERIFY(m1->isWindow() && m1->isVisible());
        QCOMPARE(m1->parentWidget(), m_view);
        QVERIFY(m1->findChild<QMenuBar *>()->isVisibleTo(m1));
        QTRY_VERIFY(!tabs);
        QVERIFY(!manager.tabWidget());

        manager.startConversation(member("m4"), m_view, true);
        QVERIFY(manager.tabWidget());
        QCOMPARE(manager.tabWidget()->count(), 2);
        QCOMPARE(manager.tabWidget()->currentIndex(), 1);

        // Closed by its own Close action: its record and tab go, no return
        // to a window of its own although one tab is left.
        QSignalSpy empty(&manager, &CAbstractConversationsManager::empty);
        manager.conversationWidget("m4")->close();
        QTRY_COMPARE(manager.tabWidget()->count(), 1);
        QVERIFY(!m1->isWindow());
        QCOMPARE(manager.conversationsCount(), 1);

        // Closing the tab window ends every conversation.
        QPointer<CConversationWidget> last = m1;
        manager.tabWidget()->close();
        QVERIFY(!last);
        QCOMPARE(empty.count(), 1);
        QCOMPARE(manager.conversationsCount(), 0);
    }

    // Members' names are shown as they are in tabs and window titles: no
    // '&' taken for a mnemonic, no "[*]" for a changed document.
    void namesShownAsText()
    {
        const QStringList names{QStringLiteral("<b>A&amp;B</b>"), QStringLiteral("Tom & Jerry &&"),
                                QStringLiteral("a[*]b [*][*]")};
        QStringList ids;
        for (int n = 0; n < names.size(); ++n) {
            ids << QStringLiteral("named%1").arg(n);
            if (!member(ids.last()).isValid())
                m_roster->addMember(m_team, names.at(n), ids.last());
        }
        CTabsConversationsManager tabbed(m_view);
        for (const QString &id : ids)
            tabbed.startConversation(member(id), m_view, true);
        CTabWidget *tabs = tabbed.tabWidget();
        QVERIFY(QTest::qWaitForWindowExposed(tabs));
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
        QVERIFY(bar);
        for (int n = 0; n < names.size(); ++n) {
            QCOMPARE(bar->child(n)->text(QAccessible::Name), names.at(n));
            tabs->setCurrentIndex(n);
            QCOMPARE(tabs->windowHandle()->title(), names.at(n));
        }
        tabbed.clear();

        CStandardConversationsManager windows;
        for (int n = 0; n < names.size(); ++n) {
            windows.startConversation(member(ids.at(n)), m_view, true);
            CConversationWidget *widget = windows.conversationWidget(ids.at(n));
            QVERIFY(QTest::qWaitForWindowExposed(widget));
            QCOMPARE(widget->windowHandle()->title(), names.at(n));
        }
        windows.clear();
    }

    // A right press on a tab runs that tab's menu; on a tab without one, or
    // outside every tab, the tab bar has it as usual.
    void tabContextMenu()
    {
        CTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("one"));
        tabs.addTab(new QWidget, QStringLiteral("two"));
        QMenu menu;
        menu.addAction(QStringLiteral("entry"));
        {
            TraceCapture trace([](const QString &line) { return line.contains("out of range"); });
            tabs.setTabContextMenu(2, &menu);
            tabs.setTabContextMenu(-1, &menu);
            QCOMPARE(trace.lines().size(), 2);
        }
        tabs.setTabContextMenu(1, &menu);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QTabBar *bar = tabs.tabBar();
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = QApplication::activePopupWidget() == &menu;
            menu.close();
        });
        QTest::mousePress(bar, Qt::RightButton, {}, bar->tabRect(1).center());
        QVERIFY(ran);
        QMouseEvent press(QEvent::MouseButtonPress, bar->tabRect(0).center(), bar->mapToGlobal(bar->tabRect(0).center()),
                          Qt::RightButton, Qt::RightButton, {});
        QVERIFY(!tabs.eventFilter(bar, &press));
        // The menu entry follows its tab when an earlier tab goes.
        tabs.removeTab(0);
        QCOMPARE(tabs.tabContextMenu(0), &menu);
    }
};

QTEST_MAIN(ConversationsManagersTest)
#include "tst_conversationsmanagers.moc"
