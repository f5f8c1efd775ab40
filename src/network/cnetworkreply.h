#ifndef CNETWORKREPLY_H
#define CNETWORKREPLY_H

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>

class CSslSocket;

// The answer object of CWww, filled by hand: the body (taken with
// takeData(), the reply is never opened as a device), the raw headers, the
// HTTP status code attribute and errors. It is marked finished when its
// answer has ended (or its connection failed); abort() stops nothing. It signals uploadProgress(), sslErrors(),
// errorOccurred() and finished(); never readyRead() or downloadProgress().
// Certificate problems are relayed from the TLS socket: calling
// ignoreSslErrors() while sslErrors() is delivered lets the handshake go on;
// otherwise it pauses until resumeHandshake().
class CNetworkReply : public QNetworkReply
{
    Q_OBJECT
public:
    explicit CNetworkReply(QObject *parent = nullptr);

    QByteArray takeData();
    void append(const QByteArray &data);

    void abort() override;
    void ignoreSslErrors() override;
    using QNetworkReply::ignoreSslErrors;
    // Goes on with a handshake that paused on certificate problems: past
    // them when they were ignored, else it fails (SSL handshake error).
    // Takes effect once control is back in the event loop.
    void resumeHandshake();
    // Called by a receiver of sslErrors() that decides later: the handshake
    // waits for resumeHandshake(). Otherwise problems not ignored during the
    // signal fail it.
    void holdHandshake();
    // Relays the socket's certificate problems as sslErrors().
    void emit_sslErrors(const QList<QSslError> &errors);

    void emit_uploadProgress(qint64 sent, qint64 total);
    // Set the error with setError() first.
    void emit_error(QNetworkReply::NetworkError code);
    // Marks the reply finished, then emits finished().
    void emit_finished();
    // Marks the reply finished without a signal: the request is over.
    void markFinished();

    using QNetworkReply::setAttribute;
    using QNetworkReply::setError;
    using QNetworkReply::setRawHeader;

    // The socket of the request, for certificate decisions and its TLS state.
    void setSocket(CSslSocket *socket);

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    void sslConfigurationImplementation(QSslConfiguration &configuration) const override;
    void ignoreSslErrorsImplementation(const QList<QSslError> &errors) override;

private:
    QByteArray m_buf;
    QPointer<CSslSocket> m_socket;
    bool m_held = false;
    bool m_ignored = false;
    bool m_resumeQueued = false;
};

#endif // CNETWORKREPLY_H
