// The stop flag of worker threads.
#include "core/csoftthread.h"

#include <QtTest>

namespace {
// Works in slices until told to stop, as the activity reader does.
class Worker : public CSoftThread
{
public:
    QAtomicInt rounds;

protected:
    void run() override
    {
        while (!isStopped()) {
            rounds.ref();
            msleep(5);
        }
    }
};
// The same, held at a gate when its run begins, before it looks at the
// flag; entered tells that the run has begun.
class GatedWorker : public Worker
{
public:
    QSemaphore entered;
    QSemaphore gate;

protected:
    void run() override
    {
        entered.release();
        gate.acquire();
        Worker::run();
    }
};
} // namespace

class TestSoftThread : public QObject
{
    Q_OBJECT
private slots:
    void stoppedBeforeStart()
    {
        Worker worker;
        QVERIFY(worker.isStopped());
    }

    void stopEndsTheBodyAndItCanRunAgain()
    {
        Worker worker;
        for (int run = 0; run < 2; ++run) {
            worker.start();
            QTRY_VERIFY(!worker.isStopped());
            QTRY_VERIFY(worker.rounds.loadRelaxed() > 0);
            worker.stop();
            QVERIFY(worker.wait(5000));
            QVERIFY(worker.isStopped());
            worker.rounds.storeRelaxed(0);
        }
    }

    // start() clears the flag before the run begins, never the run itself:
    // a stop that comes after the run has begun but before its body has
    // looked at the flag still ends it. The body waits at a gate opened
    // only after the stop, so that no round can come first.
    void stopRightAfterStartIsKept()
    {
        GatedWorker worker;
        for (int run = 0; run < 3; ++run) {
            worker.start();
            QVERIFY(worker.entered.tryAcquire(1, 5000));
            worker.stop();
            worker.gate.release();
            QVERIFY(worker.wait(5000));
            QCOMPARE(worker.rounds.loadRelaxed(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoftThread)
#include "tst_softthread.moc"
