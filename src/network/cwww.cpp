#include "cwww.h"

#include "core/cgivenupthreads.h"
#include "core/csettingsv2ro.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "network/cbodyendscanner.h"
#include "network/cnetworkreply.h"
#include "network/cproxyconnectiongetter.h"
#include "network/csslsocket.h"
#include "network/jsonparser.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QThread>
#include <QUrlQuery>
#include <unistd.h>

namespace {

QAtomicInt instances(0);

const int PieceSize = 1024;
// Without a speed limit the body goes to the socket in larger pieces as it
// takes them, with at most this much waiting in its buffers: one TLS
// record's worth, so that the buffers of every layer under it stay small
// (each fresh page costs more than the extra turns of the loop).
const qint64 UnpacedWindow = 16 * 1024;

// The client's trace lines carry its instance number after the function name.
Trace::Name tag(int id)
{
    return Trace::Name{QStringLiteral("(%1)").arg(id)};
}

struct SocketErrorText
{
    QAbstractSocket::SocketError socketError;
    QNetworkReply::NetworkError replyError;
    const char *text;
};

const SocketErrorText socketErrors[] = {
    {QAbstractSocket::ConnectionRefusedError, QNetworkReply::ConnectionRefusedError,
     QT_TRANSLATE_NOOP("CWww", "Connection refused")},
    {QAbstractSocket::RemoteHostClosedError, QNetworkReply::RemoteHostClosedError,
     QT_TRANSLATE_NOOP("CWww", "Remote host closed")},
    {QAbstractSocket::HostNotFoundError, QNetworkReply::HostNotFoundError,
     QT_TRANSLATE_NOOP("CWww", "Host not found")},
    {QAbstractSocket::SocketAccessError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", "Socket access error")},
    {QAbstractSocket::SocketResourceError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", "Socket resource error")},
    {QAbstractSocket::SocketTimeoutError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", "Socket timeout error")},
    {QAbstractSocket::DatagramTooLargeError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", "Datagram too large")},
    {QAbstractSocket::NetworkError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", "Unknown network error")},
    {QAbstractSocket::AddressInUseError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", "Address in use")},
    {QAbstractSocket::SocketAddressNotAvailableError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", "Socket address is not available")},
    {QAbstractSocket::UnsupportedSocketOperationError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", " Unsupported socket operation")},
    {QAbstractSocket::UnfinishedSocketOperationError, QNetworkReply::UnknownNetworkError,
     QT_TRANSLATE_NOOP("CWww", "Unfinished socket operation")},
    {QAbstractSocket::ProxyAuthenticationRequiredError, QNetworkReply::ProxyAuthenticationRequiredError,
     QT_TRANSLATE_NOOP("CWww", "Proxy authentication required")},
    {QAbstractSocket::SslHandshakeFailedError, QNetworkReply::SslHandshakeFailedError,
     QT_TRANSLATE_NOOP("CWww", "SSL handshake failed")},
    {QAbstractSocket::ProxyConnectionRefusedError, QNetworkReply::ProxyConnectionRefusedError,
     QT_TRANSLATE_NOOP("CWww", "Proxy connection refused")},
    {QAbstractSocket::ProxyConnectionClosedError, QNetworkReply::ProxyConnectionClosedError,
     QT_TRANSLATE_NOOP("CWww", "Proxy connection closed")},
    {QAbstractSocket::ProxyConnectionTimeoutError, QNetworkReply::ProxyTimeoutError,
     QT_TRANSLATE_NOOP("CWww", "Proxy connection timeout")},
    {QAbstractSocket::ProxyNotFoundError, QNetworkReply::UnknownProxyError,
     QT_TRANSLATE_NOOP("CWww", "Proxy not found")},
    {QAbstractSocket::ProxyProtocolError, QNetworkReply::UnknownProxyError,
     QT_TRANSLATE_NOOP("CWww", "Proxy protocol error")},
};

} // namespace

CWww::CWww(QObject *parent)
    : QObject(parent)
    , mp_request(nullptr)
    , m_kbps(0)
    , m_left(0)
    , m_pos(0)
    , m_transfer(Head)
    , m_content_length(0)
    , m_body_pos(0)
    , m_head_search(0)
    , m_body_size(0)
    , m_max_body(DefaultMaxAnswerSize)
    , m_next_progress(0.0)
    , m_progress_count(0)
    , m_proxySocket(-1)
    , m_id(instances.fetchAndAddOrdered(1))
    , m_method(2)
    , m_requestWritten(false)
    , m_ended(false)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CWww::handle_timeout);
}

CWww::~CWww()
{
    if (msp_socket) {
        msp_socket->disconnect(this);
        msp_socket->close();
        delete msp_socket;
    }
    delete msp_reply;
    delete mp_request;
    abandonTunnel();
}

void CWww::setUploadSpeedLimit(int kbps)
{
    m_kbps = kbps;
    qDebug() << Z_FUNC << tag(m_id) << ": at [1] m_kbps=" << m_kbps;
}

CNetworkReply *CWww::post(const QNetworkRequest &request, const QByteArray &body)
{
    auto *device = new QBuffer;
    device->setData(body);
    device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return post(request, device);
}

CNetworkReply *CWww::post(const QNetworkRequest &request, QIODevice *body)
{
    m_method = 0;
    return start(request, body);
}

CNetworkReply *CWww::get(const QNetworkRequest &request)
{
    m_method = 1;
    return start(request, nullptr);
}

CNetworkReply *CWww::start(const QNetworkRequest &request, QIODevice *body)
{
    // What is left of an earlier request on this client goes; later, since
    // this may run inside one of their own signals.
    m_timer.stop();
    abandonTunnel();
    if (msp_socket) {
        msp_socket->disconnect(this);
        msp_socket->abort();
        msp_socket->deleteLater();
    }
    if (msp_reply)
        msp_reply->deleteLater();
    delete mp_request;
    m_res.clear();
    m_transfer = Head;
    m_body_pos = 0;
    m_content_length = 0;
    m_head_search = 0;
    m_body_size = 0;
    m_scanner.reset();
    m_requestWritten = false;
    m_ended = false;
    if (m_method == 0) {
        m_progress_count = 0;
        m_next_progress = 0.0;
    }

    mp_request = new QNetworkRequest(request);
    msp_reply = new CNetworkReply(this);
    msp_socket = new CSslSocket(this);
    // Certificate problems pause the handshake until the pipe has decided,
    // which may take a question to the user.
    msp_socket->setPauseMode(QAbstractSocket::PauseOnSslErrors);
    msp_reply->setSocket(msp_socket);

    QUrl url = mp_request->url();
    QString host = url.host();
    int port = url.port();
    if (port < 0) {
        port = 443;
        url.setPort(port);
        mp_request->setUrl(url);
    }

    QUrl workUrl = url;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Zirko"));
        const QString suffix = settings.value(QStringLiteral("AutomatedTestURLSuffix")).toString();
        settings.endGroup();
        if (!suffix.isEmpty()) {
            host += suffix;
            workUrl.setHost(host);
        }
        settings.beginGroup(QStringLiteral("Advanced"));
        settings.beginGroup(QStringLiteral("Connection"));
        bool ok = false;
        m_max_body = settings.value(QStringLiteral("maxAnswerSize"), DefaultMaxAnswerSize).toLongLong(&ok);
        if (!ok || m_max_body <= 0)
            m_max_body = DefaultMaxAnswerSize;
    }
    qDebug() << Z_FUNC << tag(m_id) << ": at [1] host=" << host << " port=" << port
             << " url.port()==" << workUrl.port();

    m_host = host;
    m_port = port;
    m_https = url.scheme() == QLatin1String("https");
    if (body)
        body->setParent(nullptr);
    m_data.reset(body);
    m_size = body ? body->size() : 0;
    if (CProxyConnectionGetter::isProxyEnabled(CProxyConnectionGetter::HttpsProxy)) {
        // The tunnel is built in a thread of its own: it blocks, and may wait
        // for the user's proxy credentials, which must not happen inside
        // this thread's signals.
        startTunnel(workUrl);
    } else {
        m_proxySocket = -1;
        connectSocket();
    }
    return msp_reply;
}

void CWww::startTunnel(const QUrl &target)
{
    auto handOver = std::make_shared<TunnelHandOver>();
    handOver->getter = std::make_shared<CProxyConnectionGetter>(nullptr);
    m_tunnel = handOver;
    const int id = m_id;
    QThread *builder = QThread::create([handOver, target, id] {
        const int fd = handOver->getter->create_proxy_connection(CProxyConnectionGetter::HttpsProxy, target, id);
        QMutexLocker locker(&handOver->mutex);
        if (handOver->abandoned) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        handOver->fd = fd;
        handOver->done = true;
    });
    handOver->getter->moveToThread(builder);
    connect(builder, &QThread::finished, this, [this, handOver] {
        if (m_tunnel != handOver)
            return;
        m_tunnel.reset();
        QMutexLocker locker(&handOver->mutex);
        m_proxySocket = handOver->done ? handOver->fd : -1;
        handOver->fd = -1;
        locker.unlock();
        connectSocket();
    });
    builder->setObjectName(QStringLiteral("proxy tunnel"));
    builder->start();
    // The registry deletes it once it ended; the end of the program stops it.
    std::shared_ptr<CProxyConnectionGetter> getter = handOver->getter;
    CGivenUpThreads::giveUp(builder, [getter] { getter->abort(); });
}

// Gives up a tunnel still being built: its thread ends soon and closes
// whatever it got.
void CWww::abandonTunnel()
{
    std::shared_ptr<TunnelHandOver> handOver;
    handOver.swap(m_tunnel);
    if (!handOver)
        return;
    QMutexLocker locker(&handOver->mutex);
    handOver->abandoned = true;
    if (handOver->fd >= 0) {
        ::close(handOver->fd);
        handOver->fd = -1;
    }
    locker.unlock();
    handOver->getter->abort();
}

void CWww::connectSocket()
{
    if (!msp_socket)
        return;
    qDebug() << Z_FUNC << tag(m_id) << ": at [2] m_proxySocket=" << m_proxySocket;
    bool tunnel = false;
    if (m_proxySocket >= 0) {
        tunnel = msp_socket->setSocketDescriptor(m_proxySocket, QAbstractSocket::ConnectedState,
                                                 QIODevice::ReadWrite);
        if (tunnel) {
            msp_socket->setPeerName(m_host);
        } else {
            // Refused: the descriptor is still ours to close; go direct, as
            // when the tunnel itself fails.
            qWarning() << Z_FUNC << tag(m_id) << ": at [2.1] tunnel not adopted, connecting directly";
            ::close(m_proxySocket);
            m_proxySocket = -1;
        }
    }

    connect(msp_socket, &QSslSocket::encrypted, this, &CWww::handle_encrypted);
    connect(msp_socket, &QAbstractSocket::stateChanged, this, &CWww::handle_stateChanged);
    connect(msp_socket, &QAbstractSocket::errorOccurred, this, &CWww::handle_ssl_error);
    connect(msp_socket, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors),
            msp_reply, &CNetworkReply::emit_sslErrors);

    if (m_https)
        msp_socket->useClientConfiguration(m_host, quint16(m_port));
    if (!tunnel) {
        if (m_https) {
            msp_socket->connectToHostEncrypted(m_host, quint16(m_port), QIODevice::ReadWrite);
        } else {
            connect(msp_socket, &QAbstractSocket::connected, this, &CWww::handle_encrypted);
            msp_socket->connectToHost(m_host, quint16(m_port), QIODevice::ReadWrite);
        }
    } else if (m_https) {
        msp_socket->startClientEncryption();
    } else {
        QMetaObject::invokeMethod(this, &CWww::handle_encrypted, Qt::QueuedConnection);
    }
}

void CWww::handle_encrypted()
{
    if (!msp_socket || !mp_request || m_requestWritten)
        return;
    m_requestWritten = true;
    connect(msp_socket, &QIODevice::readyRead, this, &CWww::handle_readyRead);
    // The body goes in pieces smaller than a segment: held back until the
    // server acknowledges the last one, a piece could wait out its delayed
    // acknowledgement (tens of milliseconds).
    msp_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    const QUrl url = mp_request->url();
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    QByteArray head;
    if (m_method == 1) {
        const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyEncoded);
        if (!items.isEmpty()) {
            QStringList pairs;
            for (const auto &item : items)
                pairs << item.first + QLatin1Char('=') + item.second;
            target += '?' + pairs.join(QLatin1Char('&')).toLatin1();
        }
        head = "GET " + target + " HTTP/1.0\r\n";
    } else {
        head = "POST " + target + " HTTP/1.1\r\n";
    }
    head += "Host: " + url.host().toLatin1() + ':' + QByteArray::number(url.port()) + "\r\n";
    bool ownConnection = false;
    for (const QByteArray &name : mp_request->rawHeaderList()) {
        head += name + ": " + mp_request->rawHeader(name) + "\r\n";
        ownConnection |= name == "Connection";
    }
    if (!ownConnection)
        head += "Connection: close\r\n";
    head += "\r\n";
    msp_socket->write(head);

    m_left = int(m_size);
    qDebug() << Z_FUNC << tag(m_id) << ": at [1.1] m_data.size()=" << m_size;
    if (m_kbps != 0 && m_size / 128.0 / m_kbps >= 180.0) {
        const int minimum = int(((m_size + 127) / 128 + 179) / 180);
        qWarning() << Z_FUNC << tag(m_id)
                   << qPrintable(QStringLiteral(": at [1.2] WARNING: upload speed limit %1 kbit/s is too few. "
                                                "Set the speed at at least %2 kbit/s")
                                     .arg(m_kbps)
                                     .arg(minimum));
    }
    m_pos = 0;
    m_start.start();
    // Unpaced pieces follow the socket: each time it has passed bytes on.
    connect(msp_socket, &QIODevice::bytesWritten, this, &CWww::feed);
    connect(msp_socket, &QSslSocket::encryptedBytesWritten, this, &CWww::feed);
    upload();
}

void CWww::handle_timeout()
{
    upload();
}

void CWww::upload()
{
    if (!msp_socket)
        return;
    if (m_kbps == 0) {
        feed();
        return;
    }
    // A flush may tell of written bytes at once; the loop goes on by itself.
    m_pacing = true;
    while (m_left != 0) {
        const int piece = qMin(m_left, PieceSize);
        if (!takePiece(piece))
            break;
        msp_socket->write(m_piece.constData(), piece);
        msp_socket->flush();
        advance(piece);
        const int delay = uploadDelay();
        if (delay != 0 && m_left != 0) {
            m_timer.start(delay);
            break;
        }
    }
    m_pacing = false;
}

void CWww::feed()
{
    if (!msp_socket || m_left == 0 || m_pacing)
        return;
    if (m_kbps != 0) {
        // A limit set meanwhile: the paced upload takes over.
        if (!m_timer.isActive())
            upload();
        return;
    }
    qint64 room = UnpacedWindow - msp_socket->bytesToWrite() - msp_socket->encryptedBytesToWrite();
    while (m_left != 0 && room > 0) {
        const int piece = int(qMin<qint64>(m_left, room));
        if (!takePiece(piece))
            return;
        msp_socket->write(m_piece.constData(), piece);
        advance(piece);
        room -= piece;
    }
}

bool CWww::takePiece(int bytes)
{
    if (m_piece.size() < bytes)
        m_piece.resize(int(UnpacedWindow));
    qint64 got = 0;
    while (m_data && got < bytes) {
        const qint64 n = m_data->read(m_piece.data() + got, bytes - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got == bytes)
        return true;
    // The Content-Length is out already: a body that cannot be given whole
    // ends the request.
    const QString why = m_data ? m_data->errorString() : tr("The request's body could not be read");
    qWarning() << Z_FUNC << tag(m_id) << ": at [1] body read failed at" << m_pos << "of" << m_size;
    refuseAnswer(why);
    return false;
}

void CWww::advance(int bytes)
{
    // Progress is told as the 1024-byte pieces of the paced upload would
    // tell it, whatever the size of the write: the first piece, then about
    // every 5 %, at most once a piece, and the last with (size, size).
    const int size = int(m_size);
    const int end = m_pos + bytes;
    while (m_pos < end) {
        const int step = qMin(end - m_pos, PieceSize - m_pos % PieceSize);
        m_pos += step;
        m_left -= step;
        if (m_pos % PieceSize != 0 && m_left != 0)
            continue;
        if (double(m_pos) / size >= m_next_progress) {
            if (msp_reply)
                msp_reply->emit_uploadProgress(m_pos, size);
            ++m_progress_count;
            m_next_progress = qMin(1.0, m_progress_count * 0.05);
        }
    }
    if (m_left == 0)
        m_data.reset();
}

int CWww::uploadDelay()
{
    if (m_kbps == 0)
        return 0;
    // Monotonic, so that a change of the wall clock cannot stall the upload.
    const qint64 elapsed = (m_start.nsecsElapsed() / 1000 + 500) / 1000;
    const qint64 needed = qint64(m_pos / 1.024 * 8 / m_kbps);
    return needed > elapsed ? int(needed - elapsed) : 0;
}

void CWww::handle_stateChanged(QAbstractSocket::SocketState state)
{
    qDebug() << Z_FUNC << tag(m_id) << ": at [1] st=" << state;
}

void CWww::handle_readyRead()
{
    if (!msp_socket || m_ended)
        return;
    for (;;) {
        const QByteArray piece = msp_socket->read(PieceSize);
        if (piece.isEmpty())
            break;
        m_res += piece;
        // Parsed as it comes, so that nothing is read past the answer's end
        // or a bound.
        if (m_res.size() >= 64 * PieceSize) {
            try2parse();
            if (m_ended || !msp_socket)
                return;
        }
    }
    if (m_res.isEmpty())
        return;
    qDebug() << Z_FUNC << tag(m_id) << ": network data: " << m_res.size();
    try2parse();
}

void CWww::try2parse()
{
    if (!msp_reply || m_ended)
        return;
    if (m_transfer == Head && !parseHead())
        return;

    switch (m_transfer) {
    case Chunked:
        parseChunks();
        break;
    case Length:
        parseLength();
        break;
    case Xml:
    case Json:
        parseDocument();
        break;
    case Unframed:
        // Nothing tells where this body ends; it is not kept either.
        m_res.clear();
        break;
    default:
        break;
    }
}

// Reads the status line and the headers once they are all there; false
// while they are not, or when the answer ended with them.
bool CWww::parseHead()
{
    const int end = m_res.indexOf("\r\n\r\n", m_head_search);
    if (end < 0 || end + 4 > MaxHeadSize) {
        if (m_res.size() > MaxHeadSize) {
            qWarning() << Z_FUNC << tag(m_id) << ": at [0] header block beyond" << MaxHeadSize << "bytes";
            refuseAnswer(tr("The server's answer has a header block that is too large"));
            return false;
        }
        // The terminator may straddle this piece and the next.
        m_head_search = qMax(0, m_res.size() - 3);
        return false;
    }
    m_body_pos = end + 4;

    bool chunked = false;
    bool length = false;
    bool xml = false;
    bool json = false;
    int lineStart = 0;
    bool statusLine = true;
    while (lineStart < end) {
        int lineEnd = m_res.indexOf("\r\n", lineStart);
        const QString line = QString::fromUtf8(m_res.mid(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 2;

        if (statusLine) {
            statusLine = false;
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool ok = false;
            int code = parts.value(1).toInt(&ok);
            if (!ok)
                code = 0;
            qDebug() << Z_FUNC << tag(m_id) << ": at [1] status=" << code;
            emit serverMaintenance(code == 503);
            if (!msp_reply)
                return false;
            msp_reply->setAttribute(QNetworkRequest::HttpStatusCodeAttribute, code);
            if (code != 200) {
                QNetworkReply::NetworkError error = QNetworkReply::UnknownContentError;
                if (code == 401)
                    error = QNetworkReply::ContentAccessDenied;
                else if (code == 404)
                    error = QNetworkReply::ContentNotFoundError;
                failAnswer(error, tr("The server answered with HTTP status %1").arg(code));
                endAnswer();
                return false;
            }
            continue;
        }

        const int separator = line.indexOf(QLatin1String(": "));
        if (separator < 1)
            continue;
        const QString name = line.left(separator);
        const QString value = line.mid(separator + 2);
        msp_reply->setRawHeader(name.toLatin1(), value.toLatin1());
        if (name == QLatin1String("Transfer-Encoding")) {
            chunked |= value == QLatin1String("chunked");
        } else if (name == QLatin1String("Content-Length")) {
            length = true;
            bool ok = false;
            m_content_length = value.toLongLong(&ok);
            // Not a length: read as 0, an empty answer.
            if (!ok || m_content_length < 0)
                m_content_length = 0;
        } else if (name == QLatin1String("Content-Type")) {
            qDebug() << Z_FUNC << tag(m_id) << ": at [2.1] " << name << " = " << value;
            if (value.contains(QLatin1String("text/xml")) || value.contains(QLatin1String("application/xml"))) {
                xml = true;
                qDebug() << Z_FUNC << tag(m_id) << ": at [2.1] xml";
            }
            if (value.contains(QLatin1String("application/json"))) {
                json = true;
                qDebug() << Z_FUNC << tag(m_id) << ": at [2.2] json";
            }
        }
    }

    if (chunked) {
        m_transfer = Chunked;
    } else if (length) {
        m_transfer = Length;
        if (m_content_length > m_max_body) {
            qWarning() << Z_FUNC << tag(m_id) << ": at [3] declared length" << m_content_length << "beyond"
                       << m_max_body;
            refuseAnswer(tr("The server's answer is too large"));
            return false;
        }
    } else if (xml) {
        m_transfer = Xml;
        m_scanner.reset(new CBodyEndScanner(CBodyEndScanner::Xml));
    } else if (json) {
        m_transfer = Json;
        m_scanner.reset(new CBodyEndScanner(CBodyEndScanner::Json));
    } else {
        // Read once: the answer ends only with the connection or the time-out.
        qDebug() << Z_FUNC << tag(m_id) << ": at [4] no rule tells the end of this answer";
        m_transfer = Unframed;
    }
    return true;
}

void CWww::parseChunks()
{
    while (!m_ended && msp_reply) {
        const int lineEnd = m_res.indexOf("\r\n", m_body_pos);
        if (lineEnd < 0) {
            if (m_res.size() - m_body_pos > PieceSize) {
                qWarning() << Z_FUNC << tag(m_id) << ": at [1.2] chunk size line too long";
                refuseAnswer(tr("Malformed chunked answer"));
            }
            break;
        }
        // A chunk size may carry extensions after ";".
        QByteArray sizeText = m_res.mid(m_body_pos, lineEnd - m_body_pos);
        const int extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        sizeText = sizeText.trimmed();
        bool ok = false;
        const qint64 chunk_len = sizeText.toLongLong(&ok, 16);
        if (!ok || chunk_len < 0) {
            // Taking it for the last chunk would deliver a cut answer as whole.
            qWarning() << Z_FUNC << tag(m_id) << ": at [1.1] malformed chunk size line, size=" << sizeText.size();
            refuseAnswer(tr("Malformed chunked answer"));
            return;
        }
        if (chunk_len == 0) {
            qDebug() << Z_FUNC << tag(m_id) << ": at [2.1] before emit finished(). m_res.size()==" << m_res.size();
            endAnswer();
            return;
        }
        if (chunk_len > m_max_body - m_body_size) {
            qWarning() << Z_FUNC << tag(m_id) << ": at [2.2] answer beyond" << m_max_body << "bytes";
            refuseAnswer(tr("The server's answer is too large"));
            return;
        }
        const int cur_chunk_pos = lineEnd + 2;
        const qint64 next_chunk_pos = cur_chunk_pos + chunk_len + 2;
        if (m_res.size() < next_chunk_pos) {
            qDebug() << Z_FUNC << tag(m_id) << ": at [3] m_res.size()==" << m_res.size()
                     << " m_body_pos==" << m_body_pos << " chunk_len==" << chunk_len
                     << " cur_chunk_pos==" << cur_chunk_pos << " next_chunk_pos==" << next_chunk_pos;
            break;
        }
        qDebug() << Z_FUNC << tag(m_id) << ": at [3.1] cur_chunk_pos=" << cur_chunk_pos << " chunk_len=" << chunk_len;
        msp_reply->append(m_res.mid(cur_chunk_pos, int(chunk_len)));
        m_body_size += chunk_len;
        m_body_pos = int(next_chunk_pos);
    }
    // What the reply holds now is not kept twice.
    if (!m_ended && m_body_pos > 0) {
        m_res.remove(0, m_body_pos);
        m_body_pos = 0;
    }
}

void CWww::parseLength()
{
    const qint64 wanted = m_content_length - m_body_size;
    const int take = int(qMin<qint64>(wanted, m_res.size() - m_body_pos));
    if (take > 0) {
        msp_reply->append(m_res.mid(m_body_pos, take));
        m_body_size += take;
    }
    // Handed on as it comes; bytes beyond the length are not the answer's.
    m_res.clear();
    m_body_pos = 0;
    if (m_body_size == m_content_length)
        endAnswer();
}

void CWww::parseDocument()
{
    if (m_res.size() - m_body_pos > m_max_body) {
        qWarning() << Z_FUNC << tag(m_id) << ": at [1] answer beyond" << m_max_body << "bytes";
        refuseAnswer(tr("The server's answer is too large"));
        return;
    }
    // Scanned from where the last arrival ended, parsed once when whole.
    if (m_body_pos > 0) {
        m_res.remove(0, m_body_pos);
        m_body_pos = 0;
    }
    switch (m_scanner->scan(m_res)) {
    case CBodyEndScanner::Incomplete:
        return;
    case CBodyEndScanner::Refused:
        qWarning() << Z_FUNC << tag(m_id) << ": at [2] answer nested too deep or not well-formed, size=" << m_res.size();
        refuseAnswer(tr("Malformed answer"));
        return;
    case CBodyEndScanner::Scalar: {
        // A bare literal or number is the reader's to judge; kept short, so
        // judging it again at each arrival stays cheap.
        if (m_res.size() > PieceSize) {
            refuseAnswer(tr("Malformed answer"));
            return;
        }
        Json::ParseError error;
        if (Json::Parser(QString::fromUtf8(m_res)).parse(&error).isNull())
            return;
        break;
    }
    case CBodyEndScanner::Complete:
        // Whole by its brackets: reading it is the response parser's work,
        // done once there, as for an answer of declared length.
        break;
    }
    msp_reply->append(m_res);
    m_body_size = m_res.size();
    m_res.clear();
    endAnswer();
}

void CWww::endAnswer()
{
    m_ended = true;
    m_res.clear();
    m_res.squeeze();
    // The answer is handed on before the connection is taken down: freeing
    // its TLS state is no part of the wait for the answer.
    const QPointer<CSslSocket> socket = msp_socket;
    closeConnection(false);
    if (msp_reply)
        msp_reply->emit_finished();
    if (socket)
        socket->abort();
}

void CWww::refuseAnswer(const QString &text)
{
    m_ended = true;
    m_res.clear();
    m_res.squeeze();
    closeConnection();
    if (msp_reply) {
        msp_reply->setError(QNetworkReply::ProtocolFailure, text);
        qDebug() << Z_FUNC << tag(m_id) << ": rc1 =" << QNetworkReply::ProtocolFailure;
        msp_reply->markFinished();
        msp_reply->emit_error(QNetworkReply::ProtocolFailure);
    }
}

// Nothing more is wanted from this connection: whatever the server still
// sends or how it closes is not read.
void CWww::closeConnection(bool abort)
{
    m_timer.stop();
    m_left = 0;
    m_data.reset();
    if (!msp_socket)
        return;
    msp_socket->disconnect(this);
    if (abort)
        msp_socket->abort();
}

void CWww::failAnswer(QNetworkReply::NetworkError code, const QString &text)
{
    if (!msp_reply)
        return;
    msp_reply->setError(code, text);
    qDebug() << Z_FUNC << tag(m_id) << ": rc1 =" << code;
    msp_reply->emit_error(code);
}

void CWww::handle_ssl_error(QAbstractSocket::SocketError error)
{
    if (m_ended) {
        qDebug() << Z_FUNC << tag(m_id) << ": at [0] after the answer, ignored:" << error;
        return;
    }
    qWarning() << Z_FUNC << tag(m_id) << ": at [1] socket error =" << error
               << (msp_socket ? msp_socket->errorString() : QString())
               << "peer =" << (msp_socket ? msp_socket->peerAddress().toString() : QString());
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    QString text = tr("Unknown socket error");
    for (const SocketErrorText &entry : socketErrors) {
        if (entry.socketError == error) {
            code = entry.replyError;
            text = tr(entry.text);
            break;
        }
    }
    // The connection is over, and with it the request.
    m_ended = true;
    m_timer.stop();
    if (msp_reply)
        msp_reply->markFinished();
    failAnswer(code, text);
}
