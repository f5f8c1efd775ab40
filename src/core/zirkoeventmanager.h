#ifndef ZIRKOEVENTMANAGER_H
#define ZIRKOEVENTMANAGER_H

#include <QList>
#include <QObject>
#include <QScopedPointer>

#include "core/zirkoevent.h"

class ZirkoEventManagerPrivate;

// The process-wide application event bus.
//
// Components register for the event types they want; sendEvent() posts a
// clone() of an event to every live receiver of its type except the sender,
// newest registration first, and then deletes the event it was given. Each
// receiver handles its copies in customEvent() on its own thread. Every
// operation may be called from any thread: one recursive mutex guards the
// registry, and a receiver's destruction is noticed through a direct
// connection, so no copy is posted to a receiver once its destruction notice
// has returned.
class ZirkoEventManager : public QObject
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(ZirkoEventManager)

public:
    static ZirkoEventManager *instance();

    // The live receivers of a type, newest registration first.
    QList<QObject *> receivers(ZirkoEvent::ZirkoType type) const;

public slots:
    void registerReceiver(QObject *receiver, ZirkoEvent::ZirkoType type);
    void registerReceiver(QObject *receiver, const QList<ZirkoEvent::ZirkoType> &types);
    // Takes ownership of the event and deletes it, also when nobody receives it.
    void sendEvent(ZirkoEvent *event, QObject *sender = nullptr);
    void removeReceiver(QObject *receiver, ZirkoEvent::ZirkoType type);
    void removeReceiver(QObject *receiver, const QList<ZirkoEvent::ZirkoType> &types);
    void removeReceiver(QObject *receiver);
    void slotReceiverDestroyed(QObject *receiver);

private:
    ZirkoEventManager();
    ~ZirkoEventManager() override;

    QScopedPointer<ZirkoEventManagerPrivate> d_ptr;
};

#endif // ZIRKOEVENTMANAGER_H
