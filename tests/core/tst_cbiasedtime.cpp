#include <QtTest>

#include "core/cbiasedtime.h"
#include "core/ccorrectedtime.h"
#include "core/cgivenupthreads.h"
#include "support/testsupport.h"
#include "testpaths.h"

namespace {
QDateTime utc(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

// Both readings at one tick: the UTC reading taken before and after the
// local one agree.
bool readTogether(QDateTime *local, QDateTime *universal)
{
    for (int i = 0; i < 100; ++i) {
        const QDateTime before = CBiasedTime::currentDateTimeUtc();
        *local = CBiasedTime::currentDateTime();
        *universal = CBiasedTime::currentDateTimeUtc();
        if (before == *universal)
            return true;
    }
    return false;
}
} // namespace

class BiasedTimeTest : public QObject
{
    Q_OBJECT
private slots:
    void systemTimeBeforeAnySetting()
    {
        QVERIFY(!CBiasedTime::isRunning());
        const QDateTime local = CBiasedTime::currentDateTime();
        const QDateTime universal = CBiasedTime::currentDateTimeUtc();
        QCOMPARE(local.timeSpec(), Qt::LocalTime);
        QCOMPARE(universal.timeSpec(), Qt::UTC);
        QVERIFY(qAbs(local.secsTo(QDateTime::currentDateTime())) <= 1);
        QVERIFY(qAbs(universal.secsTo(QDateTime::currentDateTimeUtc())) <= 1);
        // Reading never makes the clock.
        QVERIFY(!CBiasedTime::isRunning());

        CBiasedTime::instance();
        QVERIFY(CBiasedTime::isRunning());
        QVERIFY(qAbs(CBiasedTime::currentDateTimeUtc().secsTo(QDateTime::currentDateTimeUtc())) <= 1);
    }

    void runsOnFromTheSetTime()
    {
        const QDateTime set = utc("2031-03-04T05:06:07");
        CBiasedTime::setCorrectDateTime(set);
        const QDateTime first = CBiasedTime::currentDateTimeUtc();
        QVERIFY(first >= set && first <= set.addSecs(1));
        QTRY_VERIFY_WITH_TIMEOUT(CBiasedTime::currentDateTimeUtc() >= set.addSecs(5), 30000);
        // Whole seconds from the set moment, one per tick.
        QCOMPARE(CBiasedTime::currentDateTimeUtc().time().msec(), 0);
        QCOMPARE(set.secsTo(CBiasedTime::currentDateTimeUtc()) < 60, true);
    }

    void readingsDifferOnlyInTheirSpec()
    {
        CBiasedTime::setCorrectDateTime(utc("2031-03-04T05:06:07"));
        QDateTime local;
        QDateTime universal;
        QVERIFY(readTogether(&local, &universal));
        QCOMPARE(local.timeSpec(), Qt::LocalTime);
        QCOMPARE(universal.timeSpec(), Qt::UTC);
        QCOMPARE(local.toUTC(), universal);
        QCOMPARE(local, universal);
    }

    void setMovesBackwardsAndIgnoresInvalid()
    {
        CBiasedTime::setCorrectDateTime(utc("2031-03-04T05:06:07"));
        const QDateTime earlier = utc("2019-12-31T23:59:50");
        CBiasedTime::setCorrectDateTime(earlier);
        QVERIFY(CBiasedTime::currentDateTimeUtc() < earlier.addSecs(30));
        QVERIFY(CBiasedTime::currentDateTimeUtc() >= earlier);
        // A local moment is held as the same instant.
        const QDateTime local = utc("2022-06-01T12:00:00").toLocalTime();
        CBiasedTime::setCorrectDateTime(local);
        QVERIFY(CBiasedTime::currentDateTimeUtc() >= utc("2022-06-01T12:00:00"));
        QVERIFY(CBiasedTime::currentDateTimeUtc() < utc("2022-06-01T12:00:30"));
        CBiasedTime::setCorrectDateTime(QDateTime());
        QVERIFY(CBiasedTime::currentDateTimeUtc() >= utc("2022-06-01T12:00:00"));
        QVERIFY(CBiasedTime::currentDateTimeUtc() < utc("2022-06-01T12:00:30"));
    }

