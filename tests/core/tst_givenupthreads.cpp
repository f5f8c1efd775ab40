// Threads an owner could no longer wait for, awaited in one place at the end.
#include "core/cgivenupthreads.h"
#include "core/csignalhelper.h"
#include "support/childrun.h"
#include "support/tracecapture.h"
#include "tasks/tasksloadthread.h"
#include "teamroom/history/chistoryengine.h"
#include "tracker/ccontractverificator.h"

#include <QtTest>

#include <QSemaphore>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Runs until its gate opens, then takes a moment more, as a hung host
// lookup does when it finally returns.
class GatedWorker : public QThread
{
public:
    QSemaphore gate;
    std::atomic_bool ended{false};
    static std::atomic_bool s_endedBeforeAppWent;

protected:
    void run() override
    {
        gate.acquire();
        msleep(200);
        ended = true;
        s_endedBeforeAppWent = QCoreApplication::instance() != nullptr;
    }
};
std::atomic_bool GatedWorker::s_endedBeforeAppWent{false};

GatedWorker *s_atExitWorker = nullptr;
void openAtExitGate()
{
    s_atExitWorker->gate.release();
}

// Runs until told to stop through the function it is given up with.
class StoppableWorker : public QThread
{
public:
    std::atomic_bool stopped{false};

protected:
    void run() override
    {
        while (!stopped)
            msleep(5);
    }
};

// The application of a child process, a program of its own: an end that this
// process began in an earlier case (as its application object went) is not
// the child's.
QCoreApplication *makeApplication()
{
    CGivenUpThreads::setEndBound(CGivenUpThreads::DefaultEndBoundMs);
    CGivenUpThreads::setEndGrace(CGivenUpThreads::DefaultEndGraceMs);
    static int argc = 1;
    static char name[] = "tst_givenupthreads";
    static char *argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
}

// A thread of one of the kinds the program gives up, held at its start until
// the gate opens; stop tells it to end as its owner does. A thread made in a
// worker thread is given up there as it starts, as a proxy tunnel builder is.
struct HeldThread
{
    QThread *thread = nullptr;
    std::function<void()> stop;
    QThread *worker = nullptr;
    QSemaphore held;
    QSemaphore gate;
    // Where the thread was deleted.
    std::atomic<QThread *> deletedIn{nullptr};

    void hold(QThread *t)
    {
        QObject::connect(
            t, &QThread::started, t,
            [this] {
                held.release();
                gate.acquire();
            },
            Qt::DirectConnection);
        QObject::connect(t, &QObject::destroyed, [this] { deletedIn = QThread::currentThread(); });
    }

    void start(const QString &kind)
    {
        if (kind == QLatin1String("task list load")) {
            auto *t = new TasksLoadThread;
            hold(t);
            t->start();
            thread = t;
            stop = [t] { t->quit(); };
        } else if (kind == QLatin1String("history read")) {
            auto *t = new CHistoryEngine;
            hold(t);
            t->start();
            thread = t;
            stop = [t] { t->stop(); };
        } else if (kind == QLatin1String("contract check")) {
            auto *t = new CContractVerificator(true);
            hold(t);
            t->start();
            thread = t;
            stop = [t] { t->cancel(); };
        } else {
            worker = new QThread;
            worker->start();
            QObject context;
            context.moveToThread(worker);
            QMetaObject::invokeMethod(
                &context,
                [this] {
                    QThread *t = QThread::create([] {});
                    hold(t);
                    t->start();
                    CGivenUpThreads::giveUp(t);
                    thread = t;
                },
                Qt::BlockingQueuedConnection);
        }
    }

    void endWorker()
    {
        if (!worker)
            return;
        worker->quit();
        worker->wait();
        delete worker;
        worker = nullptr;
    }
};

// How a thread went: how often it was deleted, whether it had ended by then
// and in which thread.
struct Deletion
{
    std::atomic_int count{0};
    std::atomic_bool afterItEnded{false};
    std::atomic<QThread *> in{nullptr};

    bool onceAfterItEndedIn(QThread *thread) const { return count == 1 && afterItEnded && in == thread; }
};

// Runs until its gate opens; its destructor says how it went.
class CountedThread : public QThread
{
public:
    QSemaphore gate;
    Deletion &deletion;

