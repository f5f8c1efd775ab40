// Wake-ups of the idle client with tracking on: the tracker signed in with
// the web-API stand-in, activity counting, the screen-saver watcher and the
// idle poller all running, nobody at the keyboard. Counted as the voluntary
// context switches of all the process's threads (each one a sleep ended),
// against the same process before anything was started (a bare toolkit
// event loop). Run by bench/idle_wakeups.sh.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include "support/testsupport.h"
#include "support/trackingsetup.h"
#include "support/webapistandin.h"
#include "tracker/cidlethread.h"
#include "tracker/ctimetracker.h"

namespace {
// voluntary_ctxt_switches of each thread of the process, by "name (tid)".
QMap<QString, qint64> wakeupsByThread()
{
    QMap<QString, qint64> counts;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        QString name;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                name = QString::fromUtf8(line.mid(5).trimmed()) + QStringLiteral(" (") + task + QLatin1Char(')');
            else if (line.startsWith("voluntary_ctxt_switches:"))
                counts.insert(name, line.mid(24).trimmed().toLongLong());
        }
    }
    return counts;
}

// Wake-ups per second over seconds of an otherwise idle event loop; the
// busiest threads go to breakdown.
double measure(int seconds, QStringList *breakdown = nullptr)
{
    const QMap<QString, qint64> before = wakeupsByThread();
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = timer.elapsed() / 1000.0;
    const QMap<QString, qint64> after = wakeupsByThread();
    qint64 total = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const qint64 delta = it.value() - before.value(it.key());
        total += delta;
        if (breakdown && delta > 0)
            breakdown->append(QStringLiteral("    %1 %2/s").arg(it.key(), -32).arg(delta / elapsed, 0, 'f', 2));
    }
    return total / elapsed;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = app.arguments().value(1, QStringLiteral("30")).toInt();
    const double bare = measure(seconds);

    WebApiStandIn server;
    if (!server.start()) {
        qWarning("stand-in: %s", qPrintable(server.errorString()));
        return 1;
    }
    TestSupport::prepareTracking(server, QStringLiteral("bench"));
    TestSupport::storeSetting("TimeTracking/stopWhileComputerIsLockedOrScreensaverIsOn", true);
    // Idle after 5 s: the measurement sees the user become idle and stay so.
    TestSupport::storeSetting("Zirko/idleInterval", 5000);
    CIdleThread idle;
    idle.start();
    CTimeTracker tracker;
    tracker.start();
    // The login and the first snapshot go out in the first seconds.
    measure(8);
    QStringList breakdown;
    const double tracking = measure(seconds, &breakdown);
    const bool active = tracker.isActive();
    const bool userIdle = idle.isIdle();
    tracker.stop();
    idle.quit();
    idle.wait();

    QTextStream out(stdout);
    out << "Wake-ups per second, idle, over " << seconds << " s\n";
    out << "  tracking on (tracker, activity reader, watchers)  " << QString::number(tracking, 'f', 2)
        << (active ? "" : "   (tracking had stopped!)") << (userIdle ? "" : "   (the user was not idle!)") << "\n" << breakdown.join(QLatin1Char('\n')) << "\n";
    out << "  bare event loop of the same process              " << QString::number(bare, 'f', 2) << "\n";
    out << "  difference " << QString::number(tracking - bare, 'f', 2) << "/s (aim: tracking <= 3/s)\n";
    return 0;
}