    // The system clock jumps back three years and forward forty days while
    // the clock runs on (the process runs under faketime).
    void systemClockJumpsDoNotMoveIt()
    {
        QTemporaryDir dir;
        const QString stamp = dir.filePath(QStringLiteral("faketime"));
        auto setSystemClock = [&](const QByteArray &offset) {
            QFile file(stamp);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(offset + "\n");
        };
        setSystemClock("+0");

        QProcess fixture;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), stamp);
        env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        // Timers keep real time.
        env.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        fixture.setProcessEnvironment(env);
        TestSupport::preloadLibrary(fixture, QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"));
        fixture.start(TestPaths::programDir() + QStringLiteral("/clock_fixture"), QStringList());
        QVERIFY(fixture.waitForStarted());

        auto ask = [&](const QByteArray &command) -> QStringList {
            fixture.write(command + "\n");
            while (!fixture.canReadLine()) {
                if (!fixture.waitForReadyRead(30000))
                    return {};
            }
            return QString::fromLatin1(fixture.readLine()).trimmed().split(QLatin1Char(' '));
        };
        const QDateTime set = utc("2031-03-04T05:06:07");
        QCOMPARE(ask("set 2031-03-04T05:06:07Z"), QStringList({"clock", "2031-03-04T05:06:07Z"}));

        QStringList reply = ask("wait 2");
        QCOMPARE(reply.value(0), QStringLiteral("clock"));
        QDateTime last = QDateTime::fromString(reply.value(1), Qt::ISODate);
        QVERIFY(last >= set.addSecs(2));

        setSystemClock("-1095d");
        reply = ask("system");
        const QDateTime system = QDateTime::fromString(reply.value(1), Qt::ISODate);
        QVERIFY2(system.daysTo(QDateTime::currentDateTimeUtc()) > 1000, qPrintable(reply.join(' ')));
        reply = ask("wait 2");
        QDateTime now = QDateTime::fromString(reply.value(1), Qt::ISODate);
        QVERIFY2(now >= last.addSecs(2) && now < set.addSecs(120), qPrintable(reply.join(' ')));
        last = now;

        setSystemClock("+40d");
        reply = ask("wait 2");
        now = QDateTime::fromString(reply.value(1), Qt::ISODate);
        QVERIFY2(now >= last.addSecs(2) && now < set.addSecs(120), qPrintable(reply.join(' ')));

        // After quit the held time stays.
        reply = ask("quit");
        QCOMPARE(reply.value(0), QStringLiteral("stopped"));
        const QString frozen = reply.value(1);
        reply = ask("sleep 2500");
        QCOMPARE(reply, QStringList({"clock", frozen}));

        fixture.write("exit\n");
        QVERIFY(fixture.waitForFinished(30000));
        QCOMPARE(fixture.exitCode(), 0);
    }

    // Last: the tick ends for good.
    void quitFreezesTheClock()
    {
        CBiasedTime::setCorrectDateTime(utc("2031-03-04T05:06:07"));
        QVERIFY(CBiasedTime::isRunning());
        // The end of the program awaits the tick, until it ends.
        QCOMPARE(CGivenUpThreads::running(), 1);
        CBiasedTime::instance()->quit();
        // The tick thread ends by itself, this thread's events unprocessed:
        // at exit this thread waits on it.
        QDeadlineTimer deadline(30000);
        while (CBiasedTime::isRunning() && !deadline.hasExpired())
            QThread::msleep(10);
        QVERIFY(!CBiasedTime::isRunning());
        QCOMPARE(CGivenUpThreads::running(), 0);
        const QDateTime frozen = CBiasedTime::currentDateTimeUtc();
        QTest::qWait(2500);
        QCOMPARE(CBiasedTime::currentDateTimeUtc(), frozen);
        QCOMPARE(CBiasedTime::currentDateTime(), frozen);
        // start() does not bring it back.
        CBiasedTime::instance()->start();
        QTest::qWait(1500);
        QVERIFY(!CBiasedTime::isRunning());
        QCOMPARE(CBiasedTime::currentDateTimeUtc(), frozen);
    }
};

QTEST_GUILESS_MAIN(BiasedTimeTest)
#include "tst_cbiasedtime.moc"
