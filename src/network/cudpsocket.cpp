#include "cudpsocket.h"

#include "core/trace.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const int ReceiveBufferSize = 1536;
}

CUdpSocket::CUdpSocket()
    : m_socket(::socket(AF_INET, SOCK_DGRAM, 0))
    , m_errno(0)
{
    std::memset(&m_local, 0, sizeof(m_local));
    m_local.sin_family = AF_INET;
}

CUdpSocket::~CUdpSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

void CUdpSocket::recordError(int number)
{
    m_errno = number;
    m_errorText = QString::fromLocal8Bit(std::strerror(number));
}

bool CUdpSocket::bind(quint16 port)
{
    m_local.sin_family = AF_INET;
    m_local.sin_addr.s_addr = htonl(INADDR_ANY);
    m_local.sin_port = htons(port);
    int rc = ::bind(m_socket, reinterpret_cast<sockaddr *>(&m_local), sizeof(m_local));
    if (rc != 0 && errno == EADDRINUSE) {
        m_local.sin_port = 0;
        rc = ::bind(m_socket, reinterpret_cast<sockaddr *>(&m_local), sizeof(m_local));
    }
    if (rc != 0) {
        recordError(errno);
        qWarning() << Z_FUNC << ": at [1] errno=" << m_errno << "errmsg=" << m_errorText;
        return false;
    }
    socklen_t size = sizeof(m_local);
    if (::getsockname(m_socket, reinterpret_cast<sockaddr *>(&m_local), &size) != 0) {
        recordError(errno);
        qWarning() << Z_FUNC << ": at [2] errno=" << m_errno << "errmsg=" << m_errorText;
        return false;
    }
    qDebug() << Z_FUNC << ": at [3] local udp port=" << localPort();
    return true;
}

quint16 CUdpSocket::localPort() const
{
    return ntohs(m_local.sin_port);
}

qint64 CUdpSocket::writeDatagram(const QByteArray &data, const QHostAddress &address, quint16 port)
{
    sockaddr_in to;
    std::memset(&to, 0, sizeof(to));
    to.sin_family = AF_INET;
    bool isIPv4 = false;
    const quint32 ip = address.toIPv4Address(&isIPv4);
    to.sin_addr.s_addr = htonl(isIPv4 ? ip : 0);
    to.sin_port = htons(port);
    qDebug() << Z_FUNC << ": at [6.5] sendto (" << address.toString() << "," << port << ")";
    const ssize_t sent = ::sendto(m_socket, data.constData(), size_t(data.size()), 0,
                                  reinterpret_cast<sockaddr *>(&to), sizeof(to));
    if (sent < 0) {
        recordError(errno);
        qWarning() << Z_FUNC << ": at [7] errno=" << m_errno << "errmsg=" << m_errorText;
        return -1;
    }
    return sent;
}

bool CUdpSocket::waitForReadyRead(int msecs)
{
    qDebug() << Z_FUNC << ": at [1] localPort()==" << localPort() << "msecs==" << msecs;
    pollfd watched;
    watched.fd = m_socket;
    watched.events = POLLIN;
    watched.revents = 0;
    int rc;
    do {
        rc = ::poll(&watched, 1, msecs < 0 ? -1 : msecs);
    } while (rc < 0 && errno == EINTR && msecs < 0);
    if (rc <= 0 || !(watched.revents & POLLIN)) {
        qDebug() << Z_FUNC << ": at [3] return false";
        return false;
    }
    char buffer[ReceiveBufferSize];
    Datagram datagram;
    std::memset(&datagram.sender, 0, sizeof(datagram.sender));
    socklen_t size = sizeof(datagram.sender);
    const ssize_t got = ::recvfrom(m_socket, buffer, sizeof(buffer), 0,
                                   reinterpret_cast<sockaddr *>(&datagram.sender), &size);
    if (got > 0) {
        datagram.data = QByteArray(buffer, int(got));
        datagram.senderPort = ntohs(datagram.sender.sin_port);
        m_received.enqueue(datagram);
    }
    qDebug() << Z_FUNC << ": at [2] return true";
    return true;
}

bool CUdpSocket::hasPendingDatagrams() const
{
    return !m_received.isEmpty();
}

qint64 CUdpSocket::pendingDatagramSize() const
{
    return m_received.isEmpty() ? 0 : m_received.head().data.size();
}

qint64 CUdpSocket::readDatagram(char *data, qint64 maxSize, QHostAddress *address, quint16 *port)
{
    if (m_received.isEmpty())
        return 0;
    const Datagram datagram = m_received.dequeue();
    const qint64 count = qMax<qint64>(0, qMin<qint64>(datagram.data.size(), maxSize));
    std::memcpy(data, datagram.data.constData(), size_t(count));
    if (address)
        address->setAddress(ntohl(datagram.sender.sin_addr.s_addr));
    if (port)
        *port = datagram.senderPort;
    return count;
}
