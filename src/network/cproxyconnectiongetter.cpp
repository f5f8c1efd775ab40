#include "cproxyconnectiongetter.h"
#include "cproxyconnectiongetter_p.h"

#include "core/csecretvalues.h"
#include "core/csettingsv2ro.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "network/cuserprompts.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutexLocker>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int DefaultReplyTimeout = 30000;
const int AnswerPollInterval = 20;
// A proxy's header block is a few hundred bytes; stop reading well beyond.
const int MaxHeadSize = 16384;
const int ReadPiece = 512;
// Internal result of an HTTP exchange: the user gave new credentials.
const int AskAgain = -2;

Trace::Name tagName(int tag)
{
    return Trace::Name{QStringLiteral("(%1)").arg(tag)};
}

Trace::Name systemError(int error)
{
    return Trace::Name{QStringLiteral("errno = %1 (%2)").arg(error).arg(qt_error_string(error))};
}

void hexDump(const QByteArray &data, int tag)
{
    CZirko::hexDump(reinterpret_cast<const unsigned char *>(data.constData()), data.size(), tag);
}

void closeDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace

CProxyConnectionGetterPrivate::CProxyConnectionGetterPrivate(CProxyConnectionGetter *q)
    : q_ptr(q)
    , m_answered(false)
    , m_accepted(false)
    , m_waiting(false)
    , m_cancelled(false)
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_replyTimeout(DefaultReplyTimeout)
{
}

CProxyConnectionGetterPrivate::~CProxyConnectionGetterPrivate()
{
    closeDescriptor(m_wakeFd);
}

CProxyConnectionGetter::CProxyConnectionGetter(QObject *parent)
    : QObject(parent)
    , d_ptr(new CProxyConnectionGetterPrivate(this))
{
}

CProxyConnectionGetter::~CProxyConnectionGetter()
{
    // A question of this getter still on its way asks nothing.
    CUserPrompts::close(this, true);
}

int CProxyConnectionGetter::replyTimeout() const
{
    Q_D(const CProxyConnectionGetter);
    return d->m_replyTimeout;
}

void CProxyConnectionGetter::setReplyTimeout(int ms)
{
    Q_D(CProxyConnectionGetter);
    d->m_replyTimeout = ms;
}

bool CProxyConnectionGetter::isProxyEnabled(PT kind)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Connection"));
    if (kind == HttpsProxy)
        return settings.value(QStringLiteral("useHttpsProxy")).toBool();
    if (kind == PersistentProxy)
        return settings.value(QStringLiteral("usePersistentProxy")).toBool();
    return false;
}

int CProxyConnectionGetter::create_proxy_connection(PT kind, const QUrl &target, int tag)
{
    Q_D(CProxyConnectionGetter);
    const CProxyConnectionGetterPrivate::Proxy proxy = CProxyConnectionGetterPrivate::chooseProxy(kind);
    if (proxy.tunnel != CProxyConnectionGetterPrivate::Proxy::None) {
        {
            CSettingsV2RO settings;
            settings.beginGroup(QStringLiteral("Advanced"));
            settings.beginGroup(QStringLiteral("Connection"));
            d->m_username = settings.value(proxy.keyPrefix + QLatin1String("UserName")).toString();
        }
        // The Secret Service's value first, else the password file's.
        d->m_password = CSecretValues::value(QLatin1String("Advanced/Connection/") + proxy.keyPrefix
                                             + QLatin1String("Password"));
    }
    return create_proxy_connection2(kind, target, tag);
}

