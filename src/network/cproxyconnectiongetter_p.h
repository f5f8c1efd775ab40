#ifndef CPROXYCONNECTIONGETTER_P_H
#define CPROXYCONNECTIONGETTER_P_H

#include "network/cproxyconnectiongetter.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

// State of a getter and the blocking exchanges of one attempt. Every
// function that opens a descriptor closes it again on failure.
class CProxyConnectionGetterPrivate
{
    Q_DECLARE_PUBLIC(CProxyConnectionGetter)
public:
    explicit CProxyConnectionGetterPrivate(CProxyConnectionGetter *q);
    ~CProxyConnectionGetterPrivate();

    // The proxy to use for a kind, as read from the settings.
    struct Proxy
    {
        enum Tunnel { None, Http, Socks5 };
        Tunnel tunnel = None;
        QString host;
        quint16 port = 0;
        // How its keys in group "Advanced/Connection" begin; empty with no
        // tunnel.
        QString keyPrefix;
    };
    static Proxy chooseProxy(CProxyConnectionGetter::PT kind);

    int httpConnect(const Proxy &proxy, const QUrl &target, int tag);
    int socks5Connect(const Proxy &proxy, const QUrl &target, int tag);
    // After a 407: asks the main window and waits; true when the user gave
    // new credentials (now in m_username, m_password).
    bool askCredentials(const QString &realm, int tag);

    // A connected descriptor, or -1.
    int openConnection(const Proxy &proxy, int tag);
    bool sendAll(int fd, const QByteArray &data, int tag);
    // Exactly size bytes, fewer when the peer closes, is silent for the
    // reply time-out or fails; each piece as it comes.
    QByteArray receive(int fd, int size, int tag);
    // An HTTP header block up to and with its empty line, taking nothing of
    // what follows; *complete tells whether the empty line came. False when
    // nothing could be read.
    bool receiveHead(int fd, QByteArray *head, bool *complete, int tag);
    // Waits until fd is readable: 1 readable, 0 time-out, -1 failure.
    int waitReadable(int fd, int ms, int tag);
    // Waits up to ms for events on fd, or until the getter is aborted: 1
    // ready, 0 time-out, -1 failure or aborted (errno ECANCELED).
    int waitFor(int fd, short events, int ms);
    bool isAborted();

    static QString realmOf(const QStringList &lines, bool *digestOnly);
    static QString socksReason(int code);

    CProxyConnectionGetter *q_ptr;

    bool m_answered;
    bool m_accepted;
    bool m_waiting;
    bool m_cancelled;
    // Set by abort(), for good; the wake-up descriptor then stays readable.
    bool m_aborted = false;
    int m_wakeFd;
    QString m_username;
    QString m_password;
    QMutex m_mutex;

    int m_replyTimeout;
};

#endif // CPROXYCONNECTIONGETTER_P_H
