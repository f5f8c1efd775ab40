#include <QtTest>

#include <QProcess>

#include "core/atcommandevent.h"
#include "core/cbiasedtime.h"
#include "core/zirkoeventmanager.h"
#include "support/owndisplay.h"
#include "tracker/ceventcollector.h"
#include "tracker/ceventgrabber.h"
#include "tracker/ctrackingtimes.h"
#include "tracker/xihook.h"

namespace {
QDateTime utc(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
} // namespace

class ActivityTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        CEventGrabber::instance()->stop_collect();
        CTrackingTimes::reset();
    }

    // Each row: xdotool commands, then the counts they give. A key press
    // after them marks the end: once it is counted, everything before it is.
    void inputCounts_data()
    {
        QTest::addColumn<QList<QStringList>>("input");
        QTest::addColumn<int>("keyboard");
        QTest::addColumn<int>("mouse");
        QTest::newRow("one key") << QList<QStringList>{{"key", "a"}} << 1 << 0;
        QTest::newRow("three keys") << QList<QStringList>{{"key", "a", "b", "c"}} << 3 << 0;
        QTest::newRow("a click") << QList<QStringList>{{"click", "1"}} << 0 << 1;
        // On the bare desktop both open the window manager's menus, which
        // grab the pointer; the presses count all the same.
        QTest::newRow("right and middle click")
            << QList<QStringList>{{"click", "3"}, {"click", "2"}, {"key", "Escape"}, {"key", "Escape"}} << 2 << 2;
        QTest::newRow("moving counts nothing")
            << QList<QStringList>{{"mousemove", "10", "10"}, {"mousemove", "300", "200"}} << 0 << 0;
        QTest::newRow("wheel burst counts once")
            << QList<QStringList>{{"click", "--repeat", "10", "--delay", "100", "5"}} << 0 << 1;
        QTest::newRow("wheel up and down in one burst")
            << QList<QStringList>{{"click", "--repeat", "5", "--delay", "50", "4"},
                                  {"click", "--repeat", "5", "--delay", "50", "5"}}
            << 0 << 1;
        QTest::newRow("two wheel presses 1.5 s apart")
            << QList<QStringList>{{"click", "5"}, {"sleep", "1.5"}, {"click", "5"}} << 0 << 2;
        QTest::newRow("horizontal scroll counts every press")
            << QList<QStringList>{{"click", "6"}, {"click", "7"}, {"click", "6"}} << 0 << 3;
        QTest::newRow("keys and clicks") << QList<QStringList>{{"key", "x"}, {"click", "1"}, {"key", "y"}} << 2 << 1;
    }
    void inputCounts()
    {
        QFETCH(QList<QStringList>, input);
        QFETCH(int, keyboard);
        QFETCH(int, mouse);
        CEventGrabber *grabber = CEventGrabber::instance();
        grabber->start_collect();
        QVERIFY(grabber->isActive());
        // The reader is listening once a first marker arrives.
        QVERIFY(xdotool({"key", "shift"}));
        QTRY_COMPARE_WITH_TIMEOUT(grabber->keyboardEvents(), 1, 30000);
        const int mouseBefore = grabber->mouseEvents();
        QCOMPARE(mouseBefore, 0);

        for (const QStringList &command : input) {
            if (command.first() == "sleep")
                QTest::qWait(int(command.at(1).toDouble() * 1000));
            else
                QVERIFY(xdotool(command));
        }
        QVERIFY(xdotool({"key", "shift"}));
        QTRY_COMPARE_WITH_TIMEOUT(grabber->keyboardEvents(), 1 + keyboard + 1, 30000);
        settle();
        QCOMPARE(grabber->mouseEvents(), mouse);
        QCOMPARE(grabber->keyboardEvents(), keyboard + 2);
    }

    void wheelRule_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<qint64>("lastSec");
        QTest::addColumn<qint64>("lastUsec");
        QTest::addColumn<qint64>("nowSec");
        QTest::addColumn<qint64>("nowUsec");
        QTest::addColumn<bool>("counts");
        QTest::newRow("first press") << true << 0LL << 0LL << 100LL << 0LL << true;
        QTest::newRow("100 ms later") << false << 100LL << 0LL << 100LL << 100000LL << false;
        QTest::newRow("999999 us later") << false << 100LL << 500000LL << 101LL << 499999LL << false;
        QTest::newRow("1000000 us later") << false << 100LL << 500000LL << 101LL << 500000LL << true;
        QTest::newRow("1.5 s later") << false << 100LL << 0LL << 101LL << 500000LL << true;
        QTest::newRow("clock set back an hour") << false << 5000LL << 0LL << 1400LL << 0LL << true;
        QTest::newRow("clock set back a little") << false << 100LL << 0LL << 99LL << 0LL << false;
    }
    void wheelRule()
    {
        QFETCH(bool, first);
        QFETCH(qint64, lastSec);
        QFETCH(qint64, lastUsec);
        QFETCH(qint64, nowSec);
        QFETCH(qint64, nowUsec);
        QFETCH(bool, counts);
        const timeval last = {time_t(lastSec), suseconds_t(lastUsec)};
        const timeval now = {time_t(nowSec), suseconds_t(nowUsec)};
        QCOMPARE(XIHook::wheelCounts(first ? nullptr : &last, now), counts);
    }

    // The per-minute issue, on a shortened minute; a quiet minute gives 0, 0.
    void minutesHandedOn()
    {
        CTrackingTimes times;
        times.activityMinute = 1;
        CTrackingTimes::set(times);
        CEventGrabber *grabber = CEventGrabber::instance();
        QSignalSpy collected(grabber, &CEventGrabber::collected);
        grabber->start_collect();
        QVERIFY(xdotool({"key", "a", "b"}));
        QVERIFY(xdotool({"click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(collected.size() >= 3, 30000);
        int keys = 0;
        int clicks = 0;
        for (const QList<QVariant> &minute : collected) {
            keys += minute.at(0).toInt();
            clicks += minute.at(1).toInt();
        }
        keys += grabber->keyboardEvents();
        clicks += grabber->mouseEvents();
        QCOMPARE(keys, 2);
        QCOMPARE(clicks, 1);
        bool quiet = false;
        for (const QList<QVariant> &minute : collected)
            quiet = quiet || (minute.at(0).toInt() == 0 && minute.at(1).toInt() == 0);
        QVERIFY(quiet);
    }

    void startTwiceStopAndRestart()
    {
        CEventGrabber *grabber = CEventGrabber::instance();
        grabber->start_collect();
        QVERIFY(xdotool({"key", "a"}));
        QTRY_COMPARE_WITH_TIMEOUT(grabber->keyboardEvents(), 1, 30000);
        grabber->start_collect();   // only a trace line: the count stays
        QCOMPARE(grabber->keyboardEvents(), 1);
        grabber->stop_collect();
        QVERIFY(!grabber->isActive());
        QCOMPARE(grabber->keyboardEvents(), 1);
        QVERIFY(xdotool({"key", "a"}));
        QTest::qWait(300);
        QCOMPARE(grabber->keyboardEvents(), 1);
        // A stop right after a start is never lost.
        for (int i = 0; i < 20; ++i) {
            grabber->start_collect();
            grabber->stop_collect();
        }
        grabber->start_collect();
        QCOMPARE(grabber->keyboardEvents(), 0);
    }

    void automationCounts_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("keyboard");
        QTest::addColumn<int>("mouse");
        QTest::newRow("keyboard 25") << QStringList{"keyboard_activity", "25"} << 25 << 0;
        QTest::newRow("mouse 7") << QStringList{"mouse_activity", "7"} << 0 << 7;
        QTest::newRow("not a number adds 0") << QStringList{"mouse_activity", "x7"} << 0 << 0;
        QTest::newRow("negative is not unsigned") << QStringList{"keyboard_activity", "-3"} << 0 << 0;
        QTest::newRow("word alone") << QStringList{"keyboard_activity"} << 0 << 0;
        QTest::newRow("third item") << QStringList{"keyboard_activity", "5", "x"} << 0 << 0;
        QTest::newRow("other command") << QStringList{"click", "5"} << 0 << 0;
    }
    void automationCounts()
    {
        QFETCH(QStringList, command);
        QFETCH(int, keyboard);
        QFETCH(int, mouse);
        CEventGrabber *grabber = CEventGrabber::instance();
        grabber->start_collect();
        ZirkoEventManager::instance()->sendEvent(new ATcommandEvent(command));
        settle();
        QCOMPARE(grabber->keyboardEvents(), keyboard);
        QCOMPARE(grabber->mouseEvents(), mouse);
    }

    void automationWhileOffIsDiscarded()
    {
        CEventGrabber *grabber = CEventGrabber::instance();
        ZirkoEventManager::instance()->sendEvent(new ATcommandEvent({"keyboard_activity", "9"}));
        settle();
        QCOMPARE(grabber->keyboardEvents(), 9);
        grabber->start_collect();
        QCOMPARE(grabber->keyboardEvents(), 0);
    }

    void collector()
    {
        CEventCollector collector;
        QCOMPARE(collector.serialize(), QByteArray());
        CBiasedTime::setCorrectDateTime(utc("1970-01-01T00:01:00"));
        collector.appendEvents(5, 1);
        collector.appendEvents(12, 3);   // same minute: replaces
        CBiasedTime::setCorrectDateTime(utc("1970-01-01T00:02:00"));
        collector.appendEvents(0, 7);
        QCOMPARE(collector.count(), 2);
        QCOMPARE(collector.totalKeyboardEvents(), qint64(17));
        QCOMPARE(collector.totalMouseEvents(), qint64(11));
        QCOMPARE(collector.serialize(), QByteArray("60,12,3,\r\n120,0,7"));
        // The same hour and minute on the next day is the same entry.
        CBiasedTime::setCorrectDateTime(utc("1970-01-02T00:01:59"));
        collector.appendEvents(4, 4);
        QCOMPARE(collector.count(), 2);
        QCOMPARE(collector.serialize(), QByteArray("60,4,4,\r\n120,0,7"));
        collector.clear();
        QCOMPARE(collector.count(), 0);
        QCOMPARE(collector.totalKeyboardEvents(), qint64(0));
        QCOMPARE(collector.serialize(), QByteArray());
    }
};

// Raw input is counted server-wide: on the shared display other tests' typing
// would land in these counts.
ZIRKO_OWN_DISPLAY_TEST_MAIN(ActivityTest)
#include "tst_activity.moc"