    explicit CountedThread(Deletion &d)
        : deletion(d)
    {
    }
    ~CountedThread() override
    {
        ++deletion.count;
        deletion.afterItEnded = isFinished();
        deletion.in = QThread::currentThread();
    }

protected:
    void run() override { gate.acquire(); }
};

// A given-up thread that ends but is held in its finish, in a slot of its
// finished() that blocks, connected after the registry's own, which posts
// its deletion.
struct HeldInFinish
{
    Deletion deletion;
    CountedThread *thread = new CountedThread(deletion);
    QPointer<QThread> guard{thread};
    QSemaphore inFinish;
    QSemaphore finishGate;
    std::atomic_bool released{false};

    // False when it did not reach its finish.
    bool start()
    {
        thread->start();
        CGivenUpThreads::giveUp(thread);
        QObject::connect(
            thread, &QThread::finished, thread,
            [this] {
                inFinish.release();
                finishGate.acquire();
            },
            Qt::DirectConnection);
        thread->gate.release();
        return inFinish.tryAcquire(1, 30000);
    }
    // Any thread, once.
    void release()
    {
        if (!released.exchange(true))
            finishGate.release();
    }
    // Lets it go and runs the application's loop until it is deleted: true
    // when that came, once, after it ended, in the application's thread.
    bool releaseUntilDeleted()
    {
        release();
        QElapsedTimer clock;
        clock.start();
        while (guard && clock.elapsed() < 30000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return !guard && deletion.onceAfterItEndedIn(QCoreApplication::instance()->thread());
    }
};

// Runs the application's loop until what was posted to it so far is handled.
bool handlePosted()
{
    bool came = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&came] { came = true; }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    while (!came && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return came;
}


// A child's log, the guard's bare line included, goes to path: a child ended
// at once leaves it behind for the test to read.
void logTo(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    ::dup2(fd, 2);
    ::close(fd);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

// Writes to the test through a pipe if static data goes at the child's end.
int s_staticEndFd = -1;
void reportStaticEnd()
{
    if (s_staticEndFd >= 0 && ::write(s_staticEndFd, "x", 1) < 0)
        return;
}

} // namespace

class TestGivenUpThreads : public QObject
{
    Q_OBJECT
private slots:
    void waitOrGiveUpKeepsAnEndedThread()
    {
        GatedWorker worker;
        worker.gate.release();
        worker.start();
        QVERIFY(CGivenUpThreads::waitOrGiveUp(&worker, 5000));
        QVERIFY(worker.ended);
        QCOMPARE(CGivenUpThreads::running(), 0);
    }

    // One that outlasts the bound stays given up and is awaited later, then
    // deleted.
    void awaitAllIsBoundedAndComesBack()
    {
        auto *worker = new GatedWorker;
        QPointer<QThread> guard(worker);
        worker->start();
        QVERIFY(!CGivenUpThreads::waitOrGiveUp(worker, 10));
        CGivenUpThreads::awaitAll(10);
        QCOMPARE(CGivenUpThreads::running(), 1);
        QVERIFY(guard);
        worker->gate.release();
        CGivenUpThreads::awaitAll(10000);
        QCOMPARE(CGivenUpThreads::running(), 0);
        QVERIFY(!guard);
    }

    // The thread ends before the application object is gone, though its
    // owner let it go long before.
    void awaitedAsTheApplicationGoes()
    {
        int argc = 1;
        char name[] = "tst_givenupthreads";
        char *argv[] = {name, nullptr};
        auto *app = new QCoreApplication(argc, argv);
        s_atExitWorker = new GatedWorker;
        s_atExitWorker->start();
        CGivenUpThreads::giveUp(s_atExitWorker);
        // Added later, so it runs first as the application goes.
        qAddPostRoutine(openAtExitGate);
        delete app;
        QVERIFY(GatedWorker::s_endedBeforeAppWent);
    }

