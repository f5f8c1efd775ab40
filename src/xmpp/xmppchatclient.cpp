#include "xmppchatclient.h"

#include "core/cgivenupthreads.h"
#include "xmpp/cxmppclient.h"
#include "xmpp/cxmppreconnectionmanager.h"
#include "xmpp/xmppmetatypes.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QSharedPointer>
#include <QThread>

XmppChatClient::XmppChatClient(QObject *parent)
    : QObject(parent)
    , mpClient(new CXmppClient(nullptr))
    , mpReconnector(new CXmppReconnectionManager(nullptr))
    , mpThread(new QThread(this))
{
    // Queued calls by name need every argument type known first.
    Xmpp::registerMetaTypes();
    mpReconnector->setClient(mpClient);
    mpThread->setObjectName(QStringLiteral("xmpp"));
    qDebug() << "XmppChatClient: move xmpp stuff to " << mpThread << "from" << mpClient->thread() << "and"
             << mpReconnector->thread();
    mpClient->moveToThread(mpThread);
    mpReconnector->moveToThread(mpThread);
    mpThread->start(QThread::InheritPriority);
    qDebug() << "XmppChatClient: client in" << mpClient->thread() << "reconnector in" << mpReconnector->thread();
}

XmppChatClient::~XmppChatClient()
{
    // At the end of the program the wait shares the end's one bound.
    const QDeadlineTimer deadline = CGivenUpThreads::deadline(shutdownLimit());
    // The worker may be waiting for the user (proxy credentials), whose
    // window waits for us, or for the chat proxy: withdraw the questions
    // and give the tunnel up first.
    mpClient->cancelPrompts();

    // Closed and deleted in their own thread, where their sockets and timers
    // live; nothing is scheduled by the disconnection.
    auto done = QSharedPointer<QSemaphore>::create();
    CXmppClient *client = mpClient;
    CXmppReconnectionManager *reconnector = mpReconnector;
    QMetaObject::invokeMethod(
        mpReconnector,
        [client, reconnector, done] {
            reconnector->setActive(false);
            client->disconnectFromHost();
            client->deleteLater();
            reconnector->deleteLater();
            QThread::currentThread()->quit();
            done->release();
        },
        Qt::QueuedConnection);

    const bool closed = done->tryAcquire(1, int(qMax<qint64>(0, deadline.remainingTime())));
    if (!closed || !mpThread->wait(deadline)) {
        qWarning() << "XmppChatClient: the chat worker did not stop within" << shutdownLimit()
                   << "ms (or the end's bound); it is given up";
        // Still running, it must not be destroyed with us: it deletes the
        // client and the manager once it gets there, and is awaited before
        // the application goes.
        CGivenUpThreads::giveUp(mpThread);
        return;
    }
    qDebug() << "XmppChatClient: the chat worker stopped";
}

CXmppClient *XmppChatClient::client() const
{
    return mpClient;
}

CXmppReconnectionManager *XmppChatClient::reconnector() const
{
    return mpReconnector;
}

QThread *XmppChatClient::workerThread() const
{
    return mpThread;
}

int XmppChatClient::shutdownLimit()
{
    return 5000;
}
