// The record time texts and the record times: the same as QDateTime's own
// conversions of the local time, in time zones with summer time, half and
// quarter hours.
#include <QtTest>

#include "teamroom/history/chathistoryfile.h"
#include "teamroom/history/historytimetext.h"

#include <time.h>

class TimeTextTest : public QObject
{
    Q_OBJECT

    static void useZone(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private slots:
    void cleanupTestCase()
    {
        useZone("UTC");
    }

    void sameAsToString_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("around"); // a change of the zone's offset
        QTest::newRow("UTC") << QByteArray("UTC") << qint64(1711846800);
        QTest::newRow("Berlin, spring") << QByteArray("Europe/Berlin") << qint64(1711846800);
        QTest::newRow("Berlin, autumn") << QByteArray("Europe/Berlin") << qint64(1729990800);
        QTest::newRow("Lord Howe: half an hour") << QByteArray("Australia/Lord_Howe") << qint64(1712415600);
        QTest::newRow("St John's: minus 3:30") << QByteArray("America/St_Johns") << qint64(1710050400);
        QTest::newRow("Kathmandu: plus 5:45") << QByteArray("Asia/Kathmandu") << qint64(1700000000);
    }

    void sameAsToString()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, around);
        useZone(zone);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(around).offsetFromUtc() != 0, zone != "UTC"); // the zone is in use
        const QStringList formats{"(hh:mm:ss)", "h:m:s", "HH.mm - ss", "hh", "", "hh:mm:ss ap", "dd.MM.yyyy hh:mm",
                                  "'at' hh:mm", "hhh:mm", "hh:mm t"};
        for (const QString &format : formats) {
            HistoryTimeText text(format);
            for (qint64 t = around - 6 * 3600; t <= around + 6 * 3600; t += 59) {
                const QString expected = QDateTime::fromSecsSinceEpoch(t).toString(format);
                QVERIFY2(text.text(quint32(t)) == expected,
                         qPrintable(QStringLiteral("%1 at %2: %3").arg(format).arg(t).arg(expected)));
            }
            for (const quint32 t : {0u, 59u, 86399u, 4294967295u})
                QCOMPARE(text.text(t), QDateTime::fromSecsSinceEpoch(t).toString(format));
        }
    }

    // A record's time from a local date-time: the seconds that
    // QDateTime::toSecsSinceEpoch() gives, also in the hours that summer
    // time skips or repeats, for date-times made from a time since 1970 and
    // from a wall-clock date and time alike.
    void recordTimes_data()
    {
        sameAsToString_data();
    }

    void recordTimes()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, around);
        useZone(zone);
        LocalRecordTime recordTime;
        for (qint64 t = around - 6 * 3600; t <= around + 6 * 3600; t += 37) {
            const QDateTime instant = QDateTime::fromMSecsSinceEpoch(t * 1000 + t % 1000);
            const QDateTime wall(instant.date(), instant.time(), Qt::LocalTime);
            for (const QDateTime &dateTime : {instant, wall}) {
                const quint32 expected = ChatHistoryFile::recordTime(dateTime);
                QVERIFY2(recordTime.seconds(dateTime) == expected,
                         qPrintable(dateTime.toString(Qt::ISODateWithMs) + " " + QString::number(expected)));
            }
        }
        for (const QDateTime &dateTime : {QDateTime(), QDateTime::fromSecsSinceEpoch(-5), QDateTime::fromSecsSinceEpoch(0),
                                          QDateTime::fromSecsSinceEpoch(4294967294), QDateTime::fromSecsSinceEpoch(4294967295),
                                          QDateTime::fromSecsSinceEpoch(10, Qt::UTC)})
            QCOMPARE(recordTime.seconds(dateTime), ChatHistoryFile::recordTime(dateTime));
    }
};

QTEST_GUILESS_MAIN(TimeTextTest)
#include "tst_timetext.moc"