    // A thread leaves as it ends, whenever that is: none stays behind.
    void holdsOnlyRunningThreads_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("endsFirst");
        QTest::newRow("ends after it is given up") << true << false;
        QTest::newRow("ended before") << true << true;
        QTest::newRow("never started") << false << false;
    }
    void holdsOnlyRunningThreads()
    {
        QFETCH(bool, started);
        QFETCH(bool, endsFirst);
        auto *worker = new GatedWorker;
        QPointer<QThread> guard(worker);
        if (started)
            worker->start();
        if (endsFirst) {
            worker->gate.release();
            QVERIFY(worker->wait(10000));
        }
        CGivenUpThreads::giveUp(worker);
        QCOMPARE(CGivenUpThreads::running(), started && !endsFirst ? 1 : 0);
        if (started && !endsFirst) {
            worker->gate.release();
            // Without an application no deletion is posted as it ends.
            QVERIFY(worker->wait(10000));
        }
        QCOMPARE(CGivenUpThreads::running(), 0);
        // It stays until the end's wait deletes it.
        QVERIFY(guard);
        QVERIFY(CGivenUpThreads::awaitAll(10000));
        QVERIFY(!guard);
    }

    // A thread given up while it runs ends later, on its own time: it is
    // deleted once, after it ended, in the application's thread, never in
    // its own (a thread that owns itself was deleted inside its own finish,
    // and the process aborted) nor in the worker that made it. Also at an
    // end whose bound is spent, where every wait gives up at once: the
    // program still ends with its own code.
    void givenUpWhileRunning_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("atSpentEnd");
        for (const char *kind : {"task list load", "history read", "contract check", "made in a worker thread"}) {
            QTest::addRow("%s, while the program runs", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, at an end whose bound is spent", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void givenUpWhileRunning()
    {
        QFETCH(QString, kind);
        QFETCH(bool, atSpentEnd);
        const ChildEnd end = runChild([=] {
            QCoreApplication *app = makeApplication();
            QThread *const appThread = QThread::currentThread();
            const int code = atSpentEnd ? 9 : 0;
            if (atSpentEnd) {
                CGivenUpThreads::setEndBound(200);
                CGivenUpThreads::beginEnd(code);
            }
            HeldThread held;
            held.start(kind);
            if (!held.held.tryAcquire(1, 30000))
                return 2;
            QPointer<QThread> guard(held.thread);
            if (held.stop) {
                held.stop();
                if (atSpentEnd) {
                    QThread::msleep(CGivenUpThreads::endBound() + 50);
                    // As the owners do at the end: given up at once.
                    if (CGivenUpThreads::deleteOrGiveUp(held.thread, "the held thread"))
                        return 3;
                } else if (CGivenUpThreads::waitOrGiveUp(held.thread, 20)) {
                    return 3;
                }
            }
            held.gate.release();
            if (atSpentEnd) {
                // Ended with no event loop running: the end deletes it.
                if (guard)
                    guard->wait();
                held.endWorker();
                delete app;
                return held.deletedIn == appThread ? code : 4;
            }
            QElapsedTimer clock;
            clock.start();
            while (guard && clock.elapsed() < 30000) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
            if (guard)
                return 5;
            if (held.deletedIn != appThread)
                return 4;
            // The program goes on.
            QCoreApplication::processEvents();
            held.endWorker();
            delete app;
            return code;
        });
        QCOMPARE(end.status, atSpentEnd ? 9 : 0);
        QVERIFY(end.carriedOn);
    }

    // A thread running until the end is told to stop by the end itself.
    void theEndTellsThreadsToStop()
    {
        auto *worker = new StoppableWorker;
        QPointer<QThread> guard(worker);
        worker->start();
        CGivenUpThreads::giveUp(worker, [worker] { worker->stopped = true; });
        QCOMPARE(CGivenUpThreads::running(), 1);
        QVERIFY(CGivenUpThreads::awaitAll(10000));
        QCOMPARE(CGivenUpThreads::running(), 0);
        QVERIFY(!guard);
    }

    // Threads that never end hold the end for one bound, measured once:
    // not once more as the application object goes, nor per thread, nor
    // again for a window's own wait. Past it the process ends with the exit
    // code the end began with, nothing destroyed under the threads.
    void theEndWaitsOnceForAll_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<bool>("windowWaits");
        QTest::addColumn<bool>("endAwaited");
        QTest::newRow("one thread") << 1 << false << true;
        QTest::newRow("three threads") << 3 << false << true;
        QTest::newRow("a window waits first") << 1 << true << true;
        QTest::newRow("only as the application goes") << 3 << false << false;
    }
    void theEndWaitsOnceForAll()
    {
        QFETCH(int, threads);
        QFETCH(bool, windowWaits);
        QFETCH(bool, endAwaited);
        // Long beside what the child takes to start (a sanitized build on a
        // busy machine), short beside two bounds.
        const int bound = 2000;
        const ChildEnd end = runChild([=] {
            QCoreApplication *app = makeApplication();
            CGivenUpThreads::setEndBound(bound);
            QVector<GatedWorker *> workers;
            for (int i = 0; i < threads; ++i) {
                workers << new GatedWorker;
                workers.last()->start();
            }
            CGivenUpThreads::beginEnd(5);
            for (int i = 0; i < threads; ++i) {
                if (windowWaits) {
                    if (CGivenUpThreads::waitOrGiveUp(workers.at(i), 60000))
                        return 2;
                } else {
                    CGivenUpThreads::giveUp(workers.at(i));
                }
            }
            if (CGivenUpThreads::running() != threads)
                return 3;
            if (endAwaited && CGivenUpThreads::awaitEnd())
                return 4;
            delete app;
            return 1;
        });
        QCOMPARE(end.status, 5);
        QVERIFY(!end.carriedOn);
        QVERIFY2(end.elapsedMs >= bound - 5 && end.elapsedMs < bound * 3 / 2, qPrintable(QString::number(end.elapsedMs)));
    }

    // The last guard ends what our code does not wait for, here the
    // toolkit's wait for its thread pool as the application object goes (as
    // for its host lookups): a moment past the bound, or past the moment it
    // was armed when the bound was spent by then, with the end's exit code;
    // never while our own end may still run. Stood down, it ends nothing.
    void theGuardEndsWhatWeDoNotWaitFor_data()
    {
        QTest::addColumn<int>("armAfterMs");
        QTest::addColumn<bool>("standDown");
        QTest::newRow("armed as the end begins") << 0 << false;
        QTest::newRow("armed once the bound is spent") << 2300 << false;
        QTest::newRow("stood down") << 0 << true;
    }
    void theGuardEndsWhatWeDoNotWaitFor()
    {
        QFETCH(int, armAfterMs);
        QFETCH(bool, standDown);
        const int bound = 2000;
        const int grace = CGivenUpThreads::endGrace();
        const ChildEnd end = runChild([=] {
            QCoreApplication *app = makeApplication();
            CGivenUpThreads::setEndBound(bound);
            QThreadPool::globalInstance()->start([] {
                QSemaphore never;
                never.acquire();
            });
            CGivenUpThreads::beginEnd(6);
            QThread::msleep(armAfterMs);
            CGivenUpThreads::enforceEnd();
            if (standDown) {
                CGivenUpThreads::endOver();
                QThread::msleep(bound + grace + 300);
                return 0;
            }
            delete app;
            return 1;
        });
        if (standDown) {
            QCOMPARE(end.status, 0);
            QVERIFY(end.carriedOn);
            return;
        }
        QCOMPARE(end.status, 6);
        QVERIFY(!end.carriedOn);
        const qint64 firesAt = qMax(bound, armAfterMs) + grace;
        QVERIFY2(end.elapsedMs >= firesAt - 5 && end.elapsedMs < firesAt + bound / 2,
                 qPrintable(QString::number(end.elapsedMs)));
    }

    // Our own end keeps its order within its bound, even with the guard armed
    // as it begins: a window's wait for a thread that does not stop takes the
    // whole bound and no more, the destructors after it still run, and the
    // end's wait names the thread before the program ends with its code. The
    // guard's grace is long here, so that a slow moment of the child's own
    // end never lets the guard come first; the window's wait is timed on its
    // own.
    void theEndKeepsItsOrderWithinTheBound()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString log = folder.filePath(QStringLiteral("log"));
        const QString marker = folder.filePath(QStringLiteral("marker"));
        // As in the end's other tests: long beside what a stall of the
        // child's takes, short beside what an unbounded wait would.
        const int bound = 2000;
        const ChildEnd end = runChild([=] {
            QCoreApplication *app = makeApplication();
            CGivenUpThreads::setEndBound(bound);
            CGivenUpThreads::setEndGrace(20000);
            logTo(log);
            auto *stuck = new GatedWorker;
            stuck->setObjectName(QStringLiteral("stuck lookup"));
            stuck->start();
            QElapsedTimer clock;
            clock.start();
            CGivenUpThreads::beginEnd(4);
            CGivenUpThreads::enforceEnd();
            if (CGivenUpThreads::waitOrGiveUp(stuck, 60000))
                return 2;
            const QByteArray waited = QByteArray::number(clock.elapsed());
            QFile file(marker);
            if (!file.open(QIODevice::WriteOnly) || file.write(waited) != waited.size())
                return 3;
            file.close();
            QThread::msleep(100);
            if (!CGivenUpThreads::awaitEnd())
                CGivenUpThreads::endNow(4);
            delete app;
            return 1;
        });
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString lines = QString::fromLocal8Bit(file.readAll());
        QFile written(marker);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(lines));
        const qint64 waited = written.readAll().toLongLong();
        QVERIFY2(waited >= bound - 5 && waited < bound * 3 / 2, qPrintable(QString::number(waited)));
        const QRegularExpression held(QStringLiteral("still running at the end of the program\\W*stuck lookup"));
        QVERIFY2(lines.contains(held), qPrintable(lines));
        QVERIFY2(lines.contains(QLatin1String("the program ends now, with 4")), qPrintable(lines));
        QVERIFY2(!lines.contains(QLatin1String("outlasted its bound")), qPrintable(lines));
        QCOMPARE(end.status, 4);
    }

    // Out of threads as the end is guarded: the end goes on without its
    // guard, with a line that says so, instead of aborting as a crash would.
    void theEndGoesOnWithoutItsGuard()
    {
        const ChildEnd end = runChild([] {
            QCoreApplication *app = makeApplication();
            TraceCapture trace;
            CGivenUpThreads::setEndBound(200);
            CGivenUpThreads::beginEnd(6);
            // No thread gets its stack: larger than the address space.
            pthread_attr_t usual;
            pthread_getattr_default_np(&usual);
            pthread_attr_t huge;
            pthread_attr_init(&huge);
            pthread_attr_setstacksize(&huge, size_t(1) << 50);
            pthread_setattr_default_np(&huge);
            CGivenUpThreads::enforceEnd();
            pthread_setattr_default_np(&usual);
            pthread_attr_destroy(&huge);
            pthread_attr_destroy(&usual);
            QThread::msleep(200 + CGivenUpThreads::endGrace() + 300);
            if (!trace.contains(QStringLiteral("the end goes on without it")))
                return 2;
            delete app;
            return 0;
        });
        QCOMPARE(end.status, 0);
        QVERIFY(end.carriedOn);
    }

    // A given-up thread that ends but is held in its finish (a slot of its
    // finished() that blocks) does not hold the event loop: what comes after
    // its posted deletion is handled meanwhile. It is deleted once, after it
    // ended.
    void aThreadHeldInItsFinishDoesNotHoldTheLoop()
    {
        const ChildEnd end = runChild([] {
            QCoreApplication *app = makeApplication();
            HeldInFinish held;
            if (!held.start())
                return 2;
            std::atomic_bool markerCame{false};
            bool markerBeforeRelease = false;
            QMetaObject::invokeMethod(
                app,
                [&] {
                    markerBeforeRelease = !held.released;
                    markerCame = true;
                },
                Qt::QueuedConnection);
            // Only a loop that is held waits this out.
            QSemaphore markerSeen;
            QThread *watchdog = QThread::create([&] {
                if (!markerSeen.tryAcquire(1, 10000))
                    held.release();
            });
            watchdog->start();
            QElapsedTimer clock;
            clock.start();
            while (!markerCame && clock.elapsed() < 30000) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
            markerSeen.release();
            watchdog->wait();
            delete watchdog;
            if (!markerBeforeRelease)
                return 3;
            if (held.deletion.count != 0)
                return 4;
            if (!held.releaseUntilDeleted())
                return 5;
            delete app;
            return 0;
        });
        QCOMPARE(end.status, 0);
        QVERIFY(end.carriedOn);
    }

    // While one given-up thread is held in its finish, each further one that
    // ends is deleted in a turn of the loop that does not wait for the held
    // one: its posted deletion waits only for the thread that posted it. A
    // turn that waited would take the whole moment; of a few, one at least
    // comes in under it. Each is deleted once, after it ended, in the
    // application's thread, and so is the held one once released.
    void furtherEndsDoNotWaitForAThreadHeldInItsFinish()
    {
        const ChildEnd end = runChild([] {
            QCoreApplication *app = makeApplication();
            HeldInFinish held;
            if (!held.start())
                return 2;
            // Its own deletion has waited for it and kept it.
            if (!handlePosted())
                return 3;
            qint64 quickest = std::numeric_limits<qint64>::max();
            for (int i = 0; i < 3; ++i) {
                Deletion deletion;
                auto *further = new CountedThread(deletion);
                QPointer<QThread> guard(further);
                further->start();
                CGivenUpThreads::giveUp(further);
                further->gate.release();
                // Out of its finish, its deletion posted: the turn that
                // deletes it waits for nothing of its own.
                if (!further->wait(30000))
                    return 4;
                QElapsedTimer turn;
                QElapsedTimer clock;
                clock.start();
                while (guard && clock.elapsed() < 30000) {
                    turn.start();
                    QCoreApplication::processEvents();
                }
                if (guard)
                    return 5;
                quickest = qMin(quickest, turn.elapsed());
                if (!deletion.onceAfterItEndedIn(app->thread()))
                    return 6;
            }
            if (quickest >= CGivenUpThreads::PostedDeleteWaitMs) {
                std::fprintf(stderr, "quickest turn %lld ms\n", static_cast<long long>(quickest));
                return 7;
            }
            if (held.deletion.count != 0)
                return 8;
            if (!held.releaseUntilDeleted())
                return 9;
            delete app;
            return 0;
        });
        QCOMPARE(end.status, 0);
        QVERIFY(end.carriedOn);
    }

    // The later look at a thread held in its finish goes with the application
    // object: one made afterwards, as tests make them, looks again at its own
    // held threads, and deletes them once they ended.
    void theLaterLookGoesWithTheApplication()
    {
        const ChildEnd end = runChild([] {
            QCoreApplication *app = makeApplication();
            {
                HeldInFinish held;
                if (!held.start())
                    return 2;
                // Kept by its own deletion, a later look pending.
                if (!handlePosted())
                    return 3;
                held.release();
                // The end's wait, as the application goes, deletes it.
                delete app;
                if (held.guard || held.deletion.count != 1 || !held.deletion.afterItEnded)
                    return 4;
            }
            app = makeApplication();
            HeldInFinish held;
            if (!held.start())
                return 5;
            if (!handlePosted())
                return 6;
            if (!held.releaseUntilDeleted())
                return 7;
            delete app;
            return 0;
        });
        QCOMPARE(end.status, 0);
        QVERIFY(end.carriedOn);
    }

    // The signal relay runs until the end: the registry has it and the end
    // stops it, as the application object goes.
    void theSignalRelayEndsWithTheEnd()
    {
        const ChildEnd end = runChild([] {
            QCoreApplication *app = makeApplication();
            CSignalHelper::instance();
            if (CGivenUpThreads::running() != 1)
                return 2;
            delete app;
            return CGivenUpThreads::running() == 0 ? 0 : 3;
        });
        QCOMPARE(end.status, 0);
        QVERIFY(end.carriedOn);
    }

    // Past the bound the program ends at once with its exit code; no static
    // data is destroyed under the thread still running.
    void endNowKeepsTheExitCode()
    {
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(fds[0]);
            s_staticEndFd = fds[1];
            std::atexit(reportStaticEnd);
            makeApplication();
            CGivenUpThreads::setEndBound(100);
            auto *worker = new GatedWorker;
            worker->start();
            CGivenUpThreads::giveUp(worker);
            if (!CGivenUpThreads::awaitEnd())
                CGivenUpThreads::endNow(7);
            std::exit(1);
        }
        ::close(fds[1]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        char byte;
        const ssize_t read = ::read(fds[0], &byte, 1);
        ::close(fds[0]);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 7);
        QCOMPARE(read, ssize_t(0));
    }
};

QTEST_APPLESS_MAIN(TestGivenUpThreads)
#include "tst_givenupthreads.moc"
