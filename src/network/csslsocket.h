#ifndef CSSLSOCKET_H
#define CSSLSOCKET_H

#include <QList>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

// The TLS socket of every connection the program opens itself. On top of
// QSslSocket it controls TCP keep-alive on its descriptor and adopts an
// already connected descriptor (the end of a proxy tunnel) with the peer name
// the certificate check needs. It never ignores certificate errors by itself:
// its owner decides, in its own handler of sslErrors(), whether to call
// ignoreSslErrors().
class CSslSocket : public QSslSocket
{
    Q_OBJECT
public:
    explicit CSslSocket(QObject *parent = nullptr);

    // True when SO_KEEPALIVE can be read from the socket's descriptor.
    bool isKeepAliveAvailable() const;

    // Adopts a connected descriptor; from then on the socket owns it.
    bool setSocketDescriptor(int descriptor, QAbstractSocket::SocketState state = ConnectedState,
                             QIODevice::OpenMode mode = ReadWrite);
    // The adopted descriptor, -1 when none was given.
    int descriptor() const { return m_descriptor; }
    // The name the certificate of an adopted connection is checked against.
    void setPeerName(const QString &name);
    // Lets the owner of an adopted connection run its connected() handler.
    void emitConnected();

    // Readies a client connection to host:port before its handshake: the
    // process-wide client configuration and, when an earlier connection to
    // the same peer ended its handshake without any certificate problem, that
    // connection's TLS session to resume.
    void useClientConfiguration(const QString &host, quint16 port);
    // The configuration every client connection starts from: the default
    // one with session resumption allowed; without a list of CA certificates
    // the system's roots are read as handshakes need them (decoded once
    // into a list only where the default emptied its list on purpose).
    // Rebuilt when the default changes.
    static QSslConfiguration clientConfiguration();
    // Forgets every remembered session.
    static void clearClientSessions();

public slots:
    void setKeepAliveActive(bool active);
    void setKeepAliveTimeout(int seconds);
    void setKeepAliveCount(int count);
    void setKeepAliveInterval(int seconds);
    void handle_sslErrors(const QList<QSslError> &errors);

private:
    void setOption(int level, int option, int value, const char *name);
    void rememberSession();

    int m_descriptor;
    QString m_sessionKey;
};

#endif // CSSLSOCKET_H
