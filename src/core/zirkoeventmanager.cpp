#include "zirkoeventmanager.h"
#include "zirkoeventmanager_p.h"

#include <QCoreApplication>

#include "core/trace.h"

void ZirkoEventManagerPrivate::pruneDead(int type)
{
    auto it = registry.find(type);
    if (it == registry.end())
        return;
    QList<Entry> &entries = it.value();
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).guard.isNull())
            entries.removeAt(i);
    }
    if (entries.isEmpty())
        registry.erase(it);
}

ZirkoEventManager::ZirkoEventManager()
    : d_ptr(new ZirkoEventManagerPrivate(this))
{
}

ZirkoEventManager::~ZirkoEventManager() = default;

ZirkoEventManager *ZirkoEventManager::instance()
{
    static ZirkoEventManager manager;
    return &manager;
}

QList<QObject *> ZirkoEventManager::receivers(ZirkoEvent::ZirkoType type) const
{
    Q_D(const ZirkoEventManager);
    QMutexLocker locker(&d->mutex);
    QList<QObject *> result;
    for (const ZirkoEventManagerPrivate::Entry &entry : d->registry.value(type)) {
        if (QObject *receiver = entry.guard.data())
            result.append(receiver);
    }
    return result;
}

void ZirkoEventManager::registerReceiver(QObject *receiver, ZirkoEvent::ZirkoType type)
{
    Q_D(ZirkoEventManager);
    QMutexLocker locker(&d->mutex);
    qDebug() << Z_FUNC << ": target " << receiver << " event " << type;

    // An entry left by an object that died unnoticed must not pass for a new
    // object that got the same address.
    d->pruneDead(type);
    QList<ZirkoEventManagerPrivate::Entry> &entries = d->registry[type];
    for (const ZirkoEventManagerPrivate::Entry &entry : qAsConst(entries)) {
        if (entry.receiver == receiver) {
            qDebug() << Z_FUNC << ": this object" << receiver
                     << "already registered as handler for this event" << type;
            return;
        }
    }
    entries.prepend({receiver, QPointer<QObject>(receiver)});
    connect(receiver, &QObject::destroyed, this, &ZirkoEventManager::slotReceiverDestroyed,
            Qt::DirectConnection);
}

void ZirkoEventManager::registerReceiver(QObject *receiver, const QList<ZirkoEvent::ZirkoType> &types)
{
    Q_D(ZirkoEventManager);
    QMutexLocker locker(&d->mutex);
    for (ZirkoEvent::ZirkoType type : types)
        registerReceiver(receiver, type);
}

void ZirkoEventManager::sendEvent(ZirkoEvent *event, QObject *sender)
{
    Q_D(ZirkoEventManager);
    if (!event) {
        qWarning() << Z_FUNC << ": no event";
        return;
    }
    {
        QMutexLocker locker(&d->mutex);
        const ZirkoEvent::ZirkoType type = ZirkoEvent::ZirkoType(event->type());
        qDebug() << Z_FUNC << ": event type " << type;
        const QList<ZirkoEventManagerPrivate::Entry> entries = d->registry.value(type);
        for (const ZirkoEventManagerPrivate::Entry &entry : entries) {
            QObject *receiver = entry.guard.data();
            if (!receiver || receiver == sender)
                continue;
            qDebug() << "ZirkoEventManager: send to " << receiver;
            QCoreApplication::postEvent(receiver, event->clone(), Qt::NormalEventPriority);
        }
    }
    delete event;
}

void ZirkoEventManager::removeReceiver(QObject *receiver, ZirkoEvent::ZirkoType type)
{
    Q_D(ZirkoEventManager);
    QMutexLocker locker(&d->mutex);
    qDebug() << Z_FUNC << ": object " << receiver;
    if (type == ZirkoEvent::Null) {
        qDebug() << Z_FUNC << ": Could not find key for receiver " << receiver;
        return;
    }

    int removed = 0;
    auto it = d->registry.find(type);
    if (it != d->registry.end()) {
        QList<ZirkoEventManagerPrivate::Entry> &entries = it.value();
        for (int i = entries.size() - 1; i >= 0; --i) {
            if (entries.at(i).receiver == receiver) {
                entries.removeAt(i);
                ++removed;
            }
        }
        if (entries.isEmpty())
            d->registry.erase(it);
    }
    if (removed < 1)
        qDebug() << Z_FUNC << ": no objects removed ...";
    else
        qDebug() << Z_FUNC << ": object successfully removed!";
}

void ZirkoEventManager::removeReceiver(QObject *receiver, const QList<ZirkoEvent::ZirkoType> &types)
{
    Q_D(ZirkoEventManager);
    QMutexLocker locker(&d->mutex);
    for (ZirkoEvent::ZirkoType type : types)
        removeReceiver(receiver, type);
}

void ZirkoEventManager::removeReceiver(QObject *receiver)
{
    Q_D(ZirkoEventManager);
    QMutexLocker locker(&d->mutex);
    QList<ZirkoEvent::ZirkoType> types;
    for (auto it = d->registry.cbegin(); it != d->registry.cend(); ++it) {
        for (const ZirkoEventManagerPrivate::Entry &entry : it.value()) {
            if (entry.receiver == receiver) {
                types.append(ZirkoEvent::ZirkoType(it.key()));
                break;
            }
        }
    }
    if (types.isEmpty()) {
        qDebug() << Z_FUNC << ": seems like " << receiver << " isn't registered as receiver";
        return;
    }
    removeReceiver(receiver, types);
}

void ZirkoEventManager::slotReceiverDestroyed(QObject *receiver)
{
    Q_D(ZirkoEventManager);
    QMutexLocker locker(&d->mutex);
    removeReceiver(receiver);
    const QList<int> types = d->registry.keys();
    for (int type : types)
        d->pruneDead(type);
}
