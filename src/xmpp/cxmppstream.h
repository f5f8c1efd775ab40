#ifndef CXMPPSTREAM_H
#define CXMPPSTREAM_H

#include <QAbstractSocket>
#include <QAuthenticator>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QScopedPointer>
#include <QSslError>

#include "network/cnetworkerror.h"
#include "network/csslerror.h"
#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmppconfiguration.h"
#include "xmpp/cxmpperror.h"
#include "xmpp/cxmppmessage.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmppsnapshot.h"

class QDomElement;
class CSslSocket;
class CXmppPinger;
class CXmppStreamPrivate;

// The chat connection's transport: one TCP connection to the chat server
// (directly or through the chat proxy), upgraded to TLS inside the XMPP
// stream. Writes packets, reads the server's stream element by element and
// hands each top-level element to processStanza(), which subclasses
// implement. Owns the connect timer, TCP keep-alive (or the pinger where
// keep-alive is missing), the decision on certificate problems and the
// masked traffic trace ("XMPP: ...").
//
// Hostile input is bounded: a stanza over 1 MiB, nesting over 64 levels or
// malformed XML closes the connection with a log line.
//
// Lives in one thread; isConnected() and isSessionEstablished() may be read
// from any.
class CXmppStream : public QObject
{
    Q_OBJECT
public:
    explicit CXmppStream(QObject *parent = nullptr);
    ~CXmppStream() override;

    CXmppConfiguration configuration() const;
    Q_INVOKABLE void setConfiguration(const CXmppConfiguration &configuration);

    Q_INVOKABLE void sendPacket(const XmppPacket &packet);
    void sendData(const QByteArray &data);

    bool isConnected() const;
    bool isSessionEstablished() const;
    void setSessionEstablished(bool established);

    CXmppPresence chatStatus() const;
    CSslSocket *socket() const;
    CXmppPinger *pinger() const;
    QString streamId() const;

    // How long a connect (with the proxy tunnel) may take; 0 restores the
    // network time-out (180000 ms).
    void setConnectionTimeout(int ms);
    int connectionTimeout() const;

    // Whether from, the sender of an answer to one of our requests, is the
    // server or the user's own account: absent, the domain, or the own bare
    // or full address. Answers from anybody else are not ours.
    bool isFromServerOrSelf(const QDomElement &element) const;

    // The answer to a certificate question: 1 proceed, anything else cancel.
    Q_INVOKABLE void handle_user_reaction(int reaction);

    // Withdraws the questions this stream has put to the user: an open
    // certificate question ends as cancelled with nothing stored, and a wait
    // for proxy credentials ends as if the user had cancelled. A tunnel
    // being built through the chat proxy is given up as well, so that the
    // stream's thread can end. For the stream's end: safe from any thread,
    // also while this stream's thread waits for the answer or the proxy.
    void cancelPrompts();

signals:
    void streamError(const QString &error);
    void messageReceived(const CXmppMessage &message);
    void presenceReceived(const CXmppPresence &presence);
    void chatStateReceived(const CXmppChatState &chatState);
    void snapshotReceived(const CXmppSnapshot &snapshot);
    void xmppError(const CXmppError &error);
    void proxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *authenticator);
    void connected();
    void disconnected();
    void networkError(const CNetworkError &error);
    void timeoutExpired();
    void bang_ssl_error(const CSslError &error);

public slots:
    void connectToHost();
    void disconnectFromHost();
    void setIgnoreSslErrors(bool ignore);
    void setChatStatus(const CXmppPresence &presence);

protected:
    virtual void processMessage(const CXmppMessage &message);
    virtual void processPresence(const CXmppPresence &presence);
    virtual void processChatState(const CXmppChatState &chatState);
    virtual void processXmppError(const CXmppError &error);
    virtual void processStream(const QDomElement &element);
    virtual void processStanza(const QDomElement &element) = 0;
    // Whether TCP keep-alive can watch the connection; otherwise the pinger
    // does.
    virtual bool useTcpKeepAlive() const;

private:
    QScopedPointer<CXmppStreamPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CXmppStream)
    Q_DISABLE_COPY(CXmppStream)

    Q_PRIVATE_SLOT(d_func(), void _q_handleSocketConnected())
    Q_PRIVATE_SLOT(d_func(), void _q_handleSocketDisconnected())
    Q_PRIVATE_SLOT(d_func(), void _q_handleSocketError(QAbstractSocket::SocketError))
    Q_PRIVATE_SLOT(d_func(), void _q_handleSocketState(QAbstractSocket::SocketState))
    Q_PRIVATE_SLOT(d_func(), void _q_handleSocketReadyRead())
    Q_PRIVATE_SLOT(d_func(), void _q_handleSocketEncrypted())
    Q_PRIVATE_SLOT(d_func(), void _q_handleSslErrors(const QList<QSslError> &))
    Q_PRIVATE_SLOT(d_func(), void _q_handle_user_reaction(int))
};

#endif // CXMPPSTREAM_H
