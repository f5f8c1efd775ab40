#include <QtTest>

#include "core/localclock.h"

#include <cstdlib>
#include <ctime>

namespace {
// Sleeps into the next whole second: from there a zone set before is read.
void nextSecond()
{
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    while (QDateTime::currentMSecsSinceEpoch() / 1000 == second)
        QThread::msleep(5);
}

void setZone(const QByteArray &zone)
{
    if (zone.isNull())
        ::unsetenv("TZ");
    else
        ::setenv("TZ", zone.constData(), 1);
    ::tzset();
}
} // namespace

class LocalClockTest : public QObject
{
    Q_OBJECT

    QByteArray m_zone = qgetenv("TZ");
    bool m_hadZone = qEnvironmentVariableIsSet("TZ");

private slots:
    void cleanupTestCase() { setZone(m_hadZone ? m_zone : QByteArray()); }

    void readsAsTheLocalClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC0");
        QTest::newRow("east, half hours") << QByteArray("ABC-5:30");
        QTest::newRow("west") << QByteArray("XYZ+3");
        QTest::newRow("with summer time") << QByteArray("EST5EDT,M3.2.0,M11.1.0");
    }
    // The same instant and wall-clock reading as the toolkit's local clock,
    // a zone changed meanwhile included, from the next second on.
    void readsAsTheLocalClock()
    {
        QFETCH(QByteArray, zone);
        LocalClock::now(); // the zone before is the one held
        setZone(zone);
        nextSecond();
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = LocalClock::now();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(before <= now && now <= after);
        QCOMPARE(now.offsetFromUtc(), before.offsetFromUtc());
        const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
        QVERIFY2(before.toString(format) <= now.toString(format) && now.toString(format) <= after.toString(format),
                 qPrintable(now.toString(format)));
    }
};

QTEST_GUILESS_MAIN(LocalClockTest)
#include "tst_localclock.moc"
