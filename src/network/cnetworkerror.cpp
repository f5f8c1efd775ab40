#include "network/cnetworkerror.h"

#include <QAbstractSocket>
#include <QNetworkReply>

namespace {
const char *const codeNames[] = {
    "NoError",
    "ConnectionRefusedError",
    "RemoteHostClosedError",
    "HostNotFoundError",
    "TimeoutError",
    "OperationCanceledError",
    "SslHandshakeFailedError",
    "ProxyConnectionRefusedError",
    "ProxyConnectionClosedError",
    "ProxyNotFoundError",
    "ProxyTimeoutError",
    "ProxyAuthenticationRequiredError",
    "ContentAccessDenied",
    "ContentOperationNotPermittedError",
    "ContentNotFoundError",
    "AuthenticationRequiredError",
    "ProtocolUnknownError",
    "ProtocolInvalidOperationError",
    "UnknownNetworkError",
    "UnknownProxyError",
    "UnknownContentError",
    "ProtocolFailure",
    "SocketResourceError",
    "DatagramTooLargeError",
    "AddressInUseError",
    "SocketAddressNotAvailableError",
    "UnsupportedSocketOperationError",
};
const int codeCount = int(sizeof(codeNames) / sizeof(codeNames[0]));
} // namespace

CNetworkError::CNetworkError(Code code, const QString &errorString)
    : m_code(code), m_errorString(errorString)
{
    // Lets the value travel through queued connections.
    registerMetaType();
}

CNetworkError::CNetworkError(QNetworkReply *reply)
{
    Q_ASSERT_X(reply, "network/cnetworkerror", "Reply is null");
    if (!reply) {
        qWarning("CNetworkError: Reply is null");
        m_code = UnknownNetworkError;
        return;
    }
    m_code = fromReplyError(reply->error());
    m_errorString = reply->errorString();
}

CNetworkError::CNetworkError(QAbstractSocket *socket)
{
    Q_ASSERT_X(socket, "network/cnetworkerror", "Socket is null");
    if (!socket) {
        qWarning("CNetworkError: Socket is null");
        m_code = UnknownNetworkError;
        return;
    }
    m_code = fromSocketError(socket->error());
    m_errorString = socket->errorString();
}

bool CNetworkError::isFatal() const
{
    return m_code == SslHandshakeFailedError || m_code == ProtocolUnknownError;
}

CNetworkError::Code CNetworkError::fromReplyError(int replyError)
{
    switch (replyError) {
    case QNetworkReply::NoError: return NoError;
    case QNetworkReply::ConnectionRefusedError: return ConnectionRefusedError;
    case QNetworkReply::RemoteHostClosedError: return RemoteHostClosedError;
    case QNetworkReply::HostNotFoundError: return HostNotFoundError;
    case QNetworkReply::TimeoutError: return TimeoutError;
    case QNetworkReply::OperationCanceledError: return OperationCanceledError;
    case QNetworkReply::SslHandshakeFailedError: return SslHandshakeFailedError;
    case QNetworkReply::UnknownNetworkError: return UnknownNetworkError;
    case QNetworkReply::ProxyConnectionRefusedError: return ProxyConnectionRefusedError;
    case QNetworkReply::ProxyConnectionClosedError: return ProxyConnectionClosedError;
    case QNetworkReply::ProxyNotFoundError: return ProxyNotFoundError;
    case QNetworkReply::ProxyTimeoutError: return ProxyTimeoutError;
    case QNetworkReply::ProxyAuthenticationRequiredError: return ProxyAuthenticationRequiredError;
    case QNetworkReply::UnknownProxyError: return UnknownProxyError;
    case QNetworkReply::ContentAccessDenied: return ContentAccessDenied;
    case QNetworkReply::ContentOperationNotPermittedError: return ContentOperationNotPermittedError;
    case QNetworkReply::ContentNotFoundError: return ContentNotFoundError;
    case QNetworkReply::AuthenticationRequiredError: return AuthenticationRequiredError;
    case QNetworkReply::UnknownContentError: return UnknownContentError;
    case QNetworkReply::ProtocolUnknownError: return ProtocolUnknownError;
    case QNetworkReply::ProtocolInvalidOperationError: return ProtocolInvalidOperationError;
    case QNetworkReply::ProtocolFailure: return ProtocolFailure;
    default:
        qWarning("CNetworkError: Unkonown errorCode '%d' QNetworkReply::NetworkError does not contain this value",
                 replyError);
        return UnknownNetworkError;
    }
}

CNetworkError::Code CNetworkError::fromSocketError(int socketError)
{
    switch (socketError) {
    case QAbstractSocket::UnknownSocketError: return UnknownNetworkError;
    case QAbstractSocket::ConnectionRefusedError: return ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return HostNotFoundError;
    case QAbstractSocket::SocketAccessError: return ContentAccessDenied;
    case QAbstractSocket::SocketResourceError: return SocketResourceError;
    case QAbstractSocket::SocketTimeoutError: return TimeoutError;
    case QAbstractSocket::DatagramTooLargeError: return DatagramTooLargeError;
    case QAbstractSocket::NetworkError: return UnknownNetworkError;
    case QAbstractSocket::AddressInUseError: return AddressInUseError;
    case QAbstractSocket::SocketAddressNotAvailableError: return SocketAddressNotAvailableError;
    case QAbstractSocket::UnsupportedSocketOperationError: return UnsupportedSocketOperationError;
    case QAbstractSocket::UnfinishedSocketOperationError: return OperationCanceledError;
    case QAbstractSocket::ProxyAuthenticationRequiredError: return ProxyAuthenticationRequiredError;
    case QAbstractSocket::SslHandshakeFailedError: return SslHandshakeFailedError;
    default:
        qWarning("CNetworkError: Unkonown errorCode '%d' QAbstractSocket::SocketError does not contain this value",
                 socketError);
        return UnknownNetworkError;
    }
}

void CNetworkError::registerMetaType()
{
    static const int id = qRegisterMetaType<CNetworkError>("CNetworkError");
    Q_UNUSED(id)
}

QDebug operator<<(QDebug debug, CNetworkError::Code code)
{
    QDebugStateSaver saver(debug);
    const int n = int(code);
    const QString name = (n >= 0 && n < codeCount)
        ? QStringLiteral("CNetworkError::") + QLatin1String(codeNames[n])
        : QString();
    debug.noquote() << name;
    return debug;
}

QDebug operator<<(QDebug debug, const CNetworkError &error)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CNetworkError ( " << error.code() << " " << error.errorString() << " )";
    return debug;
}
