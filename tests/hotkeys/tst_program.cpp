// Global hotkeys of the real program on a display of the test's own
// (openbox), signed in by script against the web-API stand-in, keys pressed
// through XTest (xdotool): every action with a combination fires, Num Lock
// does not matter and Caps Lock does, another program's grab is reported,
// and the program ends plainly when its display goes away.
#include <QtTest>

#include <QSettings>

#include "hotkeytools.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "testpaths.h"

namespace {
const char *const ReceiverPath = "/client/receiver/";
const char *const LoginPath = "/api/auth/v1/login";
const char *const MainTitle = "Zirko Team";

} // namespace

class HotkeysProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;

    QString log() const { return m_sandbox.log(); }
    int count(const QString &text) const { return log().count(text); }
    void preset(const QString &key, const QVariant &value) const
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
    }
    // The "Global shortcuts" lines of the user's settings file as written.
    QStringList storedHotkeys() const
    {
        QFile file(m_sandbox.configDir() + QStringLiteral("/KVX.conf"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QStringList group;
        bool inGroup = false;
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1Char('[')))
                inGroup = line == QLatin1String("[Global%20shortcuts]");
            else if (inGroup && !line.isEmpty())
                group << line;
        }
        return group;
    }
    QString trail() const
    {
        const QStringList lines = log().split(QLatin1Char('\n'));
        QStringList hotkeys = lines.filter(QStringLiteral("CAction")) + lines.filter(QStringLiteral("CGlobalShortcut"));
        return hotkeys.join(QLatin1Char('\n')).right(600) + QLatin1Char('\n') + log().right(300);
    }

    // Presses keys and waits until the log has one more line with text.
    bool pressFor(const QString &keys, const QString &text, int timeoutMs = 30000)
    {
        const int before = count(text);
        if (!HotkeyTools::press(keys))
            return false;
        return QTest::qWaitFor([&] { return count(text) > before; }, timeoutMs);
    }
    static QString handled(const QString &action)
    {
        return QStringLiteral("CActionPrivate::_q_handleActivate \"%1\" : action is enabled = true").arg(action);
    }
    // The screensnap controller's trace as a capture of the action's kind starts.
    static QString snapRequested(const QString &action)
    {
        static const QStringList kinds{"Snap the whole screen", "Snap the display under mouse", "Snap the active window"};
        return QStringLiteral("CScreensnapPrivate::startCapture : at [1] kind %1 ").arg(kinds.indexOf(action));
    }

    void startPlain(ClientProcess &client)
    {
        client.start(m_sandbox.plainStart());
    }
    // Signed in as bob with the contract "Acme branding", held open.
    qulonglong startSignedIn(ClientProcess &client)
    {
        return m_sandbox.startSignedIn(client, ClientSandbox::signInScript("bob", "B0b pass", "Acme"));
    }
    // The window of a title the keys opened, 0 when none came.
    static qulonglong opens(const QString &keys, const QString &title, qint64 pid)
    {
        if (!HotkeyTools::press(keys))
            return 0;
        return ClientProcess::findWindow(title, pid, 30000);
    }
    // The same for a window that has one of two titles.
    static qulonglong opens(const QString &keys, const QStringList &titles, qint64 pid)
    {
        if (!HotkeyTools::press(keys))
            return 0;
        qulonglong found = 0;
        const bool opened = QTest::qWaitFor(
            [&] {
                for (const QString &title : titles)
                    found = found ? found : ClientProcess::findWindow(title, pid, 0);
                return found != 0;
            },
            30000);
        return opened ? found : 0;
    }
    static void closeWindow(qulonglong window)
    {
        ClientProcess::xdotool({"windowclose", QString::number(window)});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }
    void init()
    {
        m_sandbox.reset();
        QVERIFY(m_server.clearRules());
        m_sandbox.presetStandIn(m_server.url(ReceiverPath), m_server.url(LoginPath));
    }
    void cleanup()
    {
        QVERIFY(HotkeyTools::setLock(QStringLiteral("Num_Lock"), QStringLiteral("Num Lock"), false));
        QVERIFY(HotkeyTools::setLock(QStringLiteral("Caps_Lock"), QStringLiteral("Caps Lock"), false));
        const QString folder = TestPaths::artefacts();
        QDir().mkpath(folder);
        const QString copy = folder + QStringLiteral("/hotkeys-") + QString::fromLatin1(QTest::currentTestFunction())
                             + QStringLiteral(".log");
        QFile::remove(copy);
        QFile::copy(m_sandbox.logFile(), copy);
    }

    // Every action with a default combination, pressed while another
    // window may have the focus.
    void defaults()
    {
        ClientProcess client;
        const qulonglong window = startSignedIn(client);
        QVERIFY2(window, qPrintable(log().right(2000)));
        const qint64 pid = client.pid();

        // Tracking on and off: the tracker and the tray follow.
        QVERIFY2(pressFor("ctrl+alt+Page_Up", R"(("event", "timetracker", "on"))"), qPrintable(trail()));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CTrayManagerPrivate::combine : at [2] tracking"), 10000);
        const int trayOn = log().lastIndexOf("CTrayManagerPrivate::combine : at [2] tracking");
        QVERIFY2(pressFor("ctrl+alt+Page_Down", R"(("event", "timetracker", "off"))"), qPrintable(trail()));
        QTRY_VERIFY_WITH_TIMEOUT(log().lastIndexOf("CTrayManagerPrivate::combine : at [3] not tracking") > trayOn, 10000);

        const qulonglong memo = opens("ctrl+alt+e", "Memo - Zirko Team", pid);
        QVERIFY2(memo, qPrintable(trail()));
        closeWindow(memo);
        QVERIFY2(pressFor("ctrl+alt+a", snapRequested("Snap the active window")), qPrintable(trail()));
        QVERIFY2(pressFor("ctrl+alt+s", snapRequested("Snap the display under mouse")), qPrintable(trail()));
        // Each snap opens its drawing window a while after the request; one
        // that came after Team Room's key would take the front from it.
        const auto drawingWindows = [pid] {
            return ClientProcess::xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name",
                                           "^Zirko Screensnap - "})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .size();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(drawingWindows() == 2, qPrintable(trail()), 60000);
        const qulonglong last = opens("ctrl+alt+l", "Last snapshot - Zirko Team", pid);
        QVERIFY2(last, qPrintable(trail()));
        closeWindow(last);

        // Team Room brings the hidden window back to the front.
        ClientProcess::xdotool({"windowminimize", "--sync", QString::number(window)});
        QTRY_VERIFY(!ClientProcess::windowsOf(pid, true).contains(window));
        QVERIFY(HotkeyTools::press("ctrl+alt+t"));
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsOf(pid, true).contains(window), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::xdotool({"getactivewindow"}).toULongLong(), window, 10000);

        // Minicam reaches its command until a menu finds no camera.
        QVERIFY2(pressFor("ctrl+alt+m", handled("Minicam")), qPrintable(trail()));
        const bool withVideoLibraries = !log().contains("can not find ffmpeg");
        if (withVideoLibraries) {
            const qulonglong minicam = ClientProcess::findWindow("Zirko Team - Minicam", pid, 30000);
            QVERIFY2(minicam, qPrintable(trail()));
            closeWindow(minicam);
            QTRY_COMPARE(ClientProcess::windowsTitled("Zirko Team - Minicam", pid), 0);
        }
        if (QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty()) {
            const QList<qulonglong> before = ClientProcess::windowsOf(pid, true);
            ClientProcess::click(window, QPoint(129, 10), 1); // Tools
            QVERIFY(ClientProcess::newWindow(pid, before));
            ClientProcess::xdotool({"key", "Escape"});
            QTRY_VERIFY(log().contains("CMainWindow::eventFilter : at[2]"));
            const int ffmpegLines = count("can not find ffmpeg");
            QVERIFY(HotkeyTools::press("ctrl+alt+m"));
            QVERIFY2(pressFor("ctrl+alt+a", snapRequested("Snap the active window")), qPrintable(trail()));
            QCOMPARE(count("can not find ffmpeg"), ffmpegLines);
            QCOMPARE(ClientProcess::windowsTitled("Zirko Team - Minicam", pid), 0);
        }

        // Short URL with nothing on the clipboard: its information box.
        QVERIFY2(opens("ctrl+alt+u", "Zirko ShortURL", pid), qPrintable(trail()));
        // Nothing refused, nothing stored.
        QVERIFY(!log().contains("is taken by another program"));
        QVERIFY(!log().contains("is not usable"));
        QCOMPARE(storedHotkeys(), QStringList());
    }

    // Actions without a default fire once given a combination in the
    // settings file; an edited file (Memo on Team Room's keys, Team Room
    // without a hotkey, a value that names no key) is taken as it is and
    // stays so after the end.
    void configured()
    {
        preset("Global shortcuts/Preferences", "Ctrl+Alt+[P]");
        preset("Global shortcuts/Meter", "Ctrl+Alt+[R]");
        preset("Global shortcuts/Snap the whole screen", "Ctrl+Alt+[W]");
        preset("Global shortcuts/Memo", "Ctrl+Alt+[T]");
        preset("Global shortcuts/Team Room", "");
        preset("Global shortcuts/Short URL", "Ctrl+Ctrl+[A]");
        const QStringList written = storedHotkeys();
        QCOMPARE(written.size(), 6);
        ClientProcess client;
        const qulonglong window = startSignedIn(client);
        QVERIFY2(window, qPrintable(log().right(2000)));
        const qint64 pid = client.pid();
        QCOMPARE(log().count("is not usable"), 1);
        QVERIFY(log().contains("the stored hotkey of \"Short URL\" is not usable (\"Ctrl+Ctrl+[A]\"), the default "
                               "Ctrl+Alt+U is in force"));

        // The preferences dialog's title, and its stand-in's.
        QVERIFY2(opens("ctrl+alt+p", QStringList{"Zirko Team - Preferences", "Preferences - Zirko Team"}, pid),
                 qPrintable(trail()));
        QVERIFY2(pressFor("ctrl+alt+w", snapRequested("Snap the whole screen")), qPrintable(trail()));
        const QList<qulonglong> before = ClientProcess::windowsOf(pid, true);
        QVERIFY2(pressFor("ctrl+alt+r", handled("Meter")), qPrintable(trail()));
        QVERIFY2(ClientProcess::newWindow(pid, before), "no meter balloon");
        // Ctrl+Alt+E belongs to nobody now; Ctrl+Alt+T opens the memo.
        QVERIFY(HotkeyTools::press("ctrl+alt+e"));
        QVERIFY(opens("ctrl+alt+t", "Memo - Zirko Team", pid));
        QVERIFY(!log().contains("myShortCutDetected : Ctrl+Alt+E"));
        QVERIFY(!log().contains(handled("Team Room")));
        QVERIFY2(opens("ctrl+alt+u", "Zirko ShortURL", pid), qPrintable(trail()));

        client.process().terminate();
        QVERIFY(client.waitForFinished(30000));
        QCOMPARE(storedHotkeys(), written);
        QVERIFY(written.contains("Memo=Ctrl+Alt+[T]"));
        QVERIFY(written.contains("Team%20Room="));
        QVERIFY(written.contains("Short%20URL=Ctrl+Ctrl+[A]"));
    }

    // Once per press with Num Lock on; with Caps Lock on the X server does
    // not grab the combination and the focused program gets the key.
    void locks()
    {
        preset("Global shortcuts/Preferences", "Ctrl+Alt+[P]");
        ClientProcess client;
        startPlain(client);
        QVERIFY2(ClientProcess::findWindow(MainTitle, client.pid(), 60000), qPrintable(client.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CGlobalShortcutManager::grab : at [1] tmp=(c,28)"), 30000);

        {
            FocusedPeer peer;
            QVERIFY(peer.isFocused());
            QVERIFY(HotkeyTools::setLock("Caps_Lock", "Caps Lock", true));
            QVERIFY(HotkeyTools::press("ctrl+alt+t"));
            QVERIFY(peer.receives(28));
            QVERIFY(HotkeyTools::setLock("Caps_Lock", "Caps Lock", false));
            QVERIFY2(pressFor("ctrl+alt+p", handled("Preferences")), qPrintable(trail()));
            QCOMPARE(count(handled("Team Room")), 0);
        }

        QVERIFY(HotkeyTools::setLock("Num_Lock", "Num Lock", true));
        QVERIFY2(pressFor("ctrl+alt+t", handled("Team Room")), qPrintable(trail()));
        QVERIFY2(pressFor("ctrl+alt+p", handled("Preferences")), qPrintable(trail()));
        QCOMPARE(count(handled("Team Room")), 1);
        QCOMPARE(count("myShortCutDetected : Ctrl+Alt+T"), 1);
    }

    // Another program holds Ctrl+Alt+L before the start: one warning names
    // it, the other hotkeys work, and Ctrl+Alt+L stays the other's.
    void heldByAnotherProgram()
    {
        GrabHolder other;
        QVERIFY2(other.hold(46, {0x0C, 0x1C}), qPrintable(other.errorText()));
        ClientProcess client;
        startPlain(client);
        QVERIFY2(ClientProcess::findWindow(MainTitle, client.pid(), 60000), qPrintable(client.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("is taken by another program"), 30000);
        QVERIFY(log().contains("CAction: the hotkey Ctrl+Alt+L of \"Last snapshot\" is taken by another program"));
        QVERIFY2(pressFor("ctrl+alt+t", handled("Team Room")), qPrintable(trail()));
        QVERIFY(HotkeyTools::press("ctrl+alt+l"));
        QVERIFY2(pressFor("ctrl+alt+t", handled("Team Room")), qPrintable(trail()));
        QVERIFY(!log().contains("myShortCutDetected : Ctrl+Alt+L"));
        QCOMPARE(count("is taken by another program"), 1);
    }

    // The display goes away under the running program: it ends as a
    // program without a display does, not by a crash.
    void displayGoesAway()
    {
        auto display = std::make_unique<OwnDisplay>(QStringList{"1024x768x24"}, QStringList(), false);
        QVERIFY(display->isValid());
        ClientProcess client;
        // Ended from outside its own course, it leaves what it holds.
        TestSupport::addSanitizerOptions(client.process(), QStringLiteral("detect_leaks=0"));
        startPlain(client);
        QVERIFY2(ClientProcess::findWindow(MainTitle, client.pid(), 60000), qPrintable(client.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CGlobalShortcutManager::grab : at [1]"), 30000);
        display.reset();
        QVERIFY(client.waitForFinished(30000));
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(!client.errorText().contains("ERROR: AddressSanitizer"), qPrintable(client.errorText().right(2000)));
    }
};

QTEST_GUILESS_MAIN(HotkeysProgramTest)
#include "tst_program.moc"
