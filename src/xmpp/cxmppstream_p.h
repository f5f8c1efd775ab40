#ifndef CXMPPSTREAM_P_H
#define CXMPPSTREAM_P_H

#include <QMutex>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>

#include <atomic>
#include <optional>

#include "network/csslerror.h"
#include "network/csslsocket.h"
#include "xmpp/cxmppconfiguration.h"
#include "xmpp/cxmpppinger.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmppstream.h"
#include "xmpp/cxmppstreamreader.h"

class CProxyConnectionGetter;

class CXmppStreamPrivate
{
    Q_DECLARE_PUBLIC(CXmppStream)
public:
    explicit CXmppStreamPrivate(CXmppStream *q);
    ~CXmppStreamPrivate();

    void createSocket();
    void initConnectionTimer();
    void deInitConnectionTimer();
    void initKeepAlive();
    void initPing();
    void sendStartStream();
    void closeConnection();
    void detachSocket();
    void markDisconnected();
    void logTraffic(const QString &direction, const QByteArray &data) const;
    CProxyConnectionGetter *proxyGetter();
    void deleteProxyGetter();
    bool askUser(const CSslError &question);
    void endQuestion(bool abandoned);
    void resumeHandshake();

    void _q_handleSocketConnected();
    void _q_handleSocketDisconnected();
    void _q_handleSocketError(QAbstractSocket::SocketError error);
    void _q_handleSocketState(QAbstractSocket::SocketState state);
    void _q_handleSocketReadyRead();
    void _q_handleSocketEncrypted();
    void _q_handleSslErrors(const QList<QSslError> &errors);
    void _q_handle_user_reaction(int reaction);

    CXmppStream *q_ptr;
    QPointer<CSslSocket> mspSocket;
    CXmppStreamReader mReader;
    CXmppConfiguration mConfiguration;
    QString mStreamId;
    bool mIgnoreSslErrors = false;
    QPointer<QTimer> mspConnectionTimer;
    int mConnectionTimeout = 0;
    CXmppPresence mChatStatus;
    std::atomic<bool> mSessionEstablished{false};
    QPointer<CXmppPinger> mspPinger;
    std::atomic<int> m_user_reaction{0};
    QPointer<QObject> mPromptTarget;  // the window bang_ssl_error is wired to
    bool mAsking = false;
    CSslError mQuestion;
    // Held once a question is open: even an empty certificate sets up the
    // TLS library, which the stream made at start-up must not wait for.
    std::optional<QSslCertificate> mQuestionCertificate;
    CProxyConnectionGetter *mProxyGetter = nullptr;
    // After cancelPrompts() every getter is given up, also one made later.
    bool mProxyGivenUp = false;
    // Guards both against cancelPrompts() from another thread.
    QMutex mProxyGetterLock;
    std::atomic<bool> mConnected{false};
    // Grows with every connection and close, so a dispatch loop sees that
    // a stanza handler ended the connection it was reading.
    quint64 mGeneration = 0;
};

#endif // CXMPPSTREAM_P_H