int CProxyConnectionGetter::create_proxy_connection2(PT kind, const QUrl &target, int tag)
{
    Q_D(CProxyConnectionGetter);
    for (;;) {
        if (d->isAborted()) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [0] given up, result -1";
            return -1;
        }
        qDebug() << Z_FUNC << tagName(tag) << ": at [1] target host =" << target.host()
                 << "port =" << target.port();
        const CProxyConnectionGetterPrivate::Proxy proxy = CProxyConnectionGetterPrivate::chooseProxy(kind);
        if (proxy.tunnel == CProxyConnectionGetterPrivate::Proxy::None) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [2] no tunnel for kind" << int(kind) << ", result -1";
            return -1;
        }
        qDebug() << Z_FUNC << tagName(tag) << ": at [3] proxy host =" << proxy.host << "port =" << proxy.port
                 << (proxy.tunnel == CProxyConnectionGetterPrivate::Proxy::Http ? "HTTP" : "SOCKS 5");
        qDebug() << Z_FUNC << tagName(tag) << ": at [4] user =" << CZirko::passwordMask(d->m_username)
                 << "password =" << CZirko::passwordMask(d->m_password);
        if (proxy.tunnel == CProxyConnectionGetterPrivate::Proxy::Socks5)
            return d->socks5Connect(proxy, target, tag);
        const int result = d->httpConnect(proxy, target, tag);
        if (result != AskAgain)
            return result;
        qDebug() << Z_FUNC << tagName(tag) << ": at [5] trying again with the answered credentials";
    }
}

CProxyConnectionGetterPrivate::Proxy CProxyConnectionGetterPrivate::chooseProxy(CProxyConnectionGetter::PT kind)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Connection"));
    const bool useHttps = settings.value(QStringLiteral("useHttpsProxy")).toBool();
    const bool usePersistent = settings.value(QStringLiteral("usePersistentProxy")).toBool();
    const QString type = settings.value(QStringLiteral("persistentProxyType")).toString();

    Proxy proxy;
    if (kind == CProxyConnectionGetter::HttpsProxy && useHttps) {
        proxy.tunnel = Proxy::Http;
        proxy.keyPrefix = QStringLiteral("httpsProxy");
    } else if (kind == CProxyConnectionGetter::PersistentProxy && usePersistent) {
        proxy.keyPrefix = QStringLiteral("persistentProxy");
        if (type == QLatin1String("HTTP"))
            proxy.tunnel = Proxy::Http;
        else if (type == QLatin1String("SOCKS 5"))
            proxy.tunnel = Proxy::Socks5;
    }
    if (proxy.tunnel == Proxy::None)
        return Proxy();
    proxy.host = settings.value(proxy.keyPrefix + QLatin1String("Address")).toString();
    proxy.port = quint16(settings.value(proxy.keyPrefix + QLatin1String("Port")).toInt());
    return proxy;
}

int CProxyConnectionGetterPrivate::httpConnect(const Proxy &proxy, const QUrl &target, int tag)
{
    const QString hostPort = QStringLiteral("%1:%2").arg(target.host()).arg(quint16(target.port()));
    QString request = QStringLiteral("CONNECT %1 HTTP/1.0\r\n").arg(hostPort);
    request += QStringLiteral("Host: %1\r\n").arg(hostPort);
    if (!m_username.isEmpty()) {
        const QByteArray credentials = (m_username + QLatin1Char(':') + m_password).toLatin1();
        request += QStringLiteral("Proxy-Authorization: Basic %1\r\n").arg(QLatin1String(credentials.toBase64()));
    }
    request += QStringLiteral("\r\n");

    const int fd = openConnection(proxy, tag);
    if (fd < 0)
        return -1;
    // Whether it all went out shows in the reply.
    sendAll(fd, request.toLatin1(), tag);

    QByteArray head;
    bool complete = false;
    if (!receiveHead(fd, &head, &complete, tag)) {
        closeDescriptor(fd);
        return -1;
    }
    const QStringList lines = CZirko::splitLines(head);
    // Header values are not traced; the status line and the names are.
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const int colon = line.indexOf(QLatin1Char(':'));
        if (i == 0 || colon < 0)
            qDebug() << Z_FUNC << tagName(tag) << ": at [1] line" << i << "=" << line.left(200);
        else
            qDebug() << Z_FUNC << tagName(tag) << ": at [1] line" << i << "=" << line.left(colon) << "with"
                     << line.size() - colon - 1 << "characters";
    }

    const int space = head.indexOf(' ');
    if (space < 0) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [2] no status in the reply of" << head.size() << "bytes";
        closeDescriptor(fd);
        return -1;
    }
    const long status = std::strtol(head.constData() + space + 1, nullptr, 10);
    if (status == 407) {
        closeDescriptor(fd);
        bool digestOnly = false;
        const QString realm = realmOf(lines, &digestOnly);
        if (digestOnly) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [3] warning: proxy requires Digest auth-scheme. Not realized.";
            return -1;
        }
        qDebug() << Z_FUNC << tagName(tag) << ": at [3.1] 407, realm =" << realm;
        return askCredentials(realm, tag) ? AskAgain : -1;
    }
    if (status >= 200 && status <= 299) {
        if (!complete) {
            // Where the tunnel begins is unknown without the empty line.
            qDebug() << Z_FUNC << tagName(tag) << ": at [4.1] status" << status << "without the end of the header block";
            closeDescriptor(fd);
            return -1;
        }
        qDebug() << Z_FUNC << tagName(tag) << ": at [4] tunnel open, fd =" << fd;
        return fd;
    }
    qDebug() << Z_FUNC << tagName(tag) << ": at [5] status" << status << ":" << lines.value(0).left(200);
    closeDescriptor(fd);
    return -1;
}

