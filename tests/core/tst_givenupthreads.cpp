// Threads an owner could no longer wait for, awaited in one place at the end.
#include "core/cgivenupthreads.h"
#include "core/csignalhelper.h"

#include <QtTest>

#include <QSemaphore>
#include <atomic>
#include <csignal>
#include <functional>
#include <cstdlib>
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

QCoreApplication *makeApplication()
{
    static int argc = 1;
    static char name[] = "tst_givenupthreads";
    static char *argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
}

// Writes to the test through a pipe if static data goes at the child's end.
int s_staticEndFd = -1;
void reportStaticEnd()
{
    if (s_staticEndFd >= 0 && ::write(s_staticEndFd, "x", 1) < 0)
        return;
}

// How a child process ended: its status, how long it took, and whether it
// went on past the end of what it ran (where static data would go).
struct ChildEnd
{
    int status = -1;
    qint64 elapsedMs = 0;
    bool carriedOn = false;
};

// Runs body in a child process, which ends with what body returns unless
// something ends it earlier. The child leaves without the leak check a
// sanitized build makes at exit: what it holds is the parent's as well. One
// that hangs is killed after a generous bound that only limits the failure.
ChildEnd runChild(const std::function<int()> &body)
{
    ChildEnd end;
    int fds[2];
    if (::pipe(fds) != 0)
        return end;
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child < 0)
        return end;
    if (child == 0) {
        ::close(fds[0]);
        s_staticEndFd = fds[1];
        const int code = body();
        reportStaticEnd();
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(fds[1]);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && timer.elapsed() < 60000)
        QThread::msleep(5);
    end.elapsedMs = timer.elapsed();
    if (ended != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        return end;
    }
    char byte;
    end.carriedOn = ::read(fds[0], &byte, 1) == 1;
    ::close(fds[0]);
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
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
            // Without an application its deleteLater never comes: still here.
            QVERIFY(worker->wait(10000));
        }
        QCOMPARE(CGivenUpThreads::running(), 0);
        // Nor does it come at the end: the end's wait deletes it.
        QVERIFY(guard);
        QVERIFY(CGivenUpThreads::awaitAll(10000));
        QVERIFY(!guard);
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
