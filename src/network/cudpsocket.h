#ifndef CUDPSOCKET_H
#define CUDPSOCKET_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QQueue>

#include <netinet/in.h>

// A small blocking IPv4 datagram socket on the BSD socket calls, for the time
// queries: bind, send one datagram, wait a bounded time, read what arrived.
// It is used by the thread that made it; every call blocks that thread.
// Failures are reported through results and errorString(), never by signal.
class CUdpSocket : public QObject
{
    Q_OBJECT
public:
    CUdpSocket();
    ~CUdpSocket() override;

    // Binds to any local address; a port in use is replaced by one the
    // system chooses.
    bool bind(quint16 port);
    quint16 localPort() const;

    // Sends data as one datagram; the bytes sent, or -1.
    qint64 writeDatagram(const QByteArray &data, const QHostAddress &address, quint16 port);
    // Waits for a datagram (no limit when msecs is negative) and queues it.
    bool waitForReadyRead(int msecs);

    bool hasPendingDatagrams() const;
    qint64 pendingDatagramSize() const;
    // Takes the oldest queued datagram; what does not fit in maxSize is lost.
    qint64 readDatagram(char *data, qint64 maxSize, QHostAddress *address = nullptr,
                        quint16 *port = nullptr);

    QString errorString() const { return m_errorText; }

signals:
    void error(QAbstractSocket::SocketError socketError);

private:
    struct Datagram
    {
        QByteArray data;
        sockaddr_in sender;
        quint16 senderPort;
    };

    void recordError(int number);

    sockaddr_in m_local;
    int m_socket;
    int m_errno;
    QString m_errorText;
    QQueue<Datagram> m_received;
};

#endif // CUDPSOCKET_H
