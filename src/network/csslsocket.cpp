#include "csslsocket.h"

#include "core/trace.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

CSslSocket::CSslSocket(QObject *parent)
    : QSslSocket(parent)
    , m_descriptor(-1)
{
    connect(this, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors),
            this, &CSslSocket::handle_sslErrors);
}

bool CSslSocket::isKeepAliveAvailable() const
{
    const qintptr fd = socketDescriptor();
    if (fd < 0)
        return false;
    int value = 0;
    socklen_t size = sizeof(value);
    return ::getsockopt(int(fd), SOL_SOCKET, SO_KEEPALIVE, &value, &size) == 0;
}

bool CSslSocket::setSocketDescriptor(int descriptor, QAbstractSocket::SocketState state,
                                     QIODevice::OpenMode mode)
{
    m_descriptor = descriptor;
    const bool ok = QSslSocket::setSocketDescriptor(descriptor, state, mode);
    qDebug() << Z_FUNC << ": at [1] descriptor =" << descriptor << "ok =" << ok;
    return ok;
}

void CSslSocket::setPeerName(const QString &name)
{
    QSslSocket::setPeerName(name);
}

void CSslSocket::emitConnected()
{
    emit connected();
}

void CSslSocket::setKeepAliveActive(bool active)
{
    setOption(SOL_SOCKET, SO_KEEPALIVE, active ? 1 : 0, "SO_KEEPALIVE");
}

void CSslSocket::setKeepAliveTimeout(int seconds)
{
    if (seconds > 0)
        setOption(IPPROTO_TCP, TCP_KEEPIDLE, seconds, "TCP_KEEPIDLE");
}

void CSslSocket::setKeepAliveCount(int count)
{
    if (count > 0)
        setOption(IPPROTO_TCP, TCP_KEEPCNT, count, "TCP_KEEPCNT");
}

void CSslSocket::setKeepAliveInterval(int seconds)
{
    if (seconds > 0)
        setOption(IPPROTO_TCP, TCP_KEEPINTVL, seconds, "TCP_KEEPINTVL");
}

void CSslSocket::setOption(int level, int option, int value, const char *name)
{
    if (state() == UnconnectedState) {
        qDebug() << Z_FUNC << ": at [1] not connected, ignored:" << name << value;
        return;
    }
    const int rc = ::setsockopt(int(socketDescriptor()), level, option, &value, sizeof(value));
    if (rc != 0) {
        const int error = errno;
        qWarning() << Z_FUNC << ": at [2]" << name << value << "errno =" << error << std::strerror(error);
        return;
    }
    qDebug() << Z_FUNC << ": at [3]" << name << "=" << value;
}

void CSslSocket::handle_sslErrors(const QList<QSslError> &errors)
{
    // Only reported here; the owner decides whether to go on.
    for (const QSslError &error : errors)
        qDebug() << Z_FUNC << ": at [1] peer =" << peerName() << "error =" << error.errorString();
}
