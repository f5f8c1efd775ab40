#include <QtTest>

#include <QHostInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>

#include "core/cbiasedtime.h"
#include "core/configv2.h"
#include "network/cteam.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "network/cnetworkconfig.h"
#include "support/ntppeers.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/trackingpeers.h"
#include "support/webapistandin.h"
#include "tracker/cntpthread.h"
#include "tracker/ctimemanager.h"
#include "tracker/ctrackingtimes.h"
#include "tracker/czirkoping.h"

namespace {
const qint64 EraOffset = 2208988800LL;
const quint64 SentStamp = Q_UINT64_C(0x1122334455667788);
const QDateTime Before = QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC);
const QString Password = QStringLiteral("Ping pa55word");

// A reply to SentStamp, shaped by the arguments.
QByteArray reply(int leap, int mode, int stratum, quint64 originate, quint32 transmitSeconds, int size = 48)
{
    QByteArray packet(48, '\0');
    packet[0] = char((leap << 6) | (4 << 3) | mode);
    packet[1] = char(stratum);
    // Through buffers of their own: the optimiser cannot see that the packet
    // holds 48 bytes and warns of writes past its end.
    const auto put = [&packet](int at, auto value) {
        uchar bytes[sizeof value];
        qToBigEndian(value, bytes);
        packet.replace(at, int(sizeof value), reinterpret_cast<const char *>(bytes), int(sizeof value));
    };
    put(32, quint32(transmitSeconds + 7)); // receive stamp: not the one used
    put(24, originate);
    put(40, transmitSeconds);
    return packet.left(size);
}

quint32 ntpSeconds(qint64 unixSeconds)
{
    return quint32(unixSeconds + EraOffset);
}

void useTimeServer(const QString &host, quint16 port)
{
    TestSupport::storeSetting("ZirkoServerTemplates/NTPserverPath", host);
    TestSupport::storeSetting("Zirko/ntpPort", port);
}

// One exchange on a worker, waited for.
void runExchange(bool *errorSignal = nullptr)
{
    CNtpThread thread;
    QSignalSpy errors(&thread, &CNtpThread::error);
    thread.start();
    QVERIFY(thread.wait(30000));
    if (errorSignal)
        *errorSignal = !errors.isEmpty();
}
} // namespace

class TimeSyncTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;

    QList<QJsonObject> pings() const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &request : m_server.requests()) {
            if (request.value("fields").toObject().value("status").toString() == "C_PING")
                found << request;
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(TrackingPeers::setUp(m_server, &why), qPrintable(why));
        TestSupport::storeSetting("UserSettings/userId", "tim");
        CUserData::setPassword(Password);
        CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme"), false));
        CTrackingTimes times;
        times.ntpReplyWaitMs = 1500;
        CTrackingTimes::set(times);
    }

    void init()
    {
        QVERIFY(m_server.clearRules());
        CBiasedTime::setCorrectDateTime(Before);
    }

    void productionTimings()
    {
        const CTrackingTimes production;
        QCOMPARE(production.timeSyncMs, 600000);
        QCOMPARE(production.ntpReplyWaitMs, 5000);
        QCOMPARE(production.cameraWaitMs, 10000);
    }

    void requestLayout()
    {
        const QByteArray packet = CNtpThread::request(SentStamp);
        QCOMPARE(packet.size(), 48);
        QCOMPARE(quint8(packet.at(0)), quint8(0x0B));
        QCOMPARE(packet.mid(1, 39), QByteArray(39, '\0'));
        QCOMPARE(qFromBigEndian<quint64>(packet.constData() + 40), SentStamp);
    }

    void readReply_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("why");
        const quint32 now = ntpSeconds(1700000000);
        QTest::newRow("answer") << reply(0, 4, 2, SentStamp, now) << true << qint64(1700000000) << QString();
        QTest::newRow("60 s after 1970") << reply(0, 4, 1, SentStamp, 0x83AA7EBCu) << true << qint64(60) << QString();
        QTest::newRow("1970") << reply(0, 4, 1, SentStamp, 0x83AA7E80u) << true << qint64(0) << QString();
        QTest::newRow("stratum 15") << reply(0, 4, 15, SentStamp, now) << true << qint64(1700000000) << QString();
        QTest::newRow("leap second coming") << reply(1, 4, 2, SentStamp, now) << true << qint64(1700000000) << QString();
        QTest::newRow("longer datagram") << reply(0, 4, 2, SentStamp, now) + QByteArray(20, 'x') << true
                                         << qint64(1700000000) << QString();
        QTest::newRow("wrong originate") << reply(0, 4, 2, SentStamp + 1, now) << false << qint64(0)
                                         << "does not answer";
        QTest::newRow("zero originate") << reply(0, 4, 2, 0, now) << false << qint64(0) << "does not answer";
        QTest::newRow("mode 3") << reply(0, 3, 2, SentStamp, now) << false << qint64(0) << "mode 3";
        QTest::newRow("broadcast mode 5") << reply(0, 5, 2, SentStamp, now) << false << qint64(0) << "mode 5";
        QTest::newRow("stratum 0, kiss of death") << reply(0, 4, 0, SentStamp, now) << false << qint64(0)
                                                  << "stratum 0";
        QTest::newRow("stratum 16") << reply(0, 4, 16, SentStamp, now) << false << qint64(0) << "stratum 16";
        QTest::newRow("leap indicator 3") << reply(3, 4, 2, SentStamp, now) << false << qint64(0) << "leap";
        QTest::newRow("47 bytes") << reply(0, 4, 2, SentStamp, now, 47) << false << qint64(0) << "short";
        QTest::newRow("empty") << QByteArray() << false << qint64(0) << "short";
        QTest::newRow("zero transmit") << reply(0, 4, 2, SentStamp, 0) << false << qint64(0) << "no transmit";
    }
    void readReply()
    {
        QFETCH(QByteArray, packet);
        QFETCH(bool, accepted);
        QFETCH(qint64, seconds);
        QFETCH(QString, why);
        qint64 read = -1;
        QString reason;
        QCOMPARE(CNtpThread::readReply(packet, SentStamp, &read, &reason), accepted);
        if (accepted)
            QCOMPARE(read, seconds);
        else
            QVERIFY2(reason.contains(why), qPrintable(reason));
    }

    // Against the scripted server: only its answer to our request moves the clock.
    void exchange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sets");
        QTest::newRow("good") << "good" << true;
        QTest::newRow("wrong originate") << "wrong-originate" << false;
        QTest::newRow("mode 3") << "mode3" << false;
        QTest::newRow("stratum 0") << "stratum0" << false;
        QTest::newRow("stratum 16") << "stratum16" << false;
        QTest::newRow("leap indicator 3") << "li3" << false;
        QTest::newRow("short") << "short" << false;
        QTest::newRow("zero transmit") << "zero-transmit" << false;
        QTest::newRow("no answer") << "silent" << false;
    }
    void exchange()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sets);
        const qint64 announced = 1800000000;
        NtpResponder responder;
        QVERIFY2(responder.start(kind, announced), qPrintable(responder.errorString()));
        useTimeServer(responder.address(), responder.port());
        TraceCapture trace;
        bool error = false;
        runExchange(&error);
        QVERIFY(!error);
        QCOMPARE(CBiasedTime::currentDateTimeUtc(),
                 sets ? QDateTime::fromSecsSinceEpoch(announced, Qt::UTC) : Before);
        if (!sets)
            QVERIFY(trace.contains(kind == "silent" ? "reading from socket failed" : "reply ignored"));

        const QList<QByteArray> requests = responder.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).size(), 48);
        QCOMPARE(quint8(requests.at(0).at(0)), quint8(0x0B));
        // Our transmit stamp is random, so a guess cannot answer it.
        QVERIFY(qFromBigEndian<quint64>(requests.at(0).constData() + 40) != 0);
    }

    void chronyServesTheClock()
    {
        ChronyServer chrony;
        QVERIFY2(chrony.start(), qPrintable(chrony.errorString()));
        useTimeServer(chrony.address(), chrony.port());
        // chrony answers once its local clock counts as synchronised.
        QDateTime set;
        for (int attempt = 0; attempt < 20 && set.isNull(); ++attempt) {
            CBiasedTime::setCorrectDateTime(Before);
            runExchange();
            if (CBiasedTime::currentDateTimeUtc() != Before)
                set = CBiasedTime::currentDateTimeUtc();
        }
        QVERIFY(!set.isNull());
        QVERIFY2(qAbs(set.secsTo(QDateTime::currentDateTimeUtc())) <= 1, qPrintable(set.toString(Qt::ISODate)));
    }

    void specialAddresses_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("127.0.0.1") << "127.0.0.1";
        QTest::newRow("localhost") << "localhost";
        QTest::newRow("any") << "0.0.0.0";
        QTest::newRow("broadcast") << "255.255.255.255";
        QTest::newRow("no such host") << "no-such-host.invalid";
    }
    void specialAddresses()
    {
        QFETCH(QString, host);
        useTimeServer(host, 123);
        bool error = false;
        runExchange(&error);
        QVERIFY(error);
        QCOMPARE(CBiasedTime::currentDateTimeUtc(), Before);
    }

    void pingAnswers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QDateTime>("time");
        const QJsonObject sixty{{"servertime", "60"}};
        QTest::newRow("S_OK with servertime 60")
            << QJsonObject{{"status_word", "S_OK"}, {"response", sixty}} << "serverTime succeeded"
            << QDateTime(QDate(1970, 1, 1), QTime(0, 1), Qt::UTC);
        QTest::newRow("S_OK without servertime") << QJsonObject{{"status_word", "S_OK"}} << "succeeded" << QDateTime();
        QTest::newRow("S_OK, servertime not a number")
            << QJsonObject{{"status_word", "S_OK"}, {"response", QJsonObject{{"servertime", "-5"}}}} << "succeeded"
            << QDateTime();
        QTest::newRow("S_AUTHZERR") << QJsonObject{{"status_word", "S_AUTHZERR"}, {"response", sixty}}
                                    << "wrongPassword" << QDateTime();
        QTest::newRow("S_AUTHERR") << QJsonObject{{"status_word", "S_AUTHERR"}, {"response", sixty}} << "failed"
                                   << QDateTime();
        QTest::newRow("HTTP 500") << QJsonObject{{"status", 500}, {"body", "broken"}} << "failed" << QDateTime();
        QTest::newRow("closed mid-answer") << QJsonObject{{"status_word", "S_OK"}, {"cut_at", 10}} << "failed"
                                           << QDateTime();
    }
    void pingAnswers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, expected);
        QFETCH(QDateTime, time);
        answer.insert("path", "/client/receiver/");
        answer.insert("fields", QJsonObject{{"status", "C_PING"}});
        QVERIFY(m_server.setRules({answer}));
        const int before = pings().size();

        TraceCapture trace;
        CZirkoPing ping;
        QStringList seen;
        QDateTime told;
        connect(&ping, &CZirkoPing::serverTime, this, [&](const QDateTime &t) { seen << "serverTime"; told = t; });
        connect(&ping, &CZirkoPing::succeeded, this, [&] { seen << "succeeded"; });
        connect(&ping, &CZirkoPing::failed, this, [&] { seen << "failed"; });
        connect(&ping, &CZirkoPing::wrongPassword, this, [&] { seen << "wrongPassword"; });
        ping.start(61);
        QVERIFY(ping.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!ping.isActive(), 30000);
        QCOMPARE(seen.join(QLatin1Char(' ')), expected);
        QCOMPARE(told, time);
        if (!time.isValid() && expected == "succeeded")
            QVERIFY(trace.contains("CZirkoPing: error of parsing server time"));

        QCOMPARE(pings().size(), before + 1);
        const QJsonObject sent = pings().last();
        QCOMPARE(sent.value("method").toString(), QString("POST"));
        QCOMPARE(sent.value("field_order").toArray().toVariantList(),
                 QVariantList({"company", "password", "status", "timestamp", "user", "version"}));
        const QJsonObject fields = sent.value("fields").toObject();
        QCOMPARE(fields.value("company").toString(), QString("acme"));
        QCOMPARE(fields.value("password").toString(), Password);
        QCOMPARE(fields.value("user").toString(), QString("tim"));
        QCOMPARE(fields.value("version").toString(), QString("Linux/3.12.19"));
        QVERIFY(!trace.contains(Password));
    }

    void stoppedPingStaysQuiet()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/client/receiver/"}, {"delay_ms", 1000},
                                               {"status_word", "S_OK"}}}));
        CZirkoPing ping;
        QSignalSpy succeeded(&ping, &CZirkoPing::succeeded);
        QSignalSpy failed(&ping, &CZirkoPing::failed);
        const int before = pings().size();
        ping.start1();
        QTRY_COMPARE_WITH_TIMEOUT(pings().size(), before + 1, 30000);
        ping.stop();
        QVERIFY(!ping.isActive());
        QTest::qWait(1500);
        QCOMPARE(succeeded.size() + failed.size(), 0);
        // A late error of the stopped request is only traced.
        ping.handleNetworkError();
        QCOMPARE(failed.size(), 0);
    }

    // The manager: an NTP server at a special address sends it to the
    // server's time; a ping that failed stays and no second one goes out.
    void managerFallsBackToServerTime()
    {
        useTimeServer("127.0.0.1", 123);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/client/receiver/"},
                                               {"fields", QJsonObject{{"status", "C_PING"}}},
                                               {"times", 1},
                                               {"status_word", "S_OK"},
                                               {"response", QJsonObject{{"servertime", "1500000000"}}}},
                                   QJsonObject{{"path", "/client/receiver/"},
                                               {"fields", QJsonObject{{"status", "C_PING"}}},
                                               {"status_word", "S_AUTHERR"}}}));
        const int before = pings().size();
        TraceCapture trace;
        CTimeManager manager;
        QTRY_VERIFY_WITH_TIMEOUT(CBiasedTime::currentDateTimeUtc() != Before, 30000);
        const qint64 set = CBiasedTime::currentDateTimeUtc().toSecsSinceEpoch();
        QVERIFY2(set >= 1500000000 && set < 1500000010, qPrintable(QString::number(set)));
        QCOMPARE(pings().size(), before + 1);

        // The successful ping is gone: the next sync sends one again; it
        // fails and stays, so a third sync sends none.
        manager.syncWithNtp();
        QTRY_COMPARE_WITH_TIMEOUT(pings().size(), before + 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(manager.findChildren<CZirkoPing *>().size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!manager.findChild<CZirkoPing *>()->isActive(), 30000);
        manager.syncWithNtp();
        QTRY_VERIFY_WITH_TIMEOUT(trace.matching("CTimeManager::syncWithZirko").size() >= 3, 30000);
        QTest::qWait(500);
        QCOMPARE(pings().size(), before + 2);
        QVERIFY(!trace.contains(Password));
    }

    // A stop reaches the worker whether it comes before or during its wait
    // for the reply: the exchange is given up then, not when the reply's
    // time is up, and the worker has ended when the manager returns.
    void stopEndsTheExchange_data()
    {
        QTest::addColumn<bool>("requestFirst");
        QTest::addColumn<bool>("byDestruction");
        QTest::newRow("right after the start") << false << false;
        QTest::newRow("while waiting for the reply") << true << false;
        QTest::newRow("manager destroyed while waiting") << true << true;
    }

    void stopEndsTheExchange()
    {
        QFETCH(bool, requestFirst);
        QFETCH(bool, byDestruction);
        const CTrackingTimes times = CTrackingTimes::current();
        CTrackingTimes longWait = times;
        longWait.ntpReplyWaitMs = 30000;
        CTrackingTimes::set(longWait);
        const auto restore = qScopeGuard([times] { CTrackingTimes::set(times); });
        NtpResponder responder;
        QVERIFY2(responder.start("silent", 0), qPrintable(responder.errorString()));
        useTimeServer(responder.address(), responder.port());
        TraceCapture trace;

        // Its constructor starts the first exchange.
        auto *manager = new CTimeManager;
        QPointer<CNtpThread> worker = manager->findChild<CNtpThread *>();
        QVERIFY(worker);
        if (requestFirst)
            QTRY_COMPARE_WITH_TIMEOUT(responder.requests().size(), 1, 10000);
        if (byDestruction) {
            delete manager;
            QVERIFY(worker.isNull());
        } else {
            manager->stopNtpThread();
            QVERIFY(worker->isFinished());
            delete manager;
        }
        QVERIFY(!trace.contains("reading from socket failed"));
    }

    void secondSyncWhileRunningStartsNothing()
    {
        NtpResponder responder;
        QVERIFY2(responder.start("silent", 0), qPrintable(responder.errorString()));
        useTimeServer(responder.address(), responder.port());
        TraceCapture trace;
        {
            CTimeManager manager;
            manager.syncWithNtp();
            manager.syncWithNtp();
            QCOMPARE(trace.matching("running already").size(), 2);
            // The one exchange's request, before the manager's end stops it.
            QTRY_COMPARE_WITH_TIMEOUT(responder.requests().size(), 1, 10000);
        }
        QCOMPARE(responder.requests().size(), 1);
    }
};

QTEST_MAIN(TimeSyncTest)
#include "tst_timesync.moc"
