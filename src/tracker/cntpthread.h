#ifndef CNTPTHREAD_H
#define CNTPTHREAD_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QThread>

// One SNTP exchange with the configured time server per run. A reply is
// taken only when it answers our request (its originate stamp is the random
// transmit stamp we sent), comes from a synchronised server (mode 4, stratum
// 1 to 15, leap indicator not 3) and carries a transmit stamp; the clock is
// set from that transmit stamp. Other datagrams are logged and skipped while
// the wait lasts. error() means the server cannot even be addressed, which
// sends the time manager to the marketplace's own time. A stop
// (requestInterruption()) keeps the request from going out, or ends the wait
// for the reply within a quarter of a second.
class CNtpThread : public QThread
{
    Q_OBJECT
public:
    explicit CNtpThread(QObject *parent = nullptr);

    // The 48-byte client request with the given 64-bit transmit stamp.
    static QByteArray request(quint64 transmitStamp);
    // The seconds since 1970 of a reply to the request that carried
    // transmitStamp; false (with the reason) when the reply is not one.
    static bool readReply(const QByteArray &reply, quint64 transmitStamp, qint64 *secondsSince1970,
                          QString *why = nullptr);
    // Loopback, broadcast and any-addresses: no time server lives there.
    static bool isSpecialAddress(const QHostAddress &address);

signals:
    void error();

public slots:
    void handleError(QAbstractSocket::SocketError socketError);

protected:
    void run() override;
};

#endif // CNTPTHREAD_H
