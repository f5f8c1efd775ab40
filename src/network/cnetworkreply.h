#ifndef CNETWORKREPLY_H
#define CNETWORKREPLY_H

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>

class CSslSocket;

// The answer object of CWww, filled by hand: the body (taken with
// takeData(), the reply is never opened as a device), the raw headers, the
// HTTP status code attribute and errors. It never marks itself finished and
// abort() stops nothing. It signals uploadProgress(), sslErrors(),
// errorOccurred() and finished(); never readyRead() or downloadProgress().
// Certificate problems are relayed from the TLS socket: calling
// ignoreSslErrors() while sslErrors() is delivered lets the handshake go on.
class CNetworkReply : public QNetworkReply
{
    Q_OBJECT
public:
    explicit CNetworkReply(QObject *parent = nullptr);

    QByteArray takeData();
    void append(const QByteArray &data);

    void abort() override;
    void ignoreSslErrors() override;

    void emit_uploadProgress(qint64 sent, qint64 total);
    // Set the error with setError() first.
    void emit_error(QNetworkReply::NetworkError code);
    void emit_finished();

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
};

#endif // CNETWORKREPLY_H
