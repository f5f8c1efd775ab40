#ifndef ZIRKOEVENTMANAGER_P_H
#define ZIRKOEVENTMANAGER_P_H

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRecursiveMutex>

#include "core/zirkoeventmanager.h"

// The registry of ZirkoEventManager: per type, its receivers newest first.
class ZirkoEventManagerPrivate
{
    Q_DECLARE_PUBLIC(ZirkoEventManager)

public:
    struct Entry
    {
        // The address identifies the receiver even while its destruction
        // notice runs, when the guard already reads empty.
        QObject *receiver;
        QPointer<QObject> guard;
    };

    explicit ZirkoEventManagerPrivate(ZirkoEventManager *q) : q_ptr(q) {}

    // Drops the entries of a type whose receiver is gone.
    void pruneDead(int type);

    ZirkoEventManager *q_ptr;
    mutable QRecursiveMutex mutex;
    QMap<int, QList<Entry>> registry;
};

#endif // ZIRKOEVENTMANAGER_P_H
