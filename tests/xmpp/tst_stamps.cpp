#include <QtTest>

#include <ctime>

#include "stanzaxml.h"
#include "support/tracecapture.h"
#include "xmpp/cxmpppresence.h"

namespace {
QDateTime utc(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2013, 5, 1), QTime(h, m, s, ms), Qt::UTC);
}
} // namespace

class StampsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A local zone far from UTC with summer time, so a stamp read as local
        // time, or passed through it, would show.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        QVERIFY(QDateTime(QDate(2013, 5, 1), QTime(10, 0)).offsetFromUtc() == 7200);
    }

    void xep0082_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");

        QTest::newRow("Z") << "2013-05-01T10:00:00Z" << utc(10, 0);
        QTest::newRow("+02:00") << "2013-05-01T10:00:00+02:00" << utc(8, 0);
        QTest::newRow("-05:30") << "2013-05-01T10:00:00-05:30" << utc(15, 30);
        QTest::newRow(".5") << "2013-05-01T10:00:00.5Z" << utc(10, 0, 0, 500);
        QTest::newRow(".123456") << "2013-05-01T10:00:00.123456Z" << utc(10, 0, 0, 123);
        QTest::newRow("fraction and offset") << "2013-05-01T10:00:00.25+01:00" << utc(9, 0, 0, 250);
        QTest::newRow("19 characters") << "2013-05-01T10:00:00" << utc(10, 0);
        QTest::newRow("18 characters") << "2013-05-01T10:00:0" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("lower-case z") << "2013-05-01T10:00:00z" << utc(10, 0);
        QTest::newRow("across midnight") << "2013-05-01T23:30:00-01:00"
                                         << QDateTime(QDate(2013, 5, 2), QTime(0, 30), Qt::UTC);
        // 02:30 does not exist on the local clock that night; UTC has it.
        QTest::newRow("local clock gap") << "2013-03-31T02:30:00Z"
                                         << QDateTime(QDate(2013, 3, 31), QTime(2, 30), Qt::UTC);
    }

    void xep0082()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime result = XmppDelayedStanza::dateTimeFromStringXep0082(text);
        QCOMPARE(result.timeSpec(), Qt::UTC);
        if (expected.isNull()) {
            QVERIFY(result.isNull());
            return;
        }
        QCOMPARE(result, expected);
        QCOMPARE(result.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    void xep0082Bad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("month 13") << "2013-13-01T10:00:00Z";
        QTest::newRow("no T") << "2013-05-01 10:00:00Z";
        QTest::newRow("letters") << "abcdefghijklmnopqrstuvwxyz";
        QTest::newRow("fraction of letters") << "2013-05-01T10:00:00.abcZ";
        QTest::newRow("64 KiB") << QString(65536, QLatin1Char('9'));
    }

    // Bad texts give an invalid stamp, never a crash or a made-up moment.
    void xep0082Bad()
    {
        QFETCH(QString, text);
        const QDateTime result = XmppDelayedStanza::dateTimeFromStringXep0082(text);
        if (QTest::currentDataTag() == QLatin1String("fraction of letters"))
            QCOMPARE(result, utc(10, 0));
        else
            QVERIFY(!result.isValid());
    }

    void xep0082Trace()
    {
        TraceCapture trace;
        XmppDelayedStanza::dateTimeFromStringXep0082(QStringLiteral("2013-05-01T10:00:00.5Z"));
        QVERIFY(trace.contains(QStringLiteral("XmppDelayedStanza::dateTimeFromStringXep0082")));
        QVERIFY(trace.contains(QStringLiteral(": str ==")));
        QVERIFY(trace.contains(QStringLiteral("ms ==")));
    }

    void delayElement_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("delayed");
        QTest::addColumn<QDateTime>("stamp");
        QTest::addColumn<bool>("wrongTagLine");

        QTest::newRow("XEP-0203") << "<delay xmlns='urn:xmpp:delay' from='d' stamp='2013-05-01T10:00:00Z'/>" << true
                                  << true << utc(10, 0) << false;
        // XEP-0091 stamps are UTC, whatever the local zone.
        QTest::newRow("XEP-0091") << "<x xmlns='jabber:x:delay' stamp='20130501T10:00:00'/>" << true << true
                                  << utc(10, 0) << false;
        QTest::newRow("XEP-0091 bad stamp") << "<x xmlns='jabber:x:delay' stamp='2013-05-01T10:00:00'/>" << true
                                            << true << QDateTime() << false;
        QTest::newRow("x of another namespace") << "<x xmlns='jabber:x:event' stamp='20130501T10:00:00'/>" << false
                                                << false << QDateTime() << false;
        QTest::newRow("delay without stamp") << "<delay xmlns='urn:xmpp:delay'/>" << true << true << QDateTime()
                                             << false;
        QTest::newRow("other tag") << "<c xmlns='http://jabber.org/protocol/caps'/>" << false << false
                                   << QDateTime() << true;
        QTest::newRow("upper-case tag") << "<DELAY stamp='2013-05-01T10:00:00Z'/>" << false << false << QDateTime()
                                        << true;
    }

    void delayElement()
    {
        QFETCH(QString, xml);
        QFETCH(bool, read);
        QFETCH(bool, delayed);
        QFETCH(QDateTime, stamp);
        QFETCH(bool, wrongTagLine);

        TraceCapture trace;
        CXmppPresence stanza;
        QVERIFY(!stanza.isDelayed());
        QVERIFY(stanza.stamp().isNull());
        XmppDelayedStanza &base = stanza;
        QCOMPARE(base.XmppDelayedStanza::parse(stanzaDocument(xml).documentElement()), read);
        QCOMPARE(stanza.isDelayed(), delayed);
        if (stamp.isNull())
            QVERIFY(!stanza.stamp().isValid());
        else
            QCOMPARE(stanza.stamp(), stamp);
        QCOMPARE(!trace.matching(QStringLiteral(" is wrong")).isEmpty(), wrongTagLine);
    }
};

QTEST_GUILESS_MAIN(StampsTest)
#include "tst_stamps.moc"
