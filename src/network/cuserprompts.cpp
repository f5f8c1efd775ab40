#include "cuserprompts.h"

#include "core/trace.h"

#include <QAtomicPointer>
#include <QHash>
#include <QMutexLocker>

namespace {

enum EntryState { Waiting, Taken, Abandoned };

struct Entry
{
    EntryState state = Waiting;
    CUserPrompts::Callback cancel;
};

QMutex &listLock()
{
    static QMutex lock;
    return lock;
}

QHash<const QObject *, Entry> &askers()
{
    static QHash<const QObject *, Entry> list;
    return list;
}

QAtomicPointer<QObject> answeringWindow;

} // namespace

QObject *CUserPrompts::window()
{
    return answeringWindow.loadAcquire();
}

void CUserPrompts::registerWindow(QObject *window)
{
    answeringWindow.storeRelease(window);
}

void CUserPrompts::unregisterWindow(QObject *window)
{
    answeringWindow.testAndSetOrdered(window, nullptr);
}

QMutex &CUserPrompts::windowLock()
{
    static QMutex lock;
    return lock;
}

void CUserPrompts::open(const QObject *asker, const Callback &cancel)
{
    QMutexLocker locker(&listLock());
    askers().insert(asker, Entry{Waiting, cancel});
}

void CUserPrompts::close(const QObject *asker, bool abandoned)
{
    QMutexLocker locker(&listLock());
    auto found = askers().find(asker);
    if (found == askers().end())
        return;
    if (abandoned && found->state != Taken) {
        found->state = Abandoned;
        found->cancel = Callback();
    } else {
        askers().erase(found);
    }
}

CUserPrompts::State CUserPrompts::take(const QObject *asker)
{
    if (!asker)
        return NotListed;
    QMutexLocker locker(&listLock());
    auto found = askers().find(asker);
    if (found == askers().end())
        return NotListed;
    if (found->state == Abandoned) {
        askers().erase(found);
        return Cancelled;
    }
    found->state = Taken;
    return Pending;
}

bool CUserPrompts::isWaiting(const QObject *asker)
{
    if (!asker)
        return false;
    QMutexLocker locker(&listLock());
    const auto found = askers().constFind(asker);
    return found != askers().constEnd() && found->state != Abandoned;
}

bool CUserPrompts::deliver(const QObject *asker, const Callback &deliver)
{
    QMutexLocker locker(&listLock());
    const auto found = askers().constFind(asker);
    if (!asker || found == askers().constEnd() || found->state == Abandoned)
        return false;
    // Listed, so alive: an asker leaves the list under this lock before it dies.
    deliver();
    return true;
}

void CUserPrompts::cancelAll()
{
    QMutexLocker window(&windowLock());
    QMutexLocker locker(&listLock());
    for (auto it = askers().begin(); it != askers().end(); ++it) {
        if (it->state == Abandoned)
            continue;
        it->state = Abandoned;
        if (it->cancel)
            it->cancel();
        it->cancel = Callback();
    }
    qDebug() << Z_FUNC << ": at [1] every open question cancelled";
}
