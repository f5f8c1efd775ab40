#include "csslsocket.h"

#include "core/trace.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// Clients run on several threads: the shared configuration and the sessions
// are kept under one lock.
struct ClientState
{
    QMutex lock;
    QSslConfiguration base;
    QSslConfiguration shared;
    QHash<QString, QByteArray> sessions;
};

ClientState &clientState()
{
    static ClientState state;
    return state;
}

// Whether the configuration still lets the TLS library read the system's
// roots when a handshake needs one: naming any list, even the same one,
// turns that off, and the two then compare unequal.
bool readsSystemRootsOnDemand(const QSslConfiguration &configuration)
{
    QSslConfiguration named = configuration;
    named.setCaCertificates(configuration.caCertificates());
    return !(named == configuration);
}

} // namespace

CSslSocket::CSslSocket(QObject *parent)
    : QSslSocket(parent)
    , m_descriptor(-1)
{
    connect(this, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors),
            this, &CSslSocket::handle_sslErrors);
}

QSslConfiguration CSslSocket::clientConfiguration()
{
    ClientState &state = clientState();
    QMutexLocker locker(&state.lock);
    const QSslConfiguration current = QSslConfiguration::defaultConfiguration();
    if (state.shared.isNull() || !(current == state.base)) {
        QSslConfiguration shared = current;
        // The toolkit's own default names no CA: the TLS library then reads
        // the one root a handshake needs from the system's folder. Decoding
        // the whole store instead took a third of a second at the first
        // connection, and filled every connection's context with all of it.
        // A list emptied on purpose stands for the system's store.
        if (shared.caCertificates().isEmpty() && !readsSystemRootsOnDemand(shared))
            shared.setCaCertificates(QSslConfiguration::systemCaCertificates());
        shared.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
        state.base = current;
        state.shared = shared;
        // Sessions of other trust settings are not carried over.
        state.sessions.clear();
    }
    return state.shared;
}

void CSslSocket::clearClientSessions()
{
    ClientState &state = clientState();
    QMutexLocker locker(&state.lock);
    state.sessions.clear();
}

void CSslSocket::useClientConfiguration(const QString &host, quint16 port)
{
    QSslConfiguration configuration = clientConfiguration();
    m_sessionKey = host + QLatin1Char(':') + QString::number(port);
    {
        ClientState &state = clientState();
        QMutexLocker locker(&state.lock);
        configuration.setSessionTicket(state.sessions.value(m_sessionKey));
    }
    setSslConfiguration(configuration);
    connect(this, &QSslSocket::encrypted, this, &CSslSocket::rememberSession, Qt::UniqueConnection);
    connect(this, &QSslSocket::newSessionTicketReceived, this, &CSslSocket::rememberSession,
            Qt::UniqueConnection);
}

void CSslSocket::rememberSession()
{
    // A session resumed later skips the certificate check: only one whose
    // handshake found nothing to decide about may be kept.
    if (m_sessionKey.isEmpty() || !sslHandshakeErrors().isEmpty())
        return;
    const QByteArray ticket = sslConfiguration().sessionTicket();
    if (ticket.isEmpty())
        return;
    ClientState &state = clientState();
    QMutexLocker locker(&state.lock);
    state.sessions.insert(m_sessionKey, ticket);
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
