#include "cgivenupthreads.h"

#include "czirko.h"
#include "trace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

// A thread still in its finish as its posted deletion gave up on it is looked
// at again this much later.
const int LaterDeleteMs = 250;

struct Entry
{
    // Compared only: the thread leaves by this pointer from its own end.
    QThread *thread = nullptr;
    // Read in the application's thread, the only one that deletes it.
    QPointer<QThread> guard;
    std::function<void()> stop;
};

struct Registry
{
    QMutex mutex;
    QVector<Entry> threads;
    // Ended, not deleted yet: each goes once, in the application's thread.
    QVector<QPointer<QThread>> ended;
    // The application whose loop looks again at threads held in their
    // finish: its timer goes with it, so the mark does too.
    QPointer<QCoreApplication> laterDeleteIn;
    bool postRoutineAdded = false;
    int endBoundMs = CGivenUpThreads::DefaultEndBoundMs;
    int endGraceMs = CGivenUpThreads::DefaultEndGraceMs;
    bool endBegan = false;
    QDeadlineTimer endDeadline;
    int exitCode = 0;
};

QString threadName(const QThread *thread)
{
    return thread->objectName().isEmpty() ? QStringLiteral("?") : thread->objectName();
}

// Never destroyed: a thread still running past the end leaves it as it ends.
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

// Ends what our own end does not wait for, a moment past the end's bound: a
// thread of its own, so that it fires whatever the application's thread
// waits for. It touches only what is never destroyed, and writes its line
// with a bare write(): the logger and the toolkit may be going at that
// moment.
struct Enforcer
{
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    // The process that started the thread: a child forked later has none.
    pid_t startedIn = 0;
    std::chrono::steady_clock::time_point deadline;
    int exitCode = 0;
};

Enforcer &enforcer()
{
    static Enforcer *e = new Enforcer;
    return *e;
}

void *enforce(void *)
{
    Enforcer &e = enforcer();
    std::unique_lock<std::mutex> lock(e.mutex);
    for (;;) {
        if (!e.armed) {
            e.changed.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < e.deadline) {
            e.changed.wait_until(lock, e.deadline);
            continue;
        }
        const int exitCode = e.exitCode;
        static const char line[] = "CGivenUpThreads: the end of the program outlasted its bound, it ends now\n";
        if (::write(2, line, sizeof line - 1) < 0) {
            // Nowhere left to say it.
        }
        ::_exit(exitCode);
    }
}

void standDown()
{
    Enforcer &e = enforcer();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.armed = false;
    e.changed.notify_all();
}

// In the application's thread: the ended threads go, each once. One may still
// be in its finish (it posted this from its finished()): own is waited for
// until ownDeadline, to let it leave its own code first, every other one
// until othersDeadline. Those still there stay, and their names come back.
QStringList deleteEnded(const QThread *own, const QDeadlineTimer &ownDeadline, const QDeadlineTimer &othersDeadline)
{
    Registry &r = registry();
    QVector<QPointer<QThread>> ended;
    {
        QMutexLocker locker(&r.mutex);
        ended.swap(r.ended);
    }
    QStringList stillRunning;
    QVector<QPointer<QThread>> kept;
    for (const QPointer<QThread> &guard : qAsConst(ended)) {
        QThread *thread = guard.data();
        if (!thread)
            continue;
        if (!thread->wait(thread == own ? ownDeadline : othersDeadline)) {
            kept << guard;
            stillRunning << threadName(thread);
            continue;
        }
        delete thread;
    }
    if (!kept.isEmpty()) {
        QMutexLocker locker(&r.mutex);
        r.ended << kept;
    }
    return stillRunning;
}

QStringList deleteEnded(const QDeadlineTimer &deadline)
{
    return deleteEnded(nullptr, deadline, deadline);
}

