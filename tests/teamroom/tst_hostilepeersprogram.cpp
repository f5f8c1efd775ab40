// The whole program against hostile peers: a chat server that takes TLS and
// then ends every stream, and picture hosts that send without end or serve
// pictures declaring 20000 x 20000 or a text chunk of a gigabyte.
#include <QtTest>

#include <QDir>
#include <QJsonObject>

#include "core/czirko.h"
#include "roomprogram.h"
#include "support/picturehost.h"
#include "support/testsupport.h"
#include "support/xmpppeers.h"

namespace {
// The chat back-off runs 50 times faster than in production: its first
// bound is 10 ms instead of 500 ms. Ten minutes of the schedule are then 12
// seconds. The time a session must last before the back-off starts over
// stays 30 s: a sanitized client on busy cores takes seconds to read and
// trace the stanza over the bound, and at 600 ms its session proved itself.
const int Speed = 50;
const int BackoffBaseMs = 500 / Speed;
const char *const ChatTimes = "backoffBaseMs=10";
const int ScheduleMs = 10 * 60 * 1000 / Speed;
// What a pause may take beyond the back-off's draw: the client seeing its
// connection end, looking the host up and connecting, the peer logging it,
// a sanitized client on two busy cores included. Each delay is drawn below
// its bound, so a back-off far too slow (its bounds 50 times the schedule's)
// shows within the first ten pauses, where 5 s go past the margin.
const int PauseMarginMs = 1000;
// The n-th pause (from 0) is drawn below the schedule's n-th bound; only
// the margin may take it further.
constexpr int pauseBoundMs(int n)
{
    return (BackoffBaseMs << qMin(n, 10)) + PauseMarginMs;
}
// A draw may be anything from 0 up to its bound, so no pause has a floor,
// and the margin outlasts the first seven bounds: the bounds alone let a
// back-off that does not grow through. Growing shows as a pause longer than
// any of the first nine may be (3.56 s with the margin): each pause from the
// eleventh on is one with a chance near two in three, the tenth near one in
// four (a timer may fire a little early), and the first GrowthPauses all
// fall short with a chance below 1e-6. A back-off that stops growing at any
// of the first nine bounds, or one short enough for the first pause's
// bound, falls short every time unless a hitch takes a pause further past
// its draw than the margin.
const int GrowthPauses = 25;
constexpr int LongPauseMs = pauseBoundMs(8);

const QString ServicePassword = QStringLiteral("servicepw");

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in quarantine (256 MB by default), and
// each connection of the stanza over the bound frees megabytes: there the
// bounds only tell an unbounded reader from a bounded one.
const qint64 FlatKiB = 300 * 1024;
const qint64 PeakKiB = 400 * 1024;
#else
const qint64 FlatKiB = 30 * 1024;
const qint64 PeakKiB = 100 * 1024;
#endif

} // namespace

class HostilePeersProgramTest : public QObject, protected RoomProgram
{
    Q_OBJECT
    PictureHost m_pictures;

