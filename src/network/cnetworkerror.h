#ifndef CNETWORKERROR_H
#define CNETWORKERROR_H

#include <QCoreApplication>
#include <QDebug>
#include <QMetaType>
#include <QString>

class QAbstractSocket;
class QNetworkReply;

// Why a request or a connection failed on the transport level: a code of our
// own list (mapped from the toolkit's reply and socket errors) and the
// toolkit's text. The default value means "no error". Server-side failures
// that arrive in a good answer are CZirkoNetworkError instead.
class CNetworkError
{
    Q_DECLARE_TR_FUNCTIONS(CNetworkError)

public:
    enum Code : int {
        NoError = 0,
        ConnectionRefusedError,
        RemoteHostClosedError,
        HostNotFoundError,
        TimeoutError,
        OperationCanceledError,
        SslHandshakeFailedError,
        ProxyConnectionRefusedError,
        ProxyConnectionClosedError,
        ProxyNotFoundError,
        ProxyTimeoutError,
        ProxyAuthenticationRequiredError,
        ContentAccessDenied,
        ContentOperationNotPermittedError,
        ContentNotFoundError,
        AuthenticationRequiredError,
        ProtocolUnknownError,
        ProtocolInvalidOperationError,
        UnknownNetworkError,
        UnknownProxyError,
        UnknownContentError,
        ProtocolFailure,
        SocketResourceError,
        DatagramTooLargeError,
        AddressInUseError,
        SocketAddressNotAvailableError,
        UnsupportedSocketOperationError
    };

    CNetworkError(Code code = NoError, const QString &errorString = tr("No error"));
    explicit CNetworkError(QNetworkReply *reply);
    explicit CNetworkError(QAbstractSocket *socket);

    Code code() const { return m_code; }
    QString errorString() const { return m_errorString; }
    bool isError() const { return m_code != NoError; }
    // The offline cache stops uploading on these instead of retrying later.
    bool isFatal() const;

    static Code fromReplyError(int replyError);
    static Code fromSocketError(int socketError);

private:
    static void registerMetaType();

    Code m_code = NoError;
    QString m_errorString;
};

Q_DECLARE_METATYPE(CNetworkError)

QDebug operator<<(QDebug debug, CNetworkError::Code code);
QDebug operator<<(QDebug debug, const CNetworkError &error);

#endif // CNETWORKERROR_H