// From the application's event loop, which must not wait long: it waits a
// moment for own only, the thread that posted it; any other still held in
// its finish (a slot of its finished() that blocks) is not waited for again
// as each further thread ends. Those held stay on the list and are looked at
// again later, without a wait, until they are done; the end's wait takes
// whatever is still there when the loop ends.
void deleteEndedFromLoop(const QThread *own, qint64 waitMs)
{
    if (deleteEnded(own, QDeadlineTimer(waitMs), QDeadlineTimer(0)).isEmpty())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    Registry &r = registry();
    {
        QMutexLocker locker(&r.mutex);
        if (r.laterDeleteIn == app)
            return;
        r.laterDeleteIn = app;
    }
    QTimer::singleShot(LaterDeleteMs, app, [] {
        {
            QMutexLocker locker(&registry().mutex);
            registry().laterDeleteIn = nullptr;
        }
        deleteEndedFromLoop(nullptr, 0);
    });
}

void postDeleteEnded(const QPointer<QThread> &own)
{
    // While threads of the registry run, the application object waits for
    // them before it goes (awaitAtExit), so it is still here. Without one,
    // the end's wait deletes them.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [own] { deleteEndedFromLoop(own.data(), CGivenUpThreads::PostedDeleteWaitMs); }, Qt::QueuedConnection);
}

// From the thread's own finished(): the registry holds only running threads.
void leave(QThread *thread)
{
    Registry &r = registry();
    std::function<void()> stop;
    QPointer<QThread> guard;
    bool left = false;
    {
        QMutexLocker locker(&r.mutex);
        for (int i = 0; i < r.threads.size(); ++i) {
            if (r.threads.at(i).thread == thread) {
                stop.swap(r.threads[i].stop);
                guard = r.threads.at(i).guard;
                r.ended.append(guard);
                r.threads.removeAt(i);
                left = true;
                break;
            }
        }
    }
    // Its captures go outside the lock.
    if (left)
        postDeleteEnded(guard);
}

void awaitAtExit()
{
    {
        // Post routines run once: an application object made later adds it again.
        QMutexLocker locker(&registry().mutex);
        registry().postRoutineAdded = false;
    }
    // Past the bound nothing more may go: what still runs would find the
    // application object, the settings and static data destroyed under it.
    if (!CGivenUpThreads::awaitEnd()) {
        int exitCode = 0;
        {
            QMutexLocker locker(&registry().mutex);
            exitCode = registry().exitCode;
        }
        CGivenUpThreads::endNow(exitCode);
    }
}

bool awaitUntil(const QDeadlineTimer &deadline, const char *what)
{
    Registry &r = registry();
    QVector<Entry> threads;
    {
        QMutexLocker locker(&r.mutex);
        threads = r.threads;
    }
    // Told outside the lock: a stop may end its thread at once.
    for (const Entry &entry : qAsConst(threads)) {
        if (entry.stop)
            entry.stop();
    }
    QStringList stillRunning;
    for (const Entry &entry : qAsConst(threads)) {
        QThread *thread = entry.guard.data();
        if (!thread)
            continue;
        // One deadline for all: each wait takes only what is left of it.
        if (thread->wait(deadline))
            continue;
        stillRunning << threadName(thread);
    }
    // Their deletion posted may never be delivered now: they go here.
    stillRunning << deleteEnded(deadline);
    if (!stillRunning.isEmpty())
        qWarning().noquote() << Z_FUNC << ": at [1]" << stillRunning.size() << "thread(s) still running at" << what
                             << "(" + stillRunning.join(QStringLiteral(", ")) + ")";
    return stillRunning.isEmpty();
}

} // namespace

void CGivenUpThreads::giveUp(QThread *thread, std::function<void()> stop)
{
    if (!thread)
        return;
    thread->setParent(nullptr);
    // Ours to delete from now on, in the application's thread.
    QObject::disconnect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, [thread] { leave(thread); }, Qt::DirectConnection);
    Registry &r = registry();
    {
        QMutexLocker locker(&r.mutex);
        Entry entry;
        entry.thread = thread;
        entry.guard = thread;
        entry.stop = std::move(stop);
        r.threads.append(entry);
        r.ended.removeAll(nullptr);
        if (!r.postRoutineAdded && QCoreApplication::instance()) {
            // Post routines run while the application object is destroyed,
            // before anything it owns goes.
            qAddPostRoutine(awaitAtExit);
            r.postRoutineAdded = true;
        }
    }
    // Ended already, never started, or its finished() came before it was
    // here: it leaves now (a second leave finds it gone).
    if (!thread->isRunning())
        leave(thread);
}

