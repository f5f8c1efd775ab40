#include <QtTest>

#include <QApplication>

#include "core/csettingsv2ro.h"
#include "core/useridleevent.h"
#include "core/zirkoeventmanager.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "tracker/cidlethread.h"

namespace {
// Every UserIdleEvent sent to the program.
class IdleLog : public QObject
{
public:
    IdleLog() { ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::Idle); }
    QList<bool> events;

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == ZirkoEvent::Idle)
            events << static_cast<UserIdleEvent *>(event)->isIdle();
    }
};

bool movePointer(int x, int y)
{
    return TestSupport::runTool("xdotool", {"mousemove", QString::number(x), QString::number(y)});
}

void stop(CIdleThread *thread)
{
    thread->quit();
    thread->wait();
}
} // namespace

class IdleThreadTest : public QObject
{
    Q_OBJECT
    // Each test runs twice: on the server's idle counter and by polling.
    static void addModes()
    {
        QTest::addColumn<bool>("counter");
        QTest::newRow("idle counter") << true;
        QTest::newRow("polling") << false;
    }

private slots:
    void init()
    {
        CIdleThread::setPollInterval(100);
        if (QTest::currentDataTag()) {
            QFETCH(bool, counter);
            CIdleThread::setWatchIdleCounter(counter);
        }
    }
    void cleanup()
    {
        CIdleThread::setWatchIdleCounter(true);
    }

    void productionValues()
    {
        CSettingsV2RO settings;
        settings.beginGroup("Zirko");
        QCOMPARE(settings.value("idleInterval").toInt(), 600000);
        QCOMPARE(CIdleThread::pollInterval(), 100);
        CIdleThread::setPollInterval(-1);
        QCOMPARE(CIdleThread::pollInterval(), 1000);
    }

    // One event for each crossing of the threshold, none at the start while
    // the user is active.
    void idleAndBack_data() { addModes(); }
    void idleAndBack()
    {
        TestSupport::storeSetting("Zirko/idleInterval", 3000);
        QVERIFY(movePointer(100, 100));
        QVERIFY(TestSupport::runTool("xdotool", {"key", "shift"}));
        IdleLog log;
        CIdleThread thread;
        QVERIFY(!thread.isIdle());
        thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(log.events, QList<bool>{true}, 20000);
        QVERIFY(thread.isIdle());
        QTest::qWait(300);
        QCOMPARE(log.events, QList<bool>{true});

        QVERIFY(TestSupport::runTool("xdotool", {"key", "shift"}));
        QTRY_COMPARE_WITH_TIMEOUT(log.events, (QList<bool>{true, false}), 20000);
        QVERIFY(!thread.isIdle());

        // Stopped, it reports nothing more.
        stop(&thread);
        QTest::qWait(1800);
        QCoreApplication::processEvents();
        QCOMPARE(log.events, (QList<bool>{true, false}));
    }

    // An idle time equal to the threshold counts as idle: with 0 the first
    // poll reports it, and only once.
    void zeroThreshold_data() { addModes(); }
    void zeroThreshold()
    {
        TestSupport::storeSetting("Zirko/idleInterval", 0);
        IdleLog log;
        CIdleThread thread;
        thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(log.events, QList<bool>{true}, 20000);
        QVERIFY(TestSupport::runTool("xdotool", {"key", "shift"}));
        QTest::qWait(500);
        QCoreApplication::processEvents();
        QCOMPARE(log.events, QList<bool>{true});
        stop(&thread);
    }

    // The threshold is read at the start; a later change waits for the next.
    void thresholdReadAtStart_data() { addModes(); }
    void thresholdReadAtStart()
    {
        TestSupport::storeSetting("Zirko/idleInterval", 600000);
        IdleLog log;
        CIdleThread thread;
        TraceCapture trace;
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains("idle after 600000 ms"), 20000);

        TestSupport::storeSetting("Zirko/idleInterval", 0);
        QTest::qWait(500);
        QCoreApplication::processEvents();
        QCOMPARE(log.events, QList<bool>{});
        stop(&thread);
        // Which way it watched, known once the thread has ended.
        QFETCH(bool, counter);
        QCOMPARE(trace.contains("polling"), !counter);
        thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(log.events, QList<bool>{true}, 20000);
        stop(&thread);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_WITH(IdleThreadTest, QStringList{"1280x1024x24"}, QStringList(), false)
#include "tst_idlethread.moc"
