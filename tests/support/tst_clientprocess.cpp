// The window lookups of the program tests (ClientProcess) on a display
// where other windows come and go, as they do while a program signs out
// and the window manager takes their frames away: a window that stays is
// found by every lookup, and one that closed is not. Choosing from a menu:
// each menu's keys reach it, in the toolkit and in a program whose menus
// hold the keyboard late.
#include <QtTest>

#include <QMenu>
#include <QMutex>
#include <QThread>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>

#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/x11peer.h"

namespace {
const QString Title = QStringLiteral("Zirko ShortURL");

// Another program on the display, making and destroying windows (never
// mapped, so that the window manager leaves them and the focus alone) until
// told to stop.
class WindowChurn
{
public:
    WindowChurn()
        : m_thread(QThread::create([this] { run(); }))
    {
        m_thread->start();
    }
    ~WindowChurn()
    {
        m_stop = true;
        m_thread->wait();
    }
    int destroyed() const { return m_destroyed; }

private:
    void run()
    {
        X11Peer peer;
        if (!peer.isValid())
            return;
        while (!m_stop) {
            const Window first = peer.createWindow();
            const Window second = peer.createWindow();
            peer.destroyWindow(first);
            peer.destroyWindow(second);
            m_destroyed += 2;
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_destroyed{0};
    QScopedPointer<QThread> m_thread;
};

// Another program, in this process for the lookups by pid, whose menus
// come slowly, as in a loaded client: a press on its window maps a menu
// that holds the keyboard only grabLag later, and Right maps a submenu
// subLag later. Each key is recorded with the menu shown when the server
// sent it; Return closes the menus.
class SlowMenus
{
public:
    SlowMenus(int grabLag, int subLag)
        : m_grabLag(grabLag)
        , m_subLag(subLag)
        , m_thread(QThread::create([this] { run(); }))
    {
        m_thread->start();
    }
    ~SlowMenus()
    {
        m_stop = true;
        m_thread->wait();
    }
    // The window to press on, once it is mapped.
    Window owner() const { return m_owner; }
    QStringList keys() const
    {
        QMutexLocker lock(&m_mutex);
        return m_keys;
    }

private:
    Window menu(X11Peer &peer, int x)
    {
        Display *display = peer.display();
        const Window window = peer.cover(QRect(x, 300, 120, 80), 0xe0e0e0);
        XUnmapWindow(display, window);
        const unsigned long pid = unsigned(QCoreApplication::applicationPid());
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
        const unsigned long type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&type), 1);
        return window;
    }
    // The next event, or false once told to stop.
    bool next(Display *display, XEvent *event)
    {
        while (!m_stop) {
            if (XPending(display)) {
                XNextEvent(display, event);
                return true;
            }
            QThread::msleep(5);
        }
        return false;
    }
    void run()
    {
        X11Peer peer;
        if (!peer.isValid())
            return;
        Display *display = peer.display();
        const Window owner = peer.cover(QRect(100, 100, 200, 100), 0x808080);
        XSelectInput(display, owner, ButtonPressMask);
        const Window top = menu(peer, 100);
        const Window sub = menu(peer, 220);
        peer.sync();
        m_owner = owner;
        XEvent event;
        do {
            if (!next(display, &event))
                return;
        } while (event.type != ButtonPress);
        XMapWindow(display, top);
        peer.sync();
        QThread::msleep(m_grabLag);
        XGrabKeyboard(display, top, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        peer.sync();
        Time subShown = 0;
        while (next(display, &event)) {
            if (event.type != KeyPress)
                continue;
            const QString name = QString::fromLatin1(XKeysymToString(XLookupKeysym(&event.xkey, 0)));
            {
                QMutexLocker lock(&m_mutex);
                m_keys << (subShown && event.xkey.time >= subShown ? "submenu " : "menu ") + name;
            }
            if (name == QLatin1String("Right") && !subShown) {
                QThread::msleep(m_subLag);
                subShown = peer.serverTime();
                XMapWindow(display, sub);
                peer.sync();
            } else if (name == QLatin1String("Return")) {
                XUngrabKeyboard(display, CurrentTime);
                XUnmapWindow(display, sub);
                XUnmapWindow(display, top);
                peer.sync();
            }
        }
    }

    const int m_grabLag;
    const int m_subLag;
    std::atomic<bool> m_stop{false};
    std::atomic<Window> m_owner{0};
    mutable QMutex m_mutex;
    QStringList m_keys;
    QScopedPointer<QThread> m_thread;
};
} // namespace

class ClientProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void lookupWhileWindowsGo_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::newRow("findWindow") << QStringLiteral("findWindow");
        QTest::newRow("windowsTitled") << QStringLiteral("windowsTitled");
        QTest::newRow("windowsOf") << QStringLiteral("windowsOf");
    }
    void lookupWhileWindowsGo()
    {
        QFETCH(QString, lookup);
        QWidget box;
        box.setWindowTitle(Title);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const qulonglong id = box.winId();
        const qint64 pid = QCoreApplication::applicationPid();
        // Seen while nothing else moves on the display.
        QCOMPARE(ClientProcess::findWindow(Title, pid), id);

        WindowChurn churn;
        QTRY_VERIFY(churn.destroyed() > 0);
        const auto seen = [&] {
            if (lookup == QLatin1String("findWindow"))
                return ClientProcess::findWindow(Title, pid, 0) == id;
            if (lookup == QLatin1String("windowsTitled"))
                return ClientProcess::windowsTitled(Title, pid) == 1;
            return ClientProcess::windowsOf(pid, true).contains(id);
        };
        // A lookup cut short by a window that went would say the box is
        // gone; on a display this busy, most are.
        const int before = churn.destroyed();
        for (int round = 0; round < 5; ++round)
            QVERIFY2(seen(), qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY2(churn.destroyed() > before, "no window went during the lookups");
        // Closed, it is gone for every lookup, busy display or not.
        box.close();
        QTRY_VERIFY(!seen());
    }

    // A menu of the toolkit with a submenu: the keys choose in both, and
    // the keyboard is held just while a menu is open.
    void toolkitMenu()
    {
        QWidget box;
        box.resize(300, 200);
        box.setContextMenuPolicy(Qt::CustomContextMenu);
        QMenu menu;
        menu.addAction(QStringLiteral("One"));
        QMenu *more = menu.addMenu(QStringLiteral("More"));
        more->addAction(QStringLiteral("Two"));
        more->addAction(QStringLiteral("Three"));
        QString chosen;
        QObject::connect(&menu, &QMenu::triggered, [&](QAction *action) { chosen = action->text(); });
        QObject::connect(&box, &QWidget::customContextMenuRequested,
                         [&](const QPoint &at) { menu.popup(box.mapToGlobal(at)); });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        X11Peer probe;
        QVERIFY(!probe.keyboardGrabbed());
        QVERIFY(ClientProcess::chooseFromMenu(QCoreApplication::applicationPid(), box.winId(), QPoint(50, 50),
                                              QStringLiteral("Down Down Right Down Return")));
        QCOMPARE(chosen, QStringLiteral("Three"));
        QTRY_VERIFY(!probe.keyboardGrabbed());
    }

    // A program whose menu holds the keyboard a second after it is mapped,
    // or whose submenu comes a second after Right: no key is typed before
    // the menu it is meant for can take it.
    void slowMenus_data()
    {
        QTest::addColumn<int>("grabLag");
        QTest::addColumn<int>("subLag");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("keyboard held late") << 1000 << 0 << "Down Down Return"
                                            << QStringList{"menu Down", "menu Down", "menu Return"};
        QTest::newRow("submenu late") << 0 << 1000 << "Down Right Down Return"
                                      << QStringList{"menu Down", "menu Right", "submenu Down", "submenu Return"};
    }
    void slowMenus()
    {
        QFETCH(int, grabLag);
        QFETCH(int, subLag);
        QFETCH(QString, keys);
        QFETCH(QStringList, received);
        SlowMenus program(grabLag, subLag);
        QTRY_VERIFY(program.owner());
        QVERIFY(ClientProcess::chooseFromMenu(QCoreApplication::applicationPid(), program.owner(), QPoint(50, 50),
                                              keys));
        QCOMPARE(program.keys(), received);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(ClientProcessTest)
#include "tst_clientprocess.moc"