QString CProxyConnectionGetterPrivate::realmOf(const QStringList &lines, bool *digestOnly)
{
    *digestOnly = false;
    for (const QString &line : lines) {
        if (line.left(19) != QLatin1String("Proxy-Authenticate:"))
            continue;
        const int basic = line.indexOf(QLatin1String("Basic"));
        const int digest = line.indexOf(QLatin1String("Digest"));
        const int marker = line.indexOf(QLatin1String("realm=\""));
        if (basic > 0 && marker > 0) {
            const int start = marker + 7;
            const int end = line.indexOf(QLatin1Char('"'), start);
            return end < 0 ? line.mid(start) : line.mid(start, end - start);
        }
        if (basic < 0 && digest > 0)
            *digestOnly = true;
        return QString();
    }
    return QString();
}

bool CProxyConnectionGetterPrivate::askCredentials(const QString &realm, int tag)
{
    Q_Q(CProxyConnectionGetter);
    const bool guiThread = QCoreApplication::instance()
                           && QThread::currentThread() == QCoreApplication::instance()->thread();
    // On the GUI thread the prompt runs inside the emission, and nothing can
    // take the window away meanwhile; elsewhere the lock keeps the window
    // from going between the look-up and the posting of the prompt.
    QMutexLocker prompt(guiThread ? nullptr : &CUserPrompts::windowLock());

    {
        QMutexLocker locker(&m_mutex);
        if (m_aborted) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [0] given up, nothing asked";
            return false;
        }
        m_answered = false;
        m_waiting = true;
        m_cancelled = false;
    }
    CUserPrompts::open(q, [q] { q->cancelCredentialsRequest(); });
    auto stopWaiting = [this, q](bool cancelled) {
        CUserPrompts::close(q, cancelled);
        QMutexLocker locker(&m_mutex);
        m_waiting = false;
    };

    QObject *window = CUserPrompts::window();
    if (!window) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [1] no main window, result -1";
        stopWaiting(false);
        return false;
    }
    if (!QObject::connect(q, SIGNAL(bang_ask_proxy_credentials(QString, QString, QString, QObject *)), window,
                          SLOT(handleProxyAuthenticationRequired(QString, QString, QString, QObject *)))) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [2] unable to connect (near the exiting?)";
        stopWaiting(false);
        return false;
    }
    emit q->bang_ask_proxy_credentials(realm, m_username, m_password, q);
    QObject::disconnect(q, nullptr, window, nullptr);
    prompt.unlock();

    bool cancelled = false;
    for (;;) {
        {
            QMutexLocker locker(&m_mutex);
            if (m_answered) {
                cancelled = m_cancelled;
                break;
            }
        }
        QThread::msleep(AnswerPollInterval);
    }
    stopWaiting(cancelled);

    QMutexLocker locker(&m_mutex);
    if (cancelled) {
        m_accepted = false;
        m_answered = true;
        qDebug() << Z_FUNC << tagName(tag) << ": at [3] the prompt was cancelled";
    }
    qDebug() << Z_FUNC << tagName(tag) << ": at [4] answer =" << m_accepted;
    return m_accepted;
}

