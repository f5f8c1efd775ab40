#include <QtTest>

#include "core/ccorrectedtime.h"
#include "core/crandom.h"
#include "network/cnetworkconfig.h"
#include "support/tracecapture.h"
#include "tracker/cscheduler.h"
#include "tracker/ctrackingtimes.h"

namespace {
QDateTime utc(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

// A scheduler on a clock standing at now that draws the given numbers in turn.
void pin(CScheduler &scheduler, const QDateTime &now, QList<quint32> draws)
{
    scheduler.setClock([now] { return now; });
    scheduler.setRandomSource([draws]() mutable {
        const quint32 r = draws.isEmpty() ? 0 : draws.takeFirst();
        return r;
    });
}
} // namespace

class SchedulerTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { CTrackingTimes::reset(); }

    void productionValues()
    {
        const CTrackingTimes times = CTrackingTimes::current();
        QCOMPARE(times.block, 600);
        QCOMPARE(times.firstLead, 60);
        QCOMPARE(times.endMargin, 30);
        QCOMPARE(times.quietStart, 20);
        QCOMPARE(times.firstSnapshotMaxDelay, 5);
        QCOMPARE(CScheduler().snapshotsInterval(), 600);
        QCOMPARE(CNetworkConfig::timeout(), 180000u);
        QCOMPARE(CCorrectedTime::tickInterval(), 1000);
    }

    void planning_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("first");
        QTest::addColumn<QString>("now");
        QTest::addColumn<quint32>("random");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("moment");