    // The seconds of each connection the peer took, from its log.
    static QList<double> connectTimes(const ScriptedXmppPeer &peer)
    {
        QList<double> times;
        for (const QJsonObject &event : peer.events()) {
            if (event.value("event").toString() == QLatin1String("connect"))
                times << event.value("t").toDouble();
        }
        return times;
    }
    // The pause before each new attempt, in seconds: from the peer seeing
    // the client close a connection to the client's next connection. A
    // connection's own length (the first one waits for the certificate's
    // "Proceed anyway") is no part of it.
    static QList<double> pauses(const ScriptedXmppPeer &peer)
    {
        QMap<int, double> connected;
        QMap<int, double> ended;
        for (const QJsonObject &event : peer.events()) {
            const int connection = event.value("connection").toInt();
            const QString name = event.value("event").toString();
            if (name == QLatin1String("connect"))
                connected.insert(connection, event.value("t").toDouble());
            else if (name == QLatin1String("closed"))
                ended.insert(connection, event.value("t").toDouble());
        }
        QList<double> list;
        for (int connection = 1; ended.contains(connection) && connected.contains(connection + 1); ++connection)
            list << connected.value(connection + 1) - ended.value(connection);
        return list;
    }
    static QString secondsText(const QList<double> &seconds)
    {
        QStringList texts;
        for (double s : seconds)
            texts << QString::number(s, 'f', 3);
        return texts.join(' ');
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startPeers(&error), qPrintable(error));
        QVERIFY2(m_prosody.addUser("service", ServicePassword), qPrintable(m_prosody.errorString()));
        QVERIFY2(m_pictures.start(), qPrintable(m_pictures.errorString()));
    }
    void init() { presetRoom(); }

    // Each of the four ways: the attempts follow the back-off's own
    // schedule (the pause after the n-th lost connection below 2^(n-1) times
    // the first bound, the pauses growing until one is longer than the first
    // nine may be, and at most 15 attempts in its first ten minutes, where
    // reconnecting at every connect makes hundreds), each ending is logged
    // with its reason, and memory stays flat.
    void chatServerEndingEveryStream_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("reason");
        QTest::newRow("stanza over 1 MiB") << "big" << "closing the connection: \"a stanza larger than 1048576 bytes\"";
        QTest::newRow("nesting past 64") << "deep" << "closing the connection: \"elements nested deeper than 64";
        QTest::newRow("a DTD") << "dtd" << "closing the connection:";
        QTest::newRow("</stream:stream> after STARTTLS") << "close" << "the server ended the stream";
    }
    void chatServerEndingEveryStream()
    {
        QFETCH(QString, way);
        QFETCH(QString, reason);
        ScriptedXmppPeer peer;
        QVERIFY2(peer.start(ScriptedXmppPeer::endingEveryStream(way)), qPrintable(peer.errorString()));
        preset("Jabber/port", int(peer.port()));
        // The traffic trace holds what each connection read, a megabyte for
        // the stanza over the bound: at the usual 4 MiB the log would rotate
        // and take the earlier connections' reasons with it.
        preset("Advanced/General/limitSizeOfLog", true);
        preset("Advanced/General/logFileMaxSize", 1024 * 1024 * 1024);
        ClientProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZIRKO_CHAT_TIMES"), QLatin1String(ChatTimes));
        client.process().setProcessEnvironment(environment);
        QVERIFY2(startAndSignIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        QVERIFY2(logHas(pid, "chat timings from ZIRKO_CHAT_TIMES"), qPrintable(trail()));
        // The first connection waits for the certificate's "Proceed anyway".
        QVERIFY2(waitFor(pid, [&] { return peer.count("connect") >= 2; }), qPrintable(trail()));
        const qint64 early = TestSupport::memoryKiB(pid, "VmRSS");
        // Each pause within the bound the schedule gives it, and the pauses
        // growing until one is long: the back-off counts every lost
        // connection, none proves itself. The wait ends at the first pause
        // over its bound, at the long one, or after GrowthPauses.
        const auto longPause = [](const QList<double> &list) {
            for (int n = 0; n < list.size() && n < GrowthPauses; ++n) {
                if (list.at(n) * 1000 > LongPauseMs)
                    return true;
            }
            return false;
        };
        const auto checked = [&] {
            const QList<double> list = pauses(peer);
            for (int n = 0; n < list.size(); ++n) {
                if (list.at(n) * 1000 >= pauseBoundMs(n))
                    return true;
            }
            return longPause(list) || list.size() >= GrowthPauses;
        };
        int waitMs = StepMs;
        for (int n = 0; n < GrowthPauses; ++n)
            waitMs += pauseBoundMs(n);
        QVERIFY2(waitFor(pid, checked, waitMs), qPrintable(secondsText(pauses(peer)) + QLatin1Char('\n') + trail()));
        const QList<double> waited = pauses(peer);
        for (int n = 0; n < waited.size(); ++n) {
            QVERIFY2(waited.at(n) * 1000 < pauseBoundMs(n),
                     qPrintable(QStringLiteral("pause %1 took %2 s, its bound is %3 ms; the pauses: %4")
                                    .arg(n + 1)
                                    .arg(waited.at(n))
                                    .arg(pauseBoundMs(n))
                                    .arg(secondsText(waited))));
        }
        QVERIFY2(longPause(waited),
                 qPrintable(QStringLiteral("none of the first %1 pauses took over %2 ms; the pauses: %3")
                                .arg(GrowthPauses)
                                .arg(LongPauseMs)
                                .arg(secondsText(waited))
                            + QLatin1Char('\n') + trail()));
        // The schedule's ten minutes from the first lost connection, read off
        // the peer's own clock.
        const double first = connectTimes(peer).at(1) - waited.constFirst();
        const double end = first + ScheduleMs / 1000.0;
        const auto scheduleOver = [&] { return QDateTime::currentMSecsSinceEpoch() / 1000.0 > end + 1; };
        QVERIFY(waitFor(pid, scheduleOver, ScheduleMs + StepMs));
        int inSchedule = 0;
        for (double t : connectTimes(peer))
            inSchedule += t >= first && t - first <= ScheduleMs / 1000.0;
        QVERIFY2(inSchedule <= 15, qPrintable(QStringLiteral("%1 connections in the schedule's ten minutes")
                                                  .arg(inSchedule)));

        // One line with the reason for each connection that ended.
        const int connections = peer.count("connect");
        const int reasons = log().count(reason);
        QVERIFY2(reasons == connections || reasons == connections - 1,
                 qPrintable(QStringLiteral("%1 reasons, %2 connections\n").arg(reasons).arg(connections) + trail()));
        const qint64 grown = TestSupport::memoryKiB(pid, "VmRSS") - early;
        QVERIFY2(grown < FlatKiB, qPrintable(QStringLiteral("%1 KiB more").arg(grown)));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // A member's picture from a hostile host: the program logs the drop,
    // caches nothing, stays within +100 MiB and keeps answering keys (the
    // roster filter hides the rows at once).
    void hostilePictureHost_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logged");
        QTest::newRow("1 GiB without end") << "/endless.png" << "the answer is larger than 4194304 bytes";
        QTest::newRow("106-byte SVG declaring 20000 x 20000") << "/declares-20000.svg" << "is not decoded";
        QTest::newRow("small PNG declaring 20000 x 20000") << "/declares-20000.png" << "it declares 20000 x 20000";
        QTest::newRow("41-byte PNG whose text chunk declares 1.16 GB")
            << "/text-chunk-1g.png" << "its tEXt chunk declares 1157627904 bytes";
    }
    void hostilePictureHost()
    {
        QFETCH(QString, path);
        QFETCH(QString, logged);
        const QString cache = CZirko::location(CZirko::RosterPixmapsLocation);
        QDir(cache).removeRecursively();
        ClientProcess client;
        const qulonglong window = signedIn(client);
        QVERIFY2(window, qPrintable(trail()));
        const qint64 pid = client.pid();
        const qint64 before = TestSupport::memoryKiB(pid, "VmRSS");
        QVERIFY(TestSupport::resetPeakMemory(pid));

        XmppContact service;
        QVERIFY2(service.start("service@localhost/push", ServicePassword, m_prosody.port()),
                 qPrintable(service.errorString()));
        QVERIFY(service.sendRaw(QStringLiteral("<message to='alice@localhost' type='headline'><snapshot>"
                                               "<company_id>acme</company_id><user_id>m1</user_id>"
                                               "<status>normal</status><portrait_img>%1</portrait_img>"
                                               "</snapshot></message>")
                                    .arg(m_pictures.url(path).toString())));
        // The loader names a member's portrait "<member>_<company>_avatar".
        const QString refused = QStringLiteral("picture refused, id = \"m1_acme_avatar\"");
        QVERIFY2(logHas(pid, refused), qPrintable(trail()));
        const QString line = log().split('\n').filter(refused).value(0);
        QVERIFY2(line.contains(logged), qPrintable(line));

        // John Smith's row keeps the placeholder Mary Major (no picture)
        // shows: the 43 x 43 portraits of the two rows, 101 pixels apart.
        // Then keys still reach the roster filter: "zz" in the quick search
        // field (under the own tile, 360 pixels down) hides both members.
        // The window is made tall enough to show both rows; only the
        // roster's lower half is compared, the clock above may turn meanwhile.
        const QString id = QString::number(window);
        ClientProcess::xdotool({"windowsize", "--sync", id, "430", "900"});
        // The pointer rests on the field, away from the rows it would light.
        ClientProcess::movePointer(window, QPoint(200, 360));
        const auto lowerHalf = [](const QImage &image) {
            return image.copy(0, image.height() / 2, image.width(), image.height() / 2);
        };
        QImage whole;
        QVERIFY(waitFor(pid, [&] {
            whole = QImage(grab(window, "hostile-picture"));
            if (whole.height() >= 800)
                return true;
            // On a busy machine the tool may be cut off before it asked
            // (its run is bounded): asked again until the window is tall.
            ClientProcess::xdotool({"windowsize", id, "430", "900"});
            return false;
        }));
        QVERIFY(whole.copy(23, 398, 43, 43) == whole.copy(23, 499, 43, 43));
        const QImage shown = lowerHalf(whole);
        ClientProcess::xdotool({"windowactivate", "--sync", id});
        ClientProcess::xdotool({"click", "1"});
        ClientProcess::xdotool({"type", "--delay", "30", "zz"});
        const auto filtered = [&] { return lowerHalf(QImage(grab(window, "hostile-picture-filtered"))) != shown; };
        QVERIFY2(waitFor(pid, filtered, StepMs), qPrintable(trail()));

        const qint64 grown = TestSupport::memoryKiB(pid, "VmHWM") - before;
        QVERIFY2(grown < PeakKiB, qPrintable(QStringLiteral("%1 KiB more at the peak").arg(grown)));
        QVERIFY2(QDir(cache).entryList({"m1.*"}, QDir::Files).isEmpty(),
                 qPrintable(QDir(cache).entryList(QDir::Files).join(',')));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

};

QTEST_MAIN(HostilePeersProgramTest)
#include "tst_hostilepeersprogram.moc"
