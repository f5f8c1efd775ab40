#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>

#include "core/cwindowsystem.h"
#include "core/cxerrorhandler.h"
#include "core/x11helpers.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/x11peer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
struct Property
{
    QByteArray name;
    QByteArray type;
    QByteArray bytes;
};

bool run(const QString &program, const QStringList &arguments)
{
    return TestSupport::runTool(program, arguments);
}
} // namespace

Q_DECLARE_METATYPE(QList<Property>)

// On two X screens and, until bringToFront starts one, no window manager:
// the test alone says which window is active.
class WindowSystemTest : public QObject
{
    Q_OBJECT
private:
    // Another program on the desktop.
    X11Peer m_peer;
    CXerrorHandler m_errorHandler;

    Window root(int screen = 0) { return m_peer.root(screen); }
    Window createWindow(Window parent, bool map = false) { return m_peer.createWindow(parent, map); }
    void setProperty(Window window, const Property &property)
    {
        m_peer.setProperty(window, property.name.constData(), property.type.constData(), property.bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(OwnDisplay::current() && OwnDisplay::current()->isValid());
        QVERIFY(m_peer.isValid());
        QCOMPARE(m_peer.screenCount(), 2);
        m_errorHandler.setHandleXErrors(true);
    }

    void titles_data()
    {
        QTest::addColumn<QList<Property>>("properties");
        QTest::addColumn<QString>("title");
        const QByteArray cyrillic = QString::fromUtf8("Отчёт ü").toUtf8();
        QTest::newRow("_NET_WM_NAME UTF-8") << QList<Property>{{"_NET_WM_NAME", "UTF8_STRING", cyrillic}}
                                            << QString::fromUtf8("Отчёт ü");
        QTest::newRow("WM_NAME STRING") << QList<Property>{{"WM_NAME", "STRING", "plain name"}} << "plain name";
        QTest::newRow("WM_NAME UTF8_STRING only") << QList<Property>{{"WM_NAME", "UTF8_STRING", cyrillic}}
                                                  << QString::fromUtf8("Отчёт ü");
        QTest::newRow("_NET_WM_NAME comes first")
            << QList<Property>{{"WM_NAME", "STRING", "old"}, {"_NET_WM_NAME", "UTF8_STRING", "new"}} << "new";
        QTest::newRow("empty _NET_WM_NAME, then WM_NAME")
            << QList<Property>{{"_NET_WM_NAME", "UTF8_STRING", ""}, {"WM_NAME", "STRING", "second"}} << "second";
        QTest::newRow("500 bytes give the first 400")
            << QList<Property>{{"_NET_WM_NAME", "UTF8_STRING", QByteArray(500, 'a')}} << QString(400, 'a');
        QTest::newRow("cut inside a character drops its start")
            << QList<Property>{{"_NET_WM_NAME", "UTF8_STRING", "a" + QString(250, QChar(0x436)).toUtf8()}}
            << "a" + QString(199, QChar(0x436));
        QTest::newRow("exactly 400 bytes of two-byte characters")
            << QList<Property>{{"_NET_WM_NAME", "UTF8_STRING", QString(200, QChar(0x436)).toUtf8()}}
            << QString(200, QChar(0x436));
        QTest::newRow("COMPOUND_TEXT with ESC ( B")
            << QList<Property>{{"WM_NAME", "COMPOUND_TEXT", "\x1b(Bcompound"}} << "compound";
        QTest::newRow("COMPOUND_TEXT without the prefix is skipped")
            << QList<Property>{{"WM_NAME", "COMPOUND_TEXT", "compound"}} << "no title";
        QTest::newRow("other types are skipped") << QList<Property>{{"_NET_WM_NAME", "INTEGER", "text"}}
                                                 << "no title";
        QTest::newRow("a name ends at a zero byte")
            << QList<Property>{{"_NET_WM_NAME", "UTF8_STRING", QByteArray("left\0right", 10)}} << "left";
        QTest::newRow("no name") << QList<Property>{} << "no title";
    }
    void titles()
    {
        QFETCH(QList<Property>, properties);
        QFETCH(QString, title);
        const Window window = createWindow(root());
        for (const Property &property : properties)
            setProperty(window, property);
        m_peer.setActive(window);
        QCOMPARE(CWindowSystem::activeWindowTitle(), title);
        m_peer.destroyWindow(window);
    }

    // The names as other programs set them, through xprop.
    void titlesFromXprop_data()
    {
        QTest::addColumn<QStringList>("format");
        QTest::addColumn<QString>("title");
        QTest::newRow("_NET_WM_NAME") << QStringList{"-f", "_NET_WM_NAME", "8u", "-set", "_NET_WM_NAME"}
                                      << QString::fromUtf8("Отчёт ü");
        QTest::newRow("WM_NAME") << QStringList{"-f", "WM_NAME", "8s", "-set", "WM_NAME"} << "Report 7";
    }
    void titlesFromXprop()
    {
        QFETCH(QStringList, format);
        QFETCH(QString, title);
        const Window window = createWindow(root());
        QVERIFY(run("xprop", QStringList{"-id", QString::number(window)} << format << title));
        m_peer.setActive(window);
        QCOMPARE(CWindowSystem::activeWindowTitle(), title);
        m_peer.destroyWindow(window);
    }

    // Without _NET_ACTIVE_WINDOW (no EWMH window manager) the focus decides.
    void focusFallback_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("revert");
        QTest::addColumn<QString>("title");
        QTest::newRow("named window") << "parent" << int(RevertToParent) << "Parent name";
        QTest::newRow("unnamed child, revert to parent") << "child" << int(RevertToParent) << "Parent name";
        QTest::newRow("unnamed child, revert to none") << "child" << int(RevertToNone) << "no title";
        QTest::newRow("unnamed top window, revert to parent") << "lonely" << int(RevertToParent) << "no title";
        QTest::newRow("focus on the root") << "root" << int(RevertToNone) << "no title";
        QTest::newRow("pointer root") << "pointer root" << int(RevertToNone) << "no title";
        QTest::newRow("no focus") << "none" << int(RevertToNone) << "no title";
    }
    void focusFallback()
    {
        QFETCH(QString, focus);
        QFETCH(int, revert);
        QFETCH(QString, title);
        m_peer.removeActive();
        const Window parent = createWindow(root(), true);
        setProperty(parent, {"WM_NAME", "STRING", "Parent name"});
        const Window child = createWindow(parent, true);
        const Window lonely = createWindow(root(), true);
        const QMap<QString, Window> targets{{"parent", parent}, {"child", child}, {"lonely", lonely},
                                            {"root", root()}, {"pointer root", PointerRoot}, {"none", 0}};
        XSetInputFocus(m_peer.display(), targets.value(focus), revert, CurrentTime);
        m_peer.sync();
        QCOMPARE(CWindowSystem::activeWindowTitle(), title);
        XSetInputFocus(m_peer.display(), PointerRoot, RevertToNone, CurrentTime);
        m_peer.destroyWindow(parent);
        m_peer.destroyWindow(lonely);
    }

