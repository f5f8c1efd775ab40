// Threads an owner could no longer wait for, awaited in one place at the end.
#include "core/cgivenupthreads.h"

#include <QtTest>

#include <QSemaphore>
#include <atomic>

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
};

QTEST_APPLESS_MAIN(TestGivenUpThreads)
#include "tst_givenupthreads.moc"