void CProxyConnectionGetter::handle_proxy_credentials(bool accepted, const QString &user, const QString &password)
{
    Q_D(CProxyConnectionGetter);
    QMutexLocker locker(&d->m_mutex);
    d->m_accepted = accepted;
    d->m_username = user;
    d->m_password = password;
    d->m_answered = true;
    qDebug() << Z_FUNC << ": at [1] accepted =" << accepted << "user =" << CZirko::passwordMask(user);
}

void CProxyConnectionGetter::cancelCredentialsRequest()
{
    Q_D(CProxyConnectionGetter);
    QMutexLocker locker(&d->m_mutex);
    if (!d->m_waiting || d->m_answered)
        return;
    d->m_accepted = false;
    d->m_answered = true;
    d->m_cancelled = true;
    qDebug() << Z_FUNC << ": at [1] cancelled";
}

void CProxyConnectionGetter::abort()
{
    Q_D(CProxyConnectionGetter);
    {
        QMutexLocker locker(&d->m_mutex);
        d->m_aborted = true;
    }
    if (d->m_wakeFd >= 0) {
        const quint64 one = 1;
        const ssize_t written = ::write(d->m_wakeFd, &one, sizeof(one));
        Q_UNUSED(written)
    }
    cancelCredentialsRequest();
}

bool CProxyConnectionGetterPrivate::isAborted()
{
    QMutexLocker locker(&m_mutex);
    return m_aborted;
}

void CProxyConnectionGetter::cancelAllCredentialsRequests()
{
    CUserPrompts::cancelAll();
}

bool CProxyConnectionGetter::isWaitingForCredentials(const QObject *object)
{
    return CUserPrompts::isWaiting(object);
}

CProxyConnectionGetter::CredentialsRequest CProxyConnectionGetter::takeCredentialsRequest(const QObject *object)
{
    switch (CUserPrompts::take(object)) {
    case CUserPrompts::Pending:
        return PendingCredentialsRequest;
    case CUserPrompts::Cancelled:
        return CancelledCredentialsRequest;
    default:
        return NoCredentialsRequest;
    }
}

bool CProxyConnectionGetter::deliverCredentials(const QObject *getter, bool accepted, const QString &user,
                                                const QString &password)
{
    return CUserPrompts::deliver(getter, [&] {
        const_cast<CProxyConnectionGetter *>(static_cast<const CProxyConnectionGetter *>(getter))
            ->handle_proxy_credentials(accepted, user, password);
    });
}