bool CGivenUpThreads::waitOrGiveUp(QThread *thread, unsigned long ms)
{
    if (!thread)
        return true;
    if (thread->wait(deadline(static_cast<qint64>(ms))))
        return true;
    giveUp(thread);
    return false;
}

QDeadlineTimer CGivenUpThreads::deadline(qint64 ms)
{
    QDeadlineTimer deadline(ms);
    // Once the end began, no wait goes past its bound.
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    if (r.endBegan && r.endDeadline < deadline)
        deadline = r.endDeadline;
    return deadline;
}

bool CGivenUpThreads::deleteOrGiveUp(QThread *thread, const char *what)
{
    if (!thread)
        return true;
    if (!waitOrGiveUp(thread, CZirko::threadStopTimeout())) {
        qWarning() << Z_FUNC << ": at [1]" << what << "did not stop in time, given up";
        return false;
    }
    delete thread;
    return true;
}

bool CGivenUpThreads::awaitAll(unsigned long ms)
{
    return awaitUntil(QDeadlineTimer(static_cast<qint64>(ms)), "the bound");
}

void CGivenUpThreads::beginEnd(int exitCode)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    if (!r.endBegan) {
        r.endBegan = true;
        r.exitCode = exitCode;
        r.endDeadline = QDeadlineTimer(r.endBoundMs);
    }
}

bool CGivenUpThreads::awaitEnd()
{
    beginEnd();
    QDeadlineTimer deadline;
    {
        QMutexLocker locker(&registry().mutex);
        deadline = registry().endDeadline;
    }
    return awaitUntil(deadline, "the end of the program");
}

void CGivenUpThreads::endNow(int exitCode)
{
    qWarning() << Z_FUNC << ": at [1] the program ends now, with" << exitCode;
    std::fflush(nullptr);
    ::_exit(exitCode);
}

void CGivenUpThreads::enforceEnd()
{
    beginEnd();
    QDeadlineTimer deadline;
    int exitCode = 0;
    int graceMs = 0;
    {
        QMutexLocker locker(&registry().mutex);
        deadline = registry().endDeadline;
        exitCode = registry().exitCode;
        graceMs = registry().endGraceMs;
    }
    if (deadline.isForever())
        return;
    // Past the end's deadline, where our own end (awaitAtExit) ends the
    // process itself with its line naming what held it, and past the moment
    // it is armed: only what we do not wait for is left to it.
    const auto now = std::chrono::steady_clock::now();
    const auto fireAt = now + std::chrono::nanoseconds(deadline.remainingTimeNSecs())
        + std::chrono::milliseconds(graceMs);
    int error = 0;
    {
        Enforcer &e = enforcer();
        std::lock_guard<std::mutex> lock(e.mutex);
        e.armed = true;
        e.deadline = fireAt;
        e.exitCode = exitCode;
        if (e.startedIn != ::getpid()) {
            // Detached, never joined: it ends with the process.
            pthread_attr_t attributes;
            pthread_attr_init(&attributes);
            pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
            pthread_t thread;
            error = pthread_create(&thread, &attributes, enforce, nullptr);
            pthread_attr_destroy(&attributes);
            if (error == 0)
                e.startedIn = ::getpid();
            else
                e.armed = false;
        }
        e.changed.notify_all();
    }
    // Out of threads or memory: an abort here would look like a crash.
    if (error != 0)
        qWarning() << Z_FUNC << ": at [1] the end's last guard could not start:" << std::strerror(error)
                   << "; the end goes on without it";
}

void CGivenUpThreads::endOver()
{
    standDown();
}

int CGivenUpThreads::running()
{
    QMutexLocker locker(&registry().mutex);
    return registry().threads.size();
}

void CGivenUpThreads::setEndBound(int ms)
{
    standDown();
    QMutexLocker locker(&registry().mutex);
    registry().endBoundMs = ms;
    registry().endBegan = false;
    registry().exitCode = 0;
}

int CGivenUpThreads::endBound()
{
    QMutexLocker locker(&registry().mutex);
    return registry().endBoundMs;
}

void CGivenUpThreads::setEndGrace(int ms)
{
    QMutexLocker locker(&registry().mutex);
    registry().endGraceMs = ms;
}

int CGivenUpThreads::endGrace()
{
    QMutexLocker locker(&registry().mutex);
    return registry().endGraceMs;
}
