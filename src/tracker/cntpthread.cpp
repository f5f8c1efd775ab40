#include "cntpthread.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include "core/cbiasedtime.h"
#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "network/cnetworkconfig.h"
#include "network/cudpsocket.h"
#include "tracker/ctrackingtimes.h"

namespace {
const int PacketSize = 48;
// The reply is waited for in slices, so that a stop is seen between them.
const int StopCheckMs = 250;
// Seconds from 1900-01-01 to 1970-01-01.
const qint64 EraOffset = 2208988800LL;

quint16 ntpPort()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    const int port = settings.value(QStringLiteral("ntpPort"), 123).toInt();
    return port > 0 && port < 65536 ? quint16(port) : quint16(123);
}
} // namespace

CNtpThread::CNtpThread(QObject *parent)
    : QThread(parent)
{
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
}

QByteArray CNtpThread::request(quint64 transmitStamp)
{
    QByteArray packet(PacketSize, '\0');
    packet[0] = char(0x0B); // leap indicator 0, version 1, mode 3 (client)
    // Through a buffer of its own: the optimiser cannot see that the
    // packet's data holds 48 bytes and warns of a write past its end.
    uchar stamp[8];
    qToBigEndian(transmitStamp, stamp);
    packet.replace(40, 8, reinterpret_cast<const char *>(stamp), 8);
    return packet;
}

bool CNtpThread::readReply(const QByteArray &reply, quint64 transmitStamp, qint64 *secondsSince1970, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (reply.size() < PacketSize)
        return refuse(QStringLiteral("short reply of %1 bytes").arg(reply.size()));
    const auto *bytes = reinterpret_cast<const uchar *>(reply.constData());
    const int leap = bytes[0] >> 6;
    const int mode = bytes[0] & 0x07;
    const int stratum = bytes[1];
    if (mode != 4)
        return refuse(QStringLiteral("mode %1 is not a server reply").arg(mode));
    if (leap == 3)
        return refuse(QStringLiteral("the server's clock is not synchronised (leap indicator 3)"));
    if (stratum < 1 || stratum > 15)
        return refuse(QStringLiteral("stratum %1").arg(stratum));
    if (qFromBigEndian<quint64>(bytes + 24) != transmitStamp)
        return refuse(QStringLiteral("it does not answer our request"));
    const quint32 seconds = qFromBigEndian<quint32>(bytes + 40);
    if (qFromBigEndian<quint64>(bytes + 40) == 0)
        return refuse(QStringLiteral("no transmit time"));
    // Era 0 only, as the 32-bit seconds field has it: 1900 to 2036.
    *secondsSince1970 = qint64(seconds) - EraOffset;
    return true;
}

bool CNtpThread::isSpecialAddress(const QHostAddress &address)
{
    return address == QHostAddress(QHostAddress::LocalHost) || address == QHostAddress(QHostAddress::LocalHostIPv6)
           || address == QHostAddress(QHostAddress::Broadcast) || address == QHostAddress(QHostAddress::AnyIPv4)
           || address == QHostAddress(QHostAddress::AnyIPv6) || address == QHostAddress(QHostAddress::Any);
}

void CNtpThread::handleError(QAbstractSocket::SocketError socketError)
{
    Q_UNUSED(socketError)
    qDebug() << "CNtpThread: network error";
    emit error();
}

void CNtpThread::run()
{
    const QString host = CNetworkConfig::path(CNetworkConfig::NTPserverPath);
    const quint16 port = ntpPort();
    const QHostInfo info = QHostInfo::fromName(host);

    CUdpSocket socket;
    connect(&socket, &CUdpSocket::error, this, &CNtpThread::handleError);

    QHostAddress address;
    for (const QHostAddress &candidate : info.addresses()) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            address = candidate;
            break;
        }
    }
    if (address.isNull()) {
        emit error();
        qWarning() << "CNtpThread: can't get host info for " << host << " message: " << info.errorString();
        return;
    }
    if (isSpecialAddress(address)) {
        qDebug() << Z_FUNC << ": at [1]" << host << address.toString() << "could not get time from special addrs!";
        emit error();
        return;
    }
    if (isInterruptionRequested()) {
        qDebug() << Z_FUNC << ": at [1.1] stopped before the request was sent";
        return;
    }

    socket.bind(0);
    const quint64 stamp = QRandomGenerator::system()->generate64();
    const QByteArray packet = request(stamp);
    if (socket.writeDatagram(packet, address, port) != PacketSize) {
        qWarning() << "CNtpThread: writing in socket failed. Message: " << socket.errorString();
        return;
    }

    // Datagrams that are not our answer (late replies, forgeries) are
    // skipped; the wait for the real one goes on until its time is up.
    QDeadlineTimer deadline(CTrackingTimes::current().ntpReplyWaitMs);
    while (true) {
        const qint64 slice = qBound<qint64>(0, deadline.remainingTime(), StopCheckMs);
        if (!socket.waitForReadyRead(int(slice))) {
            if (isInterruptionRequested()) {
                qDebug() << Z_FUNC << ": at [1.2] stopped while waiting for the reply";
                return;
            }
            if (!deadline.hasExpired())
                continue;
            qWarning() << "CNtpThread: reading from socket failed. Message: " << socket.errorString();
            return;
        }
        while (socket.hasPendingDatagrams()) {
            QByteArray reply(int(qBound<qint64>(0, socket.pendingDatagramSize(), 65536)), '\0');
            QHostAddress sender;
            quint16 senderPort = 0;
            const qint64 size = socket.readDatagram(reply.data(), reply.size(), &sender, &senderPort);
            reply.resize(int(qMax<qint64>(0, size)));
            if (sender != address || senderPort != port) {
                qDebug() << Z_FUNC << ": at [2] datagram from" << sender.toString() << senderPort << "ignored";
                continue;
            }
            qint64 seconds = 0;
            QString why;
            if (!readReply(reply, stamp, &seconds, &why)) {
                qWarning() << Z_FUNC << ": at [3] reply ignored:" << why;
                continue;
            }
            qDebug() << Z_FUNC << ": at [4] system time" << QDateTime::currentDateTime() << "corrected time"
                     << CBiasedTime::currentDateTime();
            CBiasedTime::setCorrectDateTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
            qDebug() << Z_FUNC << ": at [5] system time" << QDateTime::currentDateTime() << "corrected time"
                     << CBiasedTime::currentDateTime();
            return;
        }
        if (deadline.hasExpired()) {
            qWarning() << "CNtpThread: reading from socket failed. Message: no reply that answers our request";
            return;
        }
    }
}
