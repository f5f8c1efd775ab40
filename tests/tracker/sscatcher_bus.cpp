#include <QtTest>

#include <QApplication>
#include <QDBusConnection>
#include <QProcess>

#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/trackingsetup.h"
#include "support/webapistandin.h"
#include "tracker/csscatcher.h"
#include "tracker/ctimetracker.h"
#include "testpaths.h"

namespace {
const QString kFreedesktop = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kConsoleKit = QStringLiteral("org.freedesktop.ConsoleKit");
const QString kOurSession = QStringLiteral("/org/freedesktop/ConsoleKit/Session7");

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The desktop's screen savers and login manager on the test's session bus
// (tests/support/screensaver_standin.py).
class DesktopServices
{
public:
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {TestPaths::supportDir() + QStringLiteral("/screensaver_standin.py")});
        return m_process.waitForStarted(10000) && readLine() == "ready";
    }
    ~DesktopServices()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }
    bool command(const QString &line, const QString &answer)
    {
        m_process.write(line.toUtf8() + '\n');
        return readLine() == answer;
    }
    bool own(const QString &name) { return command("own " + name, "owned " + name); }
    bool emitSignal(const QString &who, const QString &path, const QString &interface, const QString &member,
                    bool value)
    {
        return command(QStringList{"emit", who, path, interface, member, value ? "true" : "false"}.join(' '),
                       "emitted");
    }
    bool activeChanged(const QString &who, bool value)
    {
        return emitSignal(who, "/org/freedesktop/ScreenSaver", kFreedesktop, "ActiveChanged", value);
    }

private:
    QString readLine()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < 20000)
            m_process.waitForReadyRead(200);
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
};
} // namespace

class SSCatcherTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;
    DesktopServices m_services;
    CSSCatcher *m_catcher = nullptr;
    QSignalSpy *m_on = nullptr;
    QSignalSpy *m_off = nullptr;

    bool hasBus() const { return QDBusConnection::sessionBus().isConnected(); }

    // A signal of the freedesktop saver ends each row: once its
    // screensaverOff() is here, whatever came before it is too.
    bool mark()
    {
        const int before = m_off->count();
        return m_services.activeChanged(kFreedesktop, false)
               && QTest::qWaitFor([&] { return m_off->count() > before; }, 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        TestSupport::prepareTracking(m_server, "sscatcher");
        if (!hasBus())
            return;
        QVERIFY(m_services.start());
        for (const QString &name : {kFreedesktop, QStringLiteral("org.gnome.ScreenSaver"),
                                    QStringLiteral("com.example.ScreenSaver"),
                                    QStringLiteral("org.freedesktop.screensaver"), kConsoleKit})
            QVERIFY(m_services.own(name));
        QVERIFY(m_services.command("session " + kOurSession, "session " + kOurSession));
    }

    void cleanupTestCase()
    {
        if (m_catcher) {
            m_catcher->quit();
            m_catcher->wait();
            delete m_catcher;
        }
        delete m_on;
        delete m_off;
    }

    void slotReports_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("true is on") << true;
        QTest::newRow("false is off") << false;
    }
    void slotReports()
    {
        QFETCH(bool, active);
        CSSCatcher catcher;
        QSignalSpy on(&catcher, &CSSCatcher::screensaverOn);
        QSignalSpy off(&catcher, &CSSCatcher::screensaverOff);
        catcher.slot_IdleHintChanged(active);
        QCOMPARE(on.count(), active ? 1 : 0);
        QCOMPARE(off.count(), active ? 0 : 1);
    }

    void watching()
    {
        if (!hasBus())
            QSKIP("needs the session bus (tst_tracker_sscatcher)");
        m_catcher = new CSSCatcher();
        QVERIFY(m_catcher->isConnected());
        m_on = new QSignalSpy(m_catcher, &CSSCatcher::screensaverOn);
        m_off = new QSignalSpy(m_catcher, &CSSCatcher::screensaverOff);
        m_catcher->start();
        // The subscriptions are made on the watcher's thread: wait for the
        // last one of them.
        QTRY_VERIFY_WITH_TIMEOUT((m_services.emitSignal(kConsoleKit, kOurSession, "org.freedesktop.ConsoleKit.Session",
                                                        "IdleHintChanged", false),
                                  m_off->count() > 0),
                                 20000);
        QVERIFY(mark());
        // The loop may have left signals in flight; let them all arrive
        // before the rows count.
        TestSupport::waitUntilSteady([&] { return int(m_off->count()); });
        QCOMPARE(m_on->count(), 0);
        // Registered after the start: never watched.
        QVERIFY(m_services.own("org.mate.ScreenSaver"));
    }

    // Each row: who sends which signal, and whether it reports the saver on.
    void senders_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("value");
        QTest::addColumn<int>("on");
        QTest::addColumn<int>("off");
        const QString saverPath = "/org/freedesktop/ScreenSaver";
        const QString session = "org.freedesktop.ConsoleKit.Session";
        QTest::newRow("freedesktop saver on") << kFreedesktop << saverPath << kFreedesktop << "ActiveChanged" << true << 1 << 0;
        QTest::newRow("freedesktop saver off") << kFreedesktop << saverPath << kFreedesktop << "ActiveChanged" << false << 0 << 1;
        QTest::newRow("GNOME saver, any path and interface")
            << "org.gnome.ScreenSaver" << "/org/gnome/ScreenSaver" << "org.gnome.ScreenSaver" << "ActiveChanged" << true << 1 << 0;
        QTest::newRow("unknown service named .ScreenSaver")
            << "com.example.ScreenSaver" << saverPath << kFreedesktop << "ActiveChanged" << true << 0 << 0;
        QTest::newRow("other letter case") << "org.freedesktop.screensaver" << saverPath << kFreedesktop << "ActiveChanged" << true << 0 << 0;
        QTest::newRow("registered after the start") << "org.mate.ScreenSaver" << saverPath << kFreedesktop << "ActiveChanged" << true << 0 << 0;
        QTest::newRow("a stranger as the screen saver") << "stranger" << saverPath << kFreedesktop << "ActiveChanged" << true << 0 << 0;
        QTest::newRow("our session idle") << kConsoleKit << kOurSession << session << "IdleHintChanged" << true << 1 << 0;
        QTest::newRow("our session active") << kConsoleKit << kOurSession << session << "IdleHintChanged" << false << 0 << 1;
        QTest::newRow("another session") << kConsoleKit << "/org/freedesktop/ConsoleKit/Session8" << session << "IdleHintChanged" << true << 0 << 0;
        QTest::newRow("a stranger as our session") << "stranger" << kOurSession << session << "IdleHintChanged" << true << 0 << 0;
        QTest::newRow("a stranger, any path") << "stranger" << "/" << session << "IdleHintChanged" << true << 0 << 0;
    }
    void senders()
    {
        QFETCH(QString, who);
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(bool, value);
        QFETCH(int, on);
        QFETCH(int, off);
        if (!m_catcher)
            QSKIP("needs the session bus (tst_tracker_sscatcher)");
        m_on->clear();
        m_off->clear();
        QVERIFY(m_services.emitSignal(who, path, interface, member, value));
        QVERIFY(mark());
        // The mark comes from another bus connection than most senders, and
        // the bus keeps order only per connection: an expected signal may
        // still be on its way.
        QTRY_COMPARE(m_on->count(), on);
        QTRY_COMPARE(m_off->count(), off + 1);
    }

    // The watcher of the tracker: the saver stops tracking, a stranger does
    // not, and "off" does not start it again.
    void stopsTracking()
    {
        if (!hasBus())
            QSKIP("needs the session bus (tst_tracker_sscatcher)");
        TestSupport::storeSetting("TimeTracking/stopWhileComputerIsLockedOrScreensaverIsOn", true);
        TraceCapture trace;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(tracker.isActive());
        // The tracker's own watcher has subscribed once the saver's signal
        // is logged by it.
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains("IdleHintChanged of"), 20000);
        QVERIFY(m_services.activeChanged("stranger", true));
        QVERIFY(mark());
        settle();
        QVERIFY(tracker.isActive());
        QVERIFY(m_services.activeChanged(kFreedesktop, true));
        QTRY_VERIFY(!tracker.isActive());
        QVERIFY(m_services.activeChanged(kFreedesktop, false));
        QVERIFY(mark());
        settle();
        QVERIFY(!tracker.isActive());
    }

    // The tracker's watcher goes with the tracker: its thread is told to
    // end and awaited, and no watcher thread outlives the tracker (nor, in
    // the program, the application object). A stop of tracking alone leaves
    // it watching.
    void watcherEndsWithTheTracker()
    {
        if (!hasBus())
            QSKIP("needs the session bus (tst_tracker_sscatcher)");
        TestSupport::storeSetting("TimeTracking/stopWhileComputerIsLockedOrScreensaverIsOn", true);
        const auto watchers = [] { return TestSupport::threadNames().count(QStringLiteral("CSSCatcher")); };
        // Other rows' watchers have ended by now, or never will.
        TestSupport::waitUntilSteady(watchers);
        const int before = watchers();
        {
            TraceCapture trace;
            CTimeTracker tracker;
            tracker.start();
            QTRY_VERIFY_WITH_TIMEOUT(trace.contains("IdleHintChanged of"), 20000);
            QCOMPARE(watchers(), before + 1);
            tracker.stop();
            settle();
            QCOMPARE(watchers(), before + 1);
        }
        QTRY_COMPARE(watchers(), before);
    }

    // Without a session bus the watcher says so and tracking runs on
    // (tst_tracker_sscatcher_nobus runs this alone, without a bus).
    void noSessionBus()
    {
        if (hasBus())
            QSKIP("runs without a session bus (tst_tracker_sscatcher_nobus)");
        TestSupport::storeSetting("TimeTracking/stopWhileComputerIsLockedOrScreensaverIsOn", true);
        TraceCapture trace;
        {
            CSSCatcher catcher;
            QVERIFY(!catcher.isConnected());
            catcher.start();
            QVERIFY(catcher.wait(20000));
        }
        QVERIFY(trace.contains(": at [2] Unable to connect"));
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(tracker.isActive());
        settle();
        QTest::qWait(200);
        QVERIFY(tracker.isActive());
        tracker.stop();
        QVERIFY(!tracker.isActive());
    }
};

QTEST_MAIN(SSCatcherTest)
#include "sscatcher_bus.moc"
