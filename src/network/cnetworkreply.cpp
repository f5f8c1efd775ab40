#include "cnetworkreply.h"

#include "core/trace.h"
#include "network/csslsocket.h"

#include <cstring>

CNetworkReply::CNetworkReply(QObject *parent)
    : QNetworkReply(parent)
{
}

qint64 CNetworkReply::readData(char *data, qint64 maxlen)
{
    const qint64 n = qMin<qint64>(maxlen, m_buf.size());
    if (n <= 0)
        return 0;
    std::memcpy(data, m_buf.constData(), size_t(n));
    m_buf.remove(0, int(n));
    return n;
}

QByteArray CNetworkReply::takeData()
{
    QByteArray data;
    data.swap(m_buf);
    return data;
}

void CNetworkReply::append(const QByteArray &data)
{
    m_buf.append(data);
}

void CNetworkReply::abort()
{
    // The request runs on: its answer may still be wanted.
    qDebug() << Z_FUNC << ": at [1] not aborted";
}

void CNetworkReply::ignoreSslErrors()
{
    qDebug() << Z_FUNC << ": at [1] socket =" << bool(m_socket);
    m_ignored = true;
    if (m_socket)
        m_socket->ignoreSslErrors();
}

void CNetworkReply::resumeHandshake()
{
    qDebug() << Z_FUNC << ": at [1] socket =" << bool(m_socket);
    if (!m_socket || m_resumeQueued)
        return;
    m_resumeQueued = true;
    // Queued: inside the socket's own sslErrors() signal a resume would be
    // undone when the signal returns and the socket pauses.
    QPointer<CSslSocket> socket = m_socket;
    QMetaObject::invokeMethod(
        m_socket,
        [socket] {
            if (socket)
                socket->resume();
        },
        Qt::QueuedConnection);
}

void CNetworkReply::holdHandshake()
{
    m_held = true;
}

void CNetworkReply::emit_sslErrors(const QList<QSslError> &errors)
{
    m_held = false;
    m_ignored = false;
    m_resumeQueued = false;
    emit sslErrors(errors);
    if (!m_held && !m_ignored)
        resumeHandshake();
}

void CNetworkReply::ignoreSslErrorsImplementation(const QList<QSslError> &errors)
{
    m_ignored = true;
    if (m_socket)
        m_socket->ignoreSslErrors(errors);
}

void CNetworkReply::sslConfigurationImplementation(QSslConfiguration &configuration) const
{
    if (m_socket)
        configuration = m_socket->sslConfiguration();
}

void CNetworkReply::setSocket(CSslSocket *socket)
{
    m_socket = socket;
}

void CNetworkReply::emit_uploadProgress(qint64 sent, qint64 total)
{
    emit uploadProgress(sent, total);
}

void CNetworkReply::emit_error(QNetworkReply::NetworkError code)
{
    emit errorOccurred(code);
}

void CNetworkReply::emit_finished()
{
    markFinished();
    emit finished();
}

void CNetworkReply::markFinished()
{
    setFinished(true);
}
