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
// bound is 10 ms instead of 500 ms, its top one 10.24 s. The time a session
// must last before the back-off starts over stays 30 s: a sanitized client
// on busy cores takes seconds to read and trace the stanza over the bound,
// and at 600 ms its session proved itself.
const int BackoffBaseMs = 10;
const char *const ChatTimes = "backoffBaseMs=10";
// The eleventh start of the back-off reaches its top bound; the twelfth
// shows that it stays there.
const int TopStart = 12;
// A wait may end early by what the toolkit's coarse timers allow (5 % of
// it, a few milliseconds for short ones) and the milliseconds cut off.
constexpr double earliestEndMs(int delayMs)
{
    return delayMs - delayMs / 20.0 - 4;
}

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

    // A line of the client's back-off: a start of its timer with the wait
    // drawn, or the attempt made when that wait ended.
    struct BackoffLine
    {
        bool attempt;
        int number;
        int delay;
        int bound;
        QString text() const
        {
            return QStringLiteral("%1 %2: delay %3 ms, bound %4 ms")
                .arg(attempt ? "attempt" : "start")
                .arg(number)
                .arg(delay)
                .arg(bound);
        }
    };
    static QList<BackoffLine> backoffLines(const QString &log)
    {
        static const QRegularExpression line(
            QStringLiteral("(CExponentialBackoffTimer::start : at \\[1\\] name = \"xmpp\"|"
                           "CXmppReconnectionManager::connectClientToServer : at \\[1\\]) "
                           "attempt = (\\d+) delay = (-?\\d+) bound = (\\d+)"));
        QList<BackoffLine> lines;
        QRegularExpressionMatchIterator it = line.globalMatch(log);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            lines << BackoffLine{match.captured(1).startsWith(QLatin1String("CXmpp")), match.captured(2).toInt(),
                                 match.captured(3).toInt(), match.captured(4).toInt()};
        }
        return lines;
    }
    // The peer's time of the last event of that name on each connection.
    static QMap<int, double> eventTimes(const ScriptedXmppPeer &peer, const QString &name)
    {
        QMap<int, double> times;
        for (const QJsonObject &event : peer.events()) {
            if (event.value("event").toString() == name)
                times.insert(event.value("connection").toInt(), event.value("t").toDouble());
        }
        return times;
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
    void cleanup()
    {
        if (QTest::currentTestFailed())
            m_sandbox.keepLog(QStringLiteral("teamroom-hostilepeers-"));
    }

    // Each of the four ways: the attempts follow the back-off's schedule
    // as the client's own lines tell it (the starts counted one by one,
    // each wait drawn below its bound, the bounds doubling from 10 ms up to
    // 10.24 s and staying there, one attempt when a wait ends), the peer
    // sees one connection for the sign-in and one for each attempt, none
    // before its wait was over, each ending is logged with its reason, and
    // memory stays flat.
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
        // and take the earlier connections' lines with it.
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
        // No session proves itself, so one back-off counts every lost
        // connection: it runs until it has started at its top bound twice.
        const QString topStart = QStringLiteral("name = \"xmpp\" attempt = %1 ").arg(TopStart);
        QVERIFY2(logHas(pid, topStart), qPrintable(trail()));
        const qint64 grown = TestSupport::memoryKiB(pid, "VmRSS") - early;
        QVERIFY2(grown < FlatKiB, qPrintable(QStringLiteral("%1 KiB more").arg(grown)));
        client.process().terminate();
        QVERIFY(client.waitForFinished());

        // Stopped, the client has written all its lines and the peer has
        // seen all its connections.
        const QString text = log();
        const QList<BackoffLine> lines = backoffLines(text);
        QStringList seen;
        for (const BackoffLine &line : lines)
            seen << line.text();
        const QString schedule = seen.join('\n');
        QList<BackoffLine> attempts;
        int starts = 0;
        int lastDelay = -1;
        bool waiting = false;
        for (const BackoffLine &line : lines) {
            if (line.attempt) {
                // The wait of the last start ended: one attempt, after the
                // delay that start drew (a start while a wait ran armed the
                // timer anew).
                QVERIFY2(waiting && line.number == starts && line.delay == lastDelay,
                         qPrintable(line.text() + QStringLiteral(" after start %1\n").arg(starts) + schedule));
                waiting = false;
                attempts << line;
                continue;
            }
            const int bound = BackoffBaseMs << qMin(line.number - 1, 10);
            QVERIFY2(line.number == starts + 1 && line.bound == bound && line.delay >= 0 && line.delay < bound,
                     qPrintable(line.text() + QStringLiteral(" after start %1, its bound is %2 ms\n")
                                                  .arg(starts)
                                                  .arg(bound)
                                + schedule));
            starts = line.number;
            lastDelay = line.delay;
            waiting = true;
        }
        QVERIFY2(starts >= TopStart, qPrintable(schedule));

        // Connection 1 is the sign-in's, connection n + 1 attempt n's; the
        // stop may have come before the last attempt reached the peer. The
        // outage before attempt n began no earlier than the peer's last
        // step on connection n.
        const QMap<int, double> connects = eventTimes(peer, QStringLiteral("connect"));
        const QMap<int, double> lastSteps = eventTimes(peer, QStringLiteral("step"));
        const int connections = connects.size();
        QVERIFY2(connections == attempts.size() + 1 || connections == attempts.size(),
                 qPrintable(QStringLiteral("%1 connections, %2 attempts\n").arg(connections).arg(attempts.size())
                            + schedule));
        for (int n = 1; n <= attempts.size() && connects.contains(n + 1); ++n) {
            const int delay = attempts.at(n - 1).delay;
            const double pauseMs = (connects.value(n + 1) - lastSteps.value(n)) * 1000;
            QVERIFY2(lastSteps.contains(n) && pauseMs >= earliestEndMs(delay),
                     qPrintable(QStringLiteral("connection %1 came %2 ms after the last step of the one before, "
                                               "attempt %3 waited %4 ms\n")
                                    .arg(n + 1)
                                    .arg(pauseMs, 0, 'f', 1)
                                    .arg(n)
                                    .arg(delay)
                                + schedule));
        }

        // One line with the reason for each connection that ended; the stop
        // may have ended the last one first.
        const int reasons = text.count(reason);
        QVERIFY2(reasons == connections || reasons == connections - 1,
                 qPrintable(QStringLiteral("%1 reasons, %2 connections\n").arg(reasons).arg(connections) + trail()));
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