int CProxyConnectionGetterPrivate::socks5Connect(const Proxy &proxy, const QUrl &target, int tag)
{
    const QByteArray greeting = m_username.isEmpty() ? QByteArray("\x05\x01\x00", 3)
                                                     : QByteArray("\x05\x02\x00\x02", 4);
    const int fd = openConnection(proxy, tag);
    if (fd < 0)
        return -1;
    auto fail = [fd]() {
        closeDescriptor(fd);
        return -1;
    };

    hexDump(greeting, tag);
    if (!sendAll(fd, greeting, tag))
        return fail();

    const int ready = waitReadable(fd, m_replyTimeout, tag);
    if (ready < 0) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [1] wait failed," << systemError(errno);
        return fail();
    }
    if (ready == 0) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [1] timeout";
        return fail();
    }
    const QByteArray selection = receive(fd, 2, tag);
    hexDump(selection, tag);
    if (selection.size() != 2) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [2] method selection of" << selection.size() << "bytes";
        return fail();
    }
    if (selection.at(0) != 0x05) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [2] not a socks5 proxy? Check port number";
        return fail();
    }
    const uchar method = uchar(selection.at(1));
    if (method == 0xFF) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [2] no acceptable method";
        return fail();
    }
    if (method == 0x02) {
        const QByteArray user = m_username.toUtf8();
        const QByteArray password = m_password.toUtf8();
        // A length octet cannot tell more; cutting would send other credentials.
        if (user.size() > 255 || password.size() > 255) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [3] user name or password longer than 255 bytes, not sent";
            return fail();
        }
        QByteArray request;
        request.append(char(0x01)).append(char(user.size())).append(user);
        request.append(char(password.size())).append(password);
        if (!sendAll(fd, request, tag))
            return fail();
        const QByteArray answer = receive(fd, 2, tag);
        hexDump(answer, tag);
        if (answer.size() != 2 || answer.at(1) != 0x00) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [3.1] user name and password refused";
            return fail();
        }
    }

    const QByteArray host = target.host().toUtf8();
    if (host.size() > 255) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [4] target host longer than 255 bytes";
        return fail();
    }
    const quint16 port = quint16(target.port());
    QByteArray request("\x05\x01\x00\x03", 4);
    request.append(char(host.size())).append(host);
    request.append(char(port >> 8)).append(char(port & 0xFF));
    hexDump(request, tag);
    if (!sendAll(fd, request, tag))
        return fail();

    QByteArray reply = receive(fd, 4, tag);
    hexDump(reply, tag);
    if (reply.size() != 4) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [5] receive of the reply failed";
        return fail();
    }
    const int code = uchar(reply.at(1));
    if (code != 0x00) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [6] reply" << code << ":" << socksReason(code);
        return fail();
    }
    int rest = 0;
    switch (uchar(reply.at(3))) {
    case 0x01:
        rest = 4 + 2;
        break;
    case 0x03: {
        const QByteArray length = receive(fd, 1, tag);
        reply += length;
        if (length.size() != 1) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [7] reply cut before the name length";
            return fail();
        }
        rest = uchar(length.at(0)) + 2;
        break;
    }
    case 0x04:
        rest = 16 + 2;
        break;
    default:
        break;
    }
    if (rest > 0) {
        const QByteArray bound = receive(fd, rest, tag);
        reply += bound;
        if (bound.size() != rest) {
            hexDump(reply, tag);
            qDebug() << Z_FUNC << tagName(tag) << ": at [7] reply cut in the bound address";
            return fail();
        }
    }
    hexDump(reply, tag);
    qDebug() << Z_FUNC << tagName(tag) << ": at [8] tunnel open, fd =" << fd;
    return fd;
}

QString CProxyConnectionGetterPrivate::socksReason(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("general SOCKS server failure");
    case 2:
        return QStringLiteral("connection not allowed by ruleset");
    case 3:
        return QStringLiteral("Network unreachable");
    case 4:
        return QStringLiteral("Host unreachable");
    case 5:
        return QStringLiteral("Connection refused");
    case 6:
        return QStringLiteral("TTL expired");
    case 7:
        return QStringLiteral("Command not supported");
    case 8:
        return QStringLiteral("Address type not supported");
    default:
        return QString();
    }
}

