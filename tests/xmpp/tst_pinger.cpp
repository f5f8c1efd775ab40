#include <QtTest>

#include "streamfixture.h"
#include "xmpp/cxmpppingiq.h"
#include "xmpp/xep0280disableiq.h"
#include "xmpp/xep0280discoinfoiq.h"
#include "xmpp/xep0280enableiq.h"

// The pinger's timers on their own, and the bytes of the small requests of
// the log-in and the keep-alive.
class PingerTest : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const CXmppJid own(QStringLiteral("alice"), QStringLiteral("localhost"), QStringLiteral("r1"));
        CXmppPingIq ping(own);
        ping.setAttribute(XmppStanza::To, QStringLiteral("localhost"));
        const QString id = QStringLiteral("id=\"[^\"]+\"");
        QTest::newRow("ping") << ping.toByteArray()
                              << "<iq type=\"get\" " + id
                                     + " to=\"localhost\" from=\"alice@localhost/r1\"><ping xmlns=\"urn:xmpp:ping\"/></iq>";
        QTest::newRow("disco") << XEP0280DiscoInfoIq(own, QStringLiteral("localhost")).toByteArray()
                               << "<iq type=\"get\" " + id
                                      + " to=\"localhost\" from=\"alice@localhost/r1\"><query "
                                        "xmlns=\"http://jabber.org/protocol/disco#info\"/></iq>";
        XEP0280EnableIq enable(own);
        enable.addAttribute(QStringLiteral("xmlns"), QStringLiteral("jabber:client"));
        QTest::newRow("enable") << enable.toByteArray()
                                << "<iq type=\"set\" xmlns=\"jabber:client\" " + id
                                       + " from=\"alice@localhost/r1\"><enable xmlns=\"urn:xmpp:carbons:2\"/></iq>";
        XEP0280DisableIq disable(own);
        disable.addAttribute(QStringLiteral("xmlns"), QStringLiteral("jabber:client"));
        QTest::newRow("disable") << disable.toByteArray()
                                 << "<iq type=\"set\" xmlns=\"jabber:client\" " + id
                                        + " from=\"alice@localhost/r1\"><disable xmlns=\"urn:xmpp:carbons:2\"/></iq>";
    }
    void requests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QVERIFY2(QRegularExpression(QLatin1Char('^') + expected + QLatin1Char('$')).match(QString::fromUtf8(bytes)).hasMatch(),
                 bytes.constData());
    }

    void defaults()
    {
        CXmppPinger pinger;
        QCOMPARE(pinger.interval(), 180000);
        QCOMPARE(pinger.timeout(), 180000);
    }

    void startTwiceKeepsOneTimer()
    {
        CXmppPinger pinger;
        pinger.start();
        pinger.start();
        const QList<QTimer *> timers = pinger.findChildren<QTimer *>();
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers.at(0)->isActive());
        QCOMPARE(timers.at(0)->interval(), 180000);
        QVERIFY(timers.at(0)->isSingleShot());
    }

    void stopWithoutTimersDoesNothing()
    {
        CXmppPinger pinger;
        pinger.stop();
        QVERIFY(pinger.findChildren<QTimer *>().isEmpty());
    }

    void noStreamSendsNothing()
    {
        CXmppPinger pinger;
        pinger.setInterval(20);
        pinger.start();
        QTest::qWait(100);
        QVERIFY(!pinger.isWaitingForAnswer());
        pinger.handleNetworkTimeout();
    }

    // A ping waiting for its answer: stop() drops the time-out, so nothing
    // is closed.
    void stopWhileWaiting()
    {
        RecordingStream stream;
        QSignalSpy disconnected(&stream, &CXmppStream::disconnected);
        CXmppPinger pinger;
        pinger.setStream(&stream);
        pinger.setInterval(20);
        pinger.setTimeout(100);
        pinger.start();
        QTRY_VERIFY(pinger.isWaitingForAnswer());
        pinger.stop();
        QVERIFY(!pinger.isWaitingForAnswer());
        QTest::qWait(250);
        QCOMPARE(disconnected.count(), 0);
    }
};

QTEST_GUILESS_MAIN(PingerTest)
#include "tst_pinger.moc"
