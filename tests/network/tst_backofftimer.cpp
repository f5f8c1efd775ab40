#include <QtTest>

#include "network/cexponentialbackofftimer.h"

class TestBackoffTimer : public QObject
{
    Q_OBJECT

private slots:
    void delaysStayBelowDoublingBound();
    void stopKeepsGrowthResetRestarts_data();
    void stopKeepsGrowthResetRestarts();
    void idleCallsAreHarmless();
    void restartWhileWaiting();
    void timeoutFiresOnce();
};

namespace {
// 500 ms doubled per earlier start, at most ten times.
int expectedBound(int starts)
{
    return 500 << qMin(starts, 10);
}
} // namespace

void TestBackoffTimer::delaysStayBelowDoublingBound()
{
    CExponentialBackoffTimer timer(QStringLiteral("test"));
    const int rounds = 300;
    const int startsPerRound = 14;
    QVector<int> largest(startsPerRound, -1);
    for (int round = 0; round < rounds; ++round) {
        timer.reset();
        for (int n = 0; n < startsPerRound; ++n) {
            timer.start();
            const int delay = timer.interval();
            QVERIFY2(delay >= 0 && delay < expectedBound(n),
                     qPrintable(QString("start %1 gave %2 ms").arg(n + 1).arg(delay)));
            largest[n] = qMax(largest[n], delay);
        }
        timer.stop();
    }
    // Over this many draws the upper half of every bound is reached, so the
    // bound really grows (and stops growing at 512 s).
    for (int n = 0; n < startsPerRound; ++n)
        QVERIFY2(largest[n] >= expectedBound(n) / 2, qPrintable(QString("start %1 peaked at %2 ms").arg(n + 1).arg(largest[n])));
    QCOMPARE(expectedBound(13), 512000);
}

void TestBackoffTimer::stopKeepsGrowthResetRestarts_data()
{
    QTest::addColumn<bool>("resetBetween");
    QTest::addColumn<int>("attemptsAfter");
    QTest::newRow("stop keeps the count") << false << 4;
    QTest::newRow("reset clears the count") << true << 1;
}

void TestBackoffTimer::stopKeepsGrowthResetRestarts()
{
    QFETCH(bool, resetBetween);
    QFETCH(int, attemptsAfter);
    CExponentialBackoffTimer timer(QStringLiteral("test"));
    timer.start();
    timer.start();
    timer.start();
    if (resetBetween)
        timer.reset();
    else
        timer.stop();
    QVERIFY(!timer.isActive());
    timer.start();
    QCOMPARE(timer.attempts(), attemptsAfter);
    QVERIFY(timer.interval() < expectedBound(attemptsAfter - 1));
    QCOMPARE(CExponentialBackoffTimer::bound(timer.attempts() - 1), expectedBound(attemptsAfter - 1));
}

void TestBackoffTimer::idleCallsAreHarmless()
{
    CExponentialBackoffTimer timer(QStringLiteral("test"));
    timer.reset();
    timer.stop();
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.attempts(), 0);
    QCOMPARE(timer.interval(), -1);
}

void TestBackoffTimer::restartWhileWaiting()
{
    CExponentialBackoffTimer timer(QStringLiteral("test"));
    for (int i = 0; i < 5; ++i)
        timer.start();
    QVERIFY(timer.isActive());
    QCOMPARE(timer.attempts(), 5);
    QSignalSpy spy(&timer, &CExponentialBackoffTimer::timeout);
    timer.reset();
    timer.start(); // below 500 ms again
    QVERIFY(spy.wait(1000));
    QCOMPARE(spy.count(), 1);
}

void TestBackoffTimer::timeoutFiresOnce()
{
    CExponentialBackoffTimer timer(QStringLiteral("test"));
    QSignalSpy spy(&timer, &CExponentialBackoffTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.start();
    QVERIFY(spy.wait(1000));
    // A coarse timer may fire up to 5 % early.
    QVERIFY(clock.elapsed() >= timer.interval() * 95 / 100 - 1);
    QVERIFY(!timer.isActive());
    QTest::qWait(600);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestBackoffTimer)
#include "tst_backofftimer.moc"
