// The chat client at rest and through an outage: a connected client (prosody
// on loopback) is left alone for IDLE minutes and the context switches of its
// "xmpp" worker thread are read from /proc; then prosody is stopped for
// OUTAGE minutes and the reconnection attempts are counted, with the longest
// time without one. Figures: at most 2 switches a minute; at most 25
// attempts in 10 minutes and never more than 512 s without one.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "core/chatstatusevent.h"
#include "core/configv2.h"
#include "core/zirko.h"
#include "core/zirkoeventmanager.h"
#include "support/xmpppeers.h"
#include "xmpp/cxmppclient.h"
#include "xmpp/cxmppreconnectionmanager.h"
#include "xmpp/xmppchatclient.h"

namespace {
// Voluntary plus involuntary switches of the thread named name.
qint64 switchesOf(const QString &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.toUtf8())
            continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        qint64 total = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.contains("ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return total;
    }
    return -1;
}

class Attempts : public QObject
{
public:
    Attempts() { ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ChatStatus); }
    QList<qint64> times; // ms of each Connecting
    QElapsedTimer clock;

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == ZirkoEvent::ChatStatus
            && static_cast<ChatStatusEvent *>(event)->status() == Zirko::Connecting)
            times << clock.elapsed();
    }
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double idleMinutes = argc > 1 ? QByteArray(argv[1]).toDouble() : 5;
    const double outageMinutes = argc > 2 ? QByteArray(argv[2]).toDouble() : 10;
    QTemporaryDir config;
    ConfigV2::set_path2files(config.path());

    ProsodyServer prosody;
    if (!prosody.start() || !prosody.addUser(QStringLiteral("alice"), QStringLiteral("alice-pw"))) {
        std::fprintf(stderr, "prosody: %s\n", qPrintable(prosody.errorString()));
        return 1;
    }
    prosody.trustCa();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    XmppChatClient holder;
    const CXmppConfiguration configuration(QStringLiteral("alice"), QStringLiteral("alice-pw"),
                                           QStringLiteral("localhost"), QStringLiteral("localhost"),
                                           QStringLiteral("bench"), prosody.port());
    QMetaObject::invokeMethod(holder.client(), "setConfiguration", Qt::QueuedConnection,
                              Q_ARG(CXmppConfiguration, configuration));
    QMetaObject::invokeMethod(holder.client(), "connectToHost", Qt::QueuedConnection);
    QMetaObject::invokeMethod(holder.reconnector(), "activate", Qt::QueuedConnection);
    if (!QTest::qWaitFor([&] { return holder.client()->isSessionEstablished(); }, 30000)) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    QTest::qWait(2000);

    const qint64 before = switchesOf(QStringLiteral("xmpp"));
    QTest::qWait(int(idleMinutes * 60000));
    const qint64 after = switchesOf(QStringLiteral("xmpp"));
    const double perMinute = (after - before) / idleMinutes;
    std::printf("idle: %lld context switches of the xmpp thread in %.1f min = %.2f a minute (figure: <= 2)\n",
                after - before, idleMinutes, perMinute);

    Attempts attempts;
    attempts.clock.start();
    prosody.stop();
    const qint64 outageMs = qint64(outageMinutes * 60000);
    QTest::qWait(int(outageMs));
    qint64 longest = 0;
    qint64 last = 0;
    for (qint64 t : qAsConst(attempts.times)) {
        longest = qMax(longest, t - last);
        last = t;
    }
    longest = qMax(longest, outageMs - last);
    std::printf("outage: %d attempts in %.1f min (figure: <= 25 in 10 min), longest without one %.1f s "
                "(figure: <= 512 s)\n",
                int(attempts.times.size()), outageMinutes, longest / 1000.0);
    return 0;
}
