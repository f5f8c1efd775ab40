#ifndef CHATCLIENTFIXTURE_H
#define CHATCLIENTFIXTURE_H

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QThread>

#include <functional>

#include "core/chatstatusevent.h"
#include "core/zirkoeventmanager.h"
#include "xmpp/cxmppclient.h"
#include "xmpp/cxmppreconnectionmanager.h"
#include "xmpp/xmppchatclient.h"

// The chat statuses posted on the event bus, in the order they arrive.
class ChatStatusSpy : public QObject
{
public:
    ChatStatusSpy() { ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ChatStatus); }

    QList<int> statuses;

    // The statuses from index from on.
    QList<int> since(int from) const { return statuses.mid(from); }
    int count(int status, int from = 0) const { return since(from).count(status); }

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == ZirkoEvent::ChatStatus)
            statuses << static_cast<ChatStatusEvent *>(event)->status();
    }
};

// Runs work in the thread of object and waits for it.
inline void inThreadOf(QObject *object, const std::function<void()> &work)
{
    if (object->thread() == QThread::currentThread())
        work();
    else
        QMetaObject::invokeMethod(object, work, Qt::BlockingQueuedConnection);
}

// The calls the team room makes, queued by name from this thread.
inline void configureAndConnect(XmppChatClient &holder, const CXmppConfiguration &configuration)
{
    QMetaObject::invokeMethod(holder.client(), "setConfiguration", Qt::QueuedConnection,
                              Q_ARG(CXmppConfiguration, configuration));
    QMetaObject::invokeMethod(holder.client(), "connectToHost", Qt::QueuedConnection);
    QMetaObject::invokeMethod(holder.reconnector(), "activate", Qt::QueuedConnection);
}

inline void signOut(XmppChatClient &holder)
{
    QMetaObject::invokeMethod(holder.reconnector(), "setActive", Qt::QueuedConnection, Q_ARG(bool, false));
    QMetaObject::invokeMethod(holder.client(), "disconnectFromHost", Qt::QueuedConnection);
}

#endif // CHATCLIENTFIXTURE_H
