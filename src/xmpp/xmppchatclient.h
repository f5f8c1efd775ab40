#ifndef XMPPCHATCLIENT_H
#define XMPPCHATCLIENT_H

#include <QObject>

class CXmppClient;
class CXmppReconnectionManager;
class QThread;

// Runs the chat client and its reconnection manager in a worker thread of
// their own (named "xmpp"), so that sockets, TLS, parsing and the proxy
// tunnel's waits never stall the windows. Other threads reach both objects
// only through queued calls ("setConfiguration", "connectToHost",
// "disconnectFromHost", "setChatStatus"; "activate", "setActive") and hear
// the client's signals queued.
//
// Destruction withdraws the client's open questions to the user, closes the
// connection and stops the thread, waiting at most shutdownLimit() for it.
class XmppChatClient : public QObject
{
    Q_OBJECT
public:
    explicit XmppChatClient(QObject *parent = nullptr);
    ~XmppChatClient() override;

    CXmppClient *client() const;
    CXmppReconnectionManager *reconnector() const;
    // The worker thread (the QThread object itself lives in ours).
    QThread *workerThread() const;

    // How long destruction waits for the worker, 5000 ms.
    static int shutdownLimit();

private:
    CXmppClient *mpClient;
    CXmppReconnectionManager *mpReconnector;
    QThread *mpThread;

    Q_DISABLE_COPY(XmppChatClient)
};

#endif // XMPPCHATCLIENT_H
