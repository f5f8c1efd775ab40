#include "cwww.h"

#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "network/cnetworkreply.h"
#include "network/cproxyconnectiongetter.h"
#include "network/csslsocket.h"
#include "network/jsonparser.h"

#include <QAtomicInt>
#include <QDomDocument>
#include <QHostAddress>
#include <QUrlQuery>
#include <unistd.h>

namespace {

QAtomicInt instances(0);

const int PieceSize = 1024;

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

// Whether text holds one whole JSON value: an object or array closed at its
// own level, a string closed by its quote. The lenient reader also accepts
// an object cut after any complete member, so its verdict alone is not
// enough to call an answer complete.
bool isWholeJsonValue(const QByteArray &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (i == n)
        return false;
    const char first = text[i];
    if (first != '{' && first != '[' && first != '"')
        return true;  // a bare literal or number: the reader decides
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"') {
                inString = false;
                if (depth == 0)
                    return true;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return true;
        }
    }
    return false;
}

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
    , m_next_progress(0.0)
    , m_progress_count(0)
    , m_proxySocket(-1)
    , m_id(instances.fetchAndAddOrdered(1))
    , m_method(2)
    , m_proxyGetter(new CProxyConnectionGetter(nullptr))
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
    delete m_proxyGetter;
}

void CWww::setUploadSpeedLimit(int kbps)
{
    m_kbps = kbps;
    qDebug() << Z_FUNC << tag(m_id) << ": at [1] m_kbps=" << m_kbps;
}

CNetworkReply *CWww::post(const QNetworkRequest &request, const QByteArray &body)
{
    m_method = 0;
    return start(request, body);
}

CNetworkReply *CWww::get(const QNetworkRequest &request)
{
    m_method = 1;
    return start(request, QByteArray());
}

CNetworkReply *CWww::start(const QNetworkRequest &request, const QByteArray &body)
{
    // What is left of an earlier request on this client goes; later, since
    // this may run inside one of their own signals.
    m_timer.stop();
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
    m_requestWritten = false;
    m_ended = false;
    if (m_method == 0) {
        m_progress_count = 0;
        m_next_progress = 0.0;
    }

    mp_request = new QNetworkRequest(request);
    msp_reply = new CNetworkReply(this);
    msp_socket = new CSslSocket(this);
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
    }
    qDebug() << Z_FUNC << tag(m_id) << ": at [1] host=" << host << " port=" << port
             << " url.port()==" << workUrl.port();

    m_proxySocket = m_proxyGetter->create_proxy_connection(CProxyConnectionGetter::HttpsProxy, workUrl, m_id);
    qDebug() << Z_FUNC << tag(m_id) << ": at [2] m_proxySocket=" << m_proxySocket;
    bool tunnel = false;
    if (m_proxySocket >= 0) {
        tunnel = msp_socket->setSocketDescriptor(m_proxySocket, QAbstractSocket::ConnectedState,
                                                 QIODevice::ReadWrite);
        if (tunnel) {
            msp_socket->setPeerName(host);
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
            msp_reply, &QNetworkReply::sslErrors);

    const bool https = url.scheme() == QLatin1String("https");
    if (!tunnel) {
        if (https) {
            msp_socket->connectToHostEncrypted(host, quint16(port), QIODevice::ReadWrite);
        } else {
            connect(msp_socket, &QAbstractSocket::connected, this, &CWww::handle_encrypted);
            msp_socket->connectToHost(host, quint16(port), QIODevice::ReadWrite);
        }
    } else if (https) {
        msp_socket->startClientEncryption();
    } else {
        QMetaObject::invokeMethod(this, &CWww::handle_encrypted, Qt::QueuedConnection);
    }

    m_data = body;
    return msp_reply;
}

void CWww::handle_encrypted()
{
    if (!msp_socket || !mp_request || m_requestWritten)
        return;
    m_requestWritten = true;
    connect(msp_socket, &QIODevice::readyRead, this, &CWww::handle_readyRead);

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

    m_left = m_data.size();
    qDebug() << Z_FUNC << tag(m_id) << ": at [1.1] m_data.size()=" << m_data.size();
    if (m_kbps != 0 && m_data.size() / 128.0 / m_kbps >= 180.0) {
        const int minimum = ((m_data.size() + 127) / 128 + 179) / 180;
        qWarning() << Z_FUNC << tag(m_id)
                   << qPrintable(QStringLiteral(": at [1.2] WARNING: upload speed limit %1 kbit/s is too few. "
                                                "Set the speed at at least %2 kbit/s")
                                     .arg(m_kbps)
                                     .arg(minimum));
    }
    m_pos = 0;
    m_start.start();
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
    const int size = m_data.size();
    while (m_left != 0) {
        const int piece = qMin(m_left, PieceSize);
        msp_socket->write(m_data.constData() + m_pos, piece);
        msp_socket->flush();
        m_pos += piece;
        m_left -= piece;
        if (double(m_pos) / size >= m_next_progress) {
            if (msp_reply)
                msp_reply->emit_uploadProgress(m_pos, size);
            ++m_progress_count;
            m_next_progress = qMin(1.0, m_progress_count * 0.05);
        }
        const int delay = uploadDelay();
        if (delay != 0 && m_left != 0) {
            m_timer.start(delay);
            return;
        }
    }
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
    if (!msp_socket)
        return;
    for (;;) {
        const QByteArray piece = msp_socket->read(PieceSize);
        if (piece.isEmpty())
            break;
        m_res += piece;
    }
    if (m_res.isEmpty())
        return;
    qDebug() << Z_FUNC << tag(m_id) << ": network data: " << m_res.size();
    if (!m_ended)
        try2parse();
}

