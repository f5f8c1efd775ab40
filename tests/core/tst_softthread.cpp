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
    // a stop that comes before the body has run a round still ends it.
    void stopRightAfterStartIsKept()
    {
        Worker worker;
        for (int run = 0; run < 20; ++run) {
            worker.start();
            worker.stop();
            QVERIFY(worker.wait(5000));
            QCOMPARE(worker.rounds.loadRelaxed(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoftThread)
#include "tst_softthread.moc"