        // The three worked examples.
        QTest::newRow("first at 10:03:20") << 600 << true << "2026-03-02T10:03:20" << 1000u << 130 << "2026-03-02T10:05:30";
        QTest::newRow("next at 10:09:31, quiet start") << 600 << false << "2026-03-02T10:09:31" << 5u << 54 << "2026-03-02T10:10:25";
        QTest::newRow("first at 10:08:45, p 525") << 600 << true << "2026-03-02T10:08:45" << 906u << 411 << "2026-03-02T10:15:36";
        // The edges of the first rule and of the block.
        QTest::newRow("first at p 509: exactly a minute") << 600 << true << "2026-03-02T10:08:29" << 12345u << 60 << "2026-03-02T10:09:29";
        QTest::newRow("first at p 510: the next block") << 600 << true << "2026-03-02T10:08:30" << 100u << 190 << "2026-03-02T10:11:40";
        QTest::newRow("next at p 599: earliest, then quiet start") << 600 << false << "2026-03-02T10:09:59" << 0u << 21 << "2026-03-02T10:10:20";
        QTest::newRow("next at p 0: latest position 569") << 600 << false << "2026-03-02T10:00:00" << 569u << 1169 << "2026-03-02T10:19:29";
        QTest::newRow("largest draw") << 600 << false << "2026-03-02T10:00:00" << 0xffffffffu << 697 << "2026-03-02T10:11:37";
        // The 20-second rule at a minute boundary.
        QTest::newRow("14:50:19 moves to 14:50:39") << 600 << false << "2026-03-02T14:45:00" << 19u << 339 << "2026-03-02T14:50:39";
        QTest::newRow("14:50:20 stays") << 600 << false << "2026-03-02T14:45:00" << 20u << 320 << "2026-03-02T14:50:20";
        QTest::newRow("14:51:05 stays") << 600 << false << "2026-03-02T14:45:00" << 65u << 365 << "2026-03-02T14:51:05";
        QTest::newRow("midnight") << 600 << false << "2026-03-02T23:55:00" << 0u << 320 << "2026-03-03T00:00:20";
        // Another interval, measured in the clock's ten-minute block.
        QTest::newRow("interval 900") << 900 << false << "2026-03-02T10:03:20" << 1000u << 830 << "2026-03-02T10:17:10";
        QTest::newRow("interval 900, first") << 900 << true << "2026-03-02T10:03:20" << 1000u << 450 << "2026-03-02T10:10:50";
        // Intervals the arithmetic cannot take: at least one second ahead.
        QTest::newRow("interval 30: no span") << 30 << false << "2026-03-02T10:03:20" << 1000u << 1 << "2026-03-02T10:03:21";
        QTest::newRow("interval 31: span 1") << 31 << false << "2026-03-02T10:09:50" << 7u << 1 << "2026-03-02T10:09:51";
        QTest::newRow("interval 0") << 0 << true << "2026-03-02T10:03:20" << 1000u << 1 << "2026-03-02T10:03:21";
        QTest::newRow("interval -60") << -60 << false << "2026-03-02T10:03:20" << 3u << 1 << "2026-03-02T10:03:21";
        QTest::newRow("interval 300 behind the position") << 300 << false << "2026-03-02T10:06:40" << 0u << 1 << "2026-03-02T10:06:41";
        QTest::newRow("interval 300 before the position") << 300 << false << "2026-03-02T10:03:20" << 10u << 110 << "2026-03-02T10:05:10";
        QTest::newRow("interval 300 behind, large draw") << 300 << false << "2026-03-02T10:06:40" << 269u << 169 << "2026-03-02T10:09:29";
    }
    void planning()
    {
        QFETCH(int, interval);
        QFETCH(bool, first);
        QFETCH(QString, now);
        QFETCH(quint32, random);
        QFETCH(int, delay);
        QFETCH(QString, moment);

        CScheduler scheduler;
        scheduler.setSnapshotsInterval(interval);
        pin(scheduler, utc(now), {random});
        scheduler.scheduleNext(first);
        QVERIFY(scheduler.isPlanned());
        QCOMPARE(scheduler.plannedDelay(), delay);
        QCOMPARE(scheduler.pendingMoment(), utc(moment));
        QVERIFY(scheduler.scheduledTime().isNull());
        QCOMPARE(scheduler.snapshotsInterval(), interval);
    }

    void clampIsLogged()
    {
        TraceCapture trace;
        CScheduler scheduler;
        scheduler.setSnapshotsInterval(20);
        pin(scheduler, utc("2026-03-02T10:03:20"), {0});
        scheduler.scheduleNext(false);
        QVERIFY(trace.contains(QStringLiteral("interval 20 leaves no span")));
    }

    void newIntervalWaitsForTheNextPlanning()
    {
        CScheduler scheduler;
        pin(scheduler, utc("2026-03-02T10:03:20"), {1000, 0});
        scheduler.scheduleNext(false);
        QCOMPARE(scheduler.plannedDelay(), 400 + 430);
        scheduler.setSnapshotsInterval(900);
        QCOMPARE(scheduler.plannedDelay(), 830);
        QCOMPARE(scheduler.pendingMoment(), utc("2026-03-02T10:17:10"));
        QCOMPARE(scheduler.snapshotsInterval(), 900);
        scheduler.scheduleNext(false);
        QCOMPARE(scheduler.plannedDelay(), 700);
    }

    void laterDrawReplacesThePlan()
    {
        CScheduler scheduler;
        pin(scheduler, utc("2026-03-02T10:03:20"), {1000, 50});
        scheduler.scheduleNext();
        QCOMPARE(scheduler.plannedDelay(), 830);
        scheduler.scheduleNext();
        QVERIFY(scheduler.isPlanned());
        QCOMPARE(scheduler.plannedDelay(), 450);
        QCOMPARE(scheduler.findChildren<QTimer *>().size(), 1);
        scheduler.stop();
        QVERIFY(!scheduler.isPlanned());
        QVERIFY(scheduler.pendingMoment().isNull());
    }

    // The tracker seeds the thread's generator; the same seed plans the same moment.
    void defaultRandomIsTheThreadGenerator()
    {
        CScheduler scheduler;
        scheduler.setClock([] { return utc("2026-03-02T10:03:20"); });
        CRandom::seed(4242);
        scheduler.scheduleNext(false);
        const int firstDelay = scheduler.plannedDelay();
        CRandom::seed(4242);
        int expected = int(CRandom::generate() & 0x7fffffffu) % 570 + 400;
        if ((200 + expected) % 600 < 20)
            expected += 20;
        CRandom::seed(4242);
        scheduler.scheduleNext(false);
        QCOMPARE(scheduler.plannedDelay(), firstDelay);
        QCOMPARE(firstDelay, expected);
    }

    void firingSetsTheScheduledTime()
    {
        CTrackingTimes times;
        times.quietStart = 0;
        CTrackingTimes::set(times);

        CScheduler scheduler;
        pin(scheduler, utc("2026-03-02T10:09:59"), {0, 500, 0});
        QDateTime seenDuringSignal;
        int receiverPlan = -1;
        connect(&scheduler, &CScheduler::timeForSnapshot, this, [&] {
            seenDuringSignal = scheduler.scheduledTime();
            // As the tracker does; the scheduler's own plan replaces it.
            scheduler.scheduleNext(true);
            receiverPlan = scheduler.plannedDelay();
        });
        QSignalSpy fired(&scheduler, &CScheduler::timeForSnapshot);
        scheduler.scheduleNext(false);
        QCOMPARE(scheduler.plannedDelay(), 1);
        QVERIFY(scheduler.scheduledTime().isNull());
        QVERIFY(fired.wait(10000));
        QCOMPARE(seenDuringSignal, utc("2026-03-02T10:10:00"));
        QCOMPARE(scheduler.scheduledTime(), utc("2026-03-02T10:10:00"));
        QCOMPARE(receiverPlan, 501);
        QVERIFY(scheduler.isPlanned());
        QCOMPARE(scheduler.plannedDelay(), 1);
        scheduler.stop();
        QVERIFY(scheduler.scheduledTime().isNull());
        QVERIFY(!scheduler.isPlanned());
    }

    // A shortened block cuts the clock into shorter segments.
    void shortenedBlock()
    {
        CTrackingTimes times;
        times.block = 60;
        times.firstLead = 6;
        times.endMargin = 3;
        times.quietStart = 2;
        CTrackingTimes::set(times);
        CScheduler scheduler;
        QCOMPARE(scheduler.snapshotsInterval(), 60);
        pin(scheduler, utc("2026-03-02T10:03:20"), {7, 100});
        scheduler.scheduleNext(true);   // p 20: base 6, span 31
        QCOMPARE(scheduler.plannedDelay(), 13);
        scheduler.scheduleNext(false);  // base 40, span 57: 100 % 57 = 43, 10:04:43
        QCOMPARE(scheduler.plannedDelay(), 83);
        QCOMPARE(scheduler.pendingMoment(), utc("2026-03-02T10:04:43"));
    }
};

QTEST_GUILESS_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