void CWww::try2parse()
{
    if (!msp_reply)
        return;
    if (m_transfer == Head && !parseHead())
        return;

    switch (m_transfer) {
    case Chunked:
        parseChunks();
        break;
    case Length:
        if (m_res.size() >= qint64(m_body_pos) + m_content_length) {
            msp_reply->append(m_res.mid(m_body_pos, m_content_length));
            endAnswer();
        }
        break;
    case Xml: {
        const QByteArray body = m_res.mid(m_body_pos);
        QDomDocument document;
        if (document.setContent(body, false)) {
            msp_reply->append(body);
            endAnswer();
        }
        break;
    }
    case Json: {
        const QByteArray body = m_res.mid(m_body_pos);
        Json::ParseError error;
        const QVariant value = Json::Parser(QString::fromUtf8(body)).parse(&error);
        if (!value.isNull() && isWholeJsonValue(body)) {
            msp_reply->append(body);
            endAnswer();
        } else if (!value.isNull()) {
            qDebug() << Z_FUNC << tag(m_id) << ": at [4.1] JSON body not complete yet, size=" << body.size();
        }
        break;
    }
    default:
        break;
    }
}

// Reads the status line and the headers; false while they are not all there
// or when the answer ended with the status line.
bool CWww::parseHead()
{
    const int end = m_res.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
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
            m_content_length = value.toInt(&ok);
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

    if (chunked)
        m_transfer = Chunked;
    else if (length)
        m_transfer = Length;
    else if (xml)
        m_transfer = Xml;
    else if (json)
        m_transfer = Json;
    // Otherwise no rule applies: the head is read again with the next data.
    return m_transfer != Head;
}

void CWww::parseChunks()
{
    while (!m_ended && msp_reply) {
        const int lineEnd = m_res.indexOf("\r\n", m_body_pos);
        if (lineEnd < 0)
            return;
        // A chunk size may carry extensions after ";".
        QByteArray sizeText = m_res.mid(m_body_pos, lineEnd - m_body_pos);
        const int extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        sizeText = sizeText.trimmed();
        bool ok = false;
        const qint64 chunk_len = sizeText.toLongLong(&ok, 16);
        if (!ok || chunk_len < 0 || chunk_len > INT_MAX - 4 - qint64(lineEnd)) {
            // Taking it for the last chunk would deliver a cut answer as whole.
            qWarning() << Z_FUNC << tag(m_id) << ": at [1.1] malformed chunk size line, size=" << sizeText.size();
            failAnswer(QNetworkReply::ProtocolFailure, tr("Malformed chunked answer"));
            m_ended = true;
            return;
        }
        if (chunk_len == 0) {
            qDebug() << Z_FUNC << tag(m_id) << ": at [2.1] before emit finished(). m_res.size()==" << m_res.size();
            endAnswer();
            return;
        }
        const int cur_chunk_pos = lineEnd + 2;
        const int next_chunk_pos = cur_chunk_pos + int(chunk_len) + 2;
        if (m_res.size() < next_chunk_pos) {
            qDebug() << Z_FUNC << tag(m_id) << ": at [3] m_res.size()==" << m_res.size()
                     << " m_body_pos==" << m_body_pos << " chunk_len==" << chunk_len
                     << " cur_chunk_pos==" << cur_chunk_pos << " next_chunk_pos==" << next_chunk_pos;
            return;
        }
        qDebug() << Z_FUNC << tag(m_id) << ": at [3.1] cur_chunk_pos=" << cur_chunk_pos << " chunk_len=" << chunk_len;
        msp_reply->append(m_res.mid(cur_chunk_pos, int(chunk_len)));
        m_body_pos = next_chunk_pos;
    }
}

void CWww::endAnswer()
{
    m_ended = true;
    if (msp_reply)
        msp_reply->emit_finished();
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
    failAnswer(code, text);
}