int CProxyConnectionGetterPrivate::openConnection(const Proxy &proxy, int tag)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [1] socket:" << systemError(errno);
        return -1;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray host = proxy.host.toLatin1();
    if (::getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [2] can't resolve" << proxy.host;
        closeDescriptor(fd);
        return -1;
    }
    sockaddr_in address = *reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(proxy.port);

    // Connect without blocking past the time-out, then go back to blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        error = errno;
        if (error == EINPROGRESS || error == EINTR) {
            const int ready = waitFor(fd, POLLOUT, m_replyTimeout);
            if (ready == 0) {
                error = ETIMEDOUT;
            } else if (ready < 0) {
                error = errno;
            } else {
                socklen_t size = sizeof(error);
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                    error = errno;
            }
        }
    }
    if (error != 0) {
        qDebug() << Z_FUNC << tagName(tag) << ": at [3] connect:" << systemError(error);
        closeDescriptor(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, flags);
    qDebug() << Z_FUNC << tagName(tag) << ": at [4] connected to" << proxy.host << proxy.port << "fd =" << fd;
    return fd;
}

bool CProxyConnectionGetterPrivate::sendAll(int fd, const QByteArray &data, int tag)
{
    int sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [1] sent" << sent << "of" << data.size() << "bytes,"
                     << systemError(errno);
            return false;
        }
        sent += int(n);
    }
    return true;
}

int CProxyConnectionGetterPrivate::waitReadable(int fd, int ms, int tag)
{
    Q_UNUSED(tag)
    return waitFor(fd, POLLIN, ms);
}

int CProxyConnectionGetterPrivate::waitFor(int fd, short events, int ms)
{
    pollfd p[2] = {{fd, events, 0}, {m_wakeFd, POLLIN, 0}};
    QDeadlineTimer deadline(ms);
    for (;;) {
        const int ready = ::poll(p, m_wakeFd >= 0 ? 2 : 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0 && (p[1].revents & POLLIN)) {
            errno = ECANCELED;
            return -1;
        }
        return ready < 0 ? -1 : (ready == 0 ? 0 : 1);
    }
}

QByteArray CProxyConnectionGetterPrivate::receive(int fd, int size, int tag)
{
    QByteArray data(size, '\0');
    int got = 0;
    while (got < size) {
        const int ready = waitReadable(fd, m_replyTimeout, tag);
        if (ready <= 0) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [1]" << (ready == 0 ? "timeout" : "wait failed") << "after"
                     << got << "of" << size << "bytes";
            break;
        }
        const ssize_t n = ::recv(fd, data.data() + got, size_t(size - got), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [2] recv:" << systemError(errno);
            break;
        }
        if (n == 0) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [3] closed by the proxy after" << got << "of" << size << "bytes";
            break;
        }
        got += int(n);
    }
    data.truncate(got);
    return data;
}

bool CProxyConnectionGetterPrivate::receiveHead(int fd, QByteArray *head, bool *complete, int tag)
{
    head->clear();
    *complete = false;
    char piece[ReadPiece];
    while (head->size() < MaxHeadSize) {
        const int ready = waitReadable(fd, m_replyTimeout, tag);
        if (ready <= 0) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [1]" << (ready == 0 ? "timeout" : "wait failed") << "after"
                     << head->size() << "bytes";
            break;
        }
        // Look first, then take no more than the header block, so that a
        // tunnel's first bytes stay on the socket.
        const ssize_t seen = ::recv(fd, piece, sizeof(piece), MSG_PEEK);
        if (seen < 0 && errno == EINTR)
            continue;
        if (seen < 0) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [2] recv:" << systemError(errno);
            break;
        }
        if (seen == 0)
            break;
        const QByteArray probe = *head + QByteArray(piece, int(seen));
        const int end = probe.indexOf("\r\n\r\n", qMax(0, head->size() - 3));
        const int take = end >= 0 ? end + 4 - head->size() : int(seen);
        const ssize_t got = ::recv(fd, piece, size_t(take), 0);
        if (got <= 0) {
            qDebug() << Z_FUNC << tagName(tag) << ": at [3] recv:" << systemError(errno);
            break;
        }
        head->append(piece, int(got));
        if (end >= 0 && got == take) {
            *complete = true;
            break;
        }
    }
    if (head->isEmpty())
        qDebug() << Z_FUNC << tagName(tag) << ": at [4] no reply from the proxy";
    return !head->isEmpty();
}
