#include "guardeddialog.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace {
int runningLoops = 0;

// Asked for while a marked loop ran; they go once the last one ends.
QList<QPointer<QObject>> &waiting()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}
} // namespace

ModalLoopScope::ModalLoopScope()
{
    Q_ASSERT(!qApp || QThread::currentThread() == qApp->thread());
    ++runningLoops;
}

ModalLoopScope::~ModalLoopScope()
{
    if (--runningLoops > 0)
        return;
    // Asked here, after the loop returned, the deferred delete waits until
    // the caller of the outermost marked loop has returned too.
    const QList<QPointer<QObject>> due = std::exchange(waiting(), {});
    for (const QPointer<QObject> &object : due) {
        if (object)
            object->deleteLater();
    }
}

void deleteWhenIdle(QObject *object)
{
    if (!object)
        return;
    if (runningLoops == 0) {
        object->deleteLater();
        return;
    }
    if (!waiting().contains(object))
        waiting() << object;
}