    void noActiveWindow()
    {
        m_peer.setActive(0);
        QCOMPARE(CWindowSystem::activeWindowTitle(), QString("no title"));
        QCOMPARE(CWindowSystem::activeWindowWithBorder(), WId(0));
        m_peer.removeActive();
        QCOMPARE(CWindowSystem::activeWindowWithBorder(), WId(0));
    }

    // The root names a window that is gone: every query falls back, none
    // ends the program through an X error.
    void destroyedWindow()
    {
        const Window window = createWindow(root(1));
        setProperty(window, {"_NET_WM_NAME", "UTF8_STRING", "going"});
        m_peer.setActive(window);
        QCOMPARE(CWindowSystem::activeWindowTitle(), QString("going"));
        QCOMPARE(CWindowSystem::activeWindowScreen(), 1);
        m_peer.destroyWindow(window);
        QCOMPARE(CWindowSystem::activeWindowTitle(), QString("no title"));
        QCOMPARE(CWindowSystem::activeWindowScreen(), 0);
        QCOMPARE(CWindowSystem::activeWindowWithBorder(), WId(window));
        // The title read put the error handler back: the program's own
        // handler still sees the errors of other queries.
        QCOMPARE(CWindowSystem::activeWindowTitle(), QString("no title"));
    }

    // A chain of depth windows below the root; the last one is active.
    void windowWithBorder_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("expected");   // 1-based index in the chain
        QTest::newRow("top window itself") << 1 << 1;
        QTest::newRow("three levels") << 3 << 1;
        QTest::newRow("five levels") << 5 << 1;
        QTest::newRow("six levels: the window itself") << 6 << 6;
    }
    void windowWithBorder()
    {
        QFETCH(int, depth);
        QFETCH(int, expected);
        QVector<Window> chain;
        Window parent = root();
        for (int i = 0; i < depth; ++i) {
            parent = createWindow(parent);
            chain.append(parent);
        }
        m_peer.setActive(chain.last());
        QCOMPARE(CWindowSystem::activeWindowWithBorder(), WId(chain.at(expected - 1)));
        m_peer.destroyWindow(chain.first());
    }

    void activeWindowScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("first screen") << 0;
        QTest::newRow("second screen") << 1;
    }
    void activeWindowScreen()
    {
        QFETCH(int, screen);
        const Window window = createWindow(root(screen));
        m_peer.setActive(window);
        QCOMPARE(CWindowSystem::activeWindowScreen(), screen);
        m_peer.destroyWindow(window);
        m_peer.removeActive();
    }

    void idleTime()
    {
        // Idle time grows while nobody moves and drops with the pointer.
        QVERIFY(run("xdotool", {"mousemove", "10", "10"}));
        QTest::qWait(1500);
        const int before = CWindowSystem::userIdleTime();
        QVERIFY2(before >= 1000, qPrintable(QString::number(before)));
        QVERIFY(run("xdotool", {"mousemove", "200", "150"}));
        QTRY_VERIFY(CWindowSystem::userIdleTime() < before);
    }

    void screenSaver()
    {
        QVERIFY(!CWindowSystem::isScreenSaverOn());
        QVERIFY(run("xset", {"s", "activate"}));
        QTRY_VERIFY(CWindowSystem::isScreenSaverOn());
        QVERIFY(run("xset", {"s", "reset"}));
        QTRY_VERIFY(!CWindowSystem::isScreenSaverOn());
    }

    void desktopExecValue_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain path") << "/usr/bin/zirko-team" << "/usr/bin/zirko-team";
        QTest::newRow("a blank") << "/opt/My Apps/zirko-team" << "\"/opt/My Apps/zirko-team\"";
        QTest::newRow("a percent sign") << "/opt/100%/zirko-team" << "/opt/100%%/zirko-team";
        QTest::newRow("a double quote") << "/opt/a\"b/z" << "\"/opt/a\\\\\"b/z\"";
        QTest::newRow("a dollar sign") << "/opt/$HOME/z" << "\"/opt/\\\\$HOME/z\"";
        QTest::newRow("a backslash") << "/opt/a\\b/z" << "\"/opt/a\\\\\\\\b/z\"";
        QTest::newRow("a back tick") << "/opt/a`b/z" << "\"/opt/a\\\\`b/z\"";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/opt/Отчёт/z") << QString::fromUtf8("/opt/Отчёт/z");
    }
    void desktopExecValue()
    {
        QFETCH(QString, program);
        QFETCH(QString, value);
        QCOMPARE(CWindowSystem::desktopExecValue(program), value);
    }

    void autoLaunch_data()
    {
        QTest::addColumn<bool>("kde4");
        QTest::newRow(".kde") << false;
        QTest::newRow(".kde4 when it exists") << true;
    }
    void autoLaunch()
    {
        QFETCH(bool, kde4);
        const QString home = QDir::homePath() + "/";
        QVERIFY(home.startsWith(qEnvironmentVariable("ZIRKO_TEST_TMP")) && !qEnvironmentVariableIsEmpty("ZIRKO_TEST_TMP"));
        QDir(home + ".kde").removeRecursively();
        QDir(home + ".kde4").removeRecursively();
        QDir(home + ".config/autostart").removeRecursively();
        if (kde4)
            QVERIFY(QDir().mkpath(home + ".kde4"));
        const QString executable = QCoreApplication::applicationFilePath();
        const QString name = QFileInfo(executable).fileName();
        const QString link = home + (kde4 ? ".kde4" : ".kde") + "/Autostart/" + name;
        const QString desktopFile = home + ".config/autostart/" + name + ".desktop";
        const QByteArray content = "[Desktop Entry]\nType=Application\nName=Zirko Time Tracker\nEncoding=UTF-8\n"
                                   "Version=1.0\nExec="
                                   + CWindowSystem::desktopExecValue(executable).toUtf8()
                                   + "\nX-GNOME-Autostart-enabled=true\n";

        // Removing what is not there does nothing visible.
        CWindowSystem::setupAutoLaunch(false);
        QVERIFY(!QFileInfo::exists(desktopFile));

        for (int i = 0; i < 2; ++i) {
            CWindowSystem::setupAutoLaunch(true);
            QVERIFY(QFileInfo(link).isSymLink());
            QCOMPARE(QFileInfo(link).symLinkTarget(), executable);
            QFile file(desktopFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
            QCOMPARE(QDir(home + ".config/autostart").entryList(QDir::Files).size(), 1);
            QCOMPARE(QDir(QFileInfo(link).path()).entryList(QDir::System | QDir::Files).size(), 1);
        }
        QCOMPARE(QDir(home + ".kde").exists(), !kde4);

        CWindowSystem::setupAutoLaunch(false);
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(desktopFile));
    }

    // Needs the window manager: it is started here and stays for the rest.
    void bringToFront()
    {
        QVERIFY(OwnDisplay::current()->startWindowManager());
        QWidget first;
        first.setWindowTitle(QString::fromUtf8("Отчёт ü"));
        first.resize(200, 100);
        QVBoxLayout layout(&first);
        QLineEdit outside;
        QWidget box;
        QVBoxLayout boxLayout(&box);
        QLineEdit one;
        QLineEdit two;
        boxLayout.addWidget(&one);
        boxLayout.addWidget(&two);
        layout.addWidget(&outside);
        layout.addWidget(&box);
        QWidget second;
        second.setWindowTitle("second");
        second.resize(200, 100);

        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first, 30000));
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second, 30000));
        second.activateWindow();
        QTRY_VERIFY(second.isActiveWindow());

        CWindowSystem::bringToFront(&first);
        QTRY_VERIFY(first.isActiveWindow());
        QTRY_COMPARE(CWindowSystem::activeWindowTitle(), QString::fromUtf8("Отчёт ü"));
        // The window manager's frame holds the window.
        const WId frame = CWindowSystem::activeWindowWithBorder();
        QVERIFY(frame != 0 && frame != first.winId());
        Window rootWindow = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        QVERIFY(XQueryTree(m_peer.display(), Window(frame), &rootWindow, &parent, &children, &count));
        if (children)
            XFree(children);
        QCOMPARE(parent, root());

        // A hidden window comes back.
        first.hide();
        QTRY_VERIFY(!first.isActiveWindow());
        CWindowSystem::bringToFront(&first);
        QVERIFY(first.isVisible());
        QTRY_VERIFY(first.isActiveWindow());

        // A child widget gives the focus to its own focus widget.
        two.setFocus();
        outside.setFocus();
        QTRY_VERIFY(outside.hasFocus());
        CWindowSystem::bringToFront(&box);
        QTRY_VERIFY(two.hasFocus());
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_WITH(WindowSystemTest, (QStringList{"1280x1024x24", "800x600x24"}), QStringList(), false)

#include "tst_windowsystem.moc"
