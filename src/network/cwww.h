#ifndef CWWW_H
#define CWWW_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>

class CNetworkReply;
class CProxyConnectionGetter;
class CSslSocket;

// A hand-written HTTP client for the web API: one request per call over a
// TLS socket (direct, or adopted from an HTTPS-proxy tunnel), GET as
// HTTP/1.0 and POST as HTTP/1.1 with "Connection: close". The body is
// written in 1024-byte pieces, paced to an upload speed limit. The answer is
// complete by chunked coding, by Content-Length, or, without either, once
// its XML or JSON body is a whole document; it is delivered through the
// returned CNetworkReply. Because the server closes the connection after
// its answer, a reply normally reports "Remote host closed" after
// finished(): receivers must expect an error after a complete answer.
//
// The client lives in its creator's thread and needs its event loop; post()
// and get() may block while a proxy tunnel is built.
class CWww : public QObject
{
    Q_OBJECT
public:
    explicit CWww(QObject *parent = nullptr);
    ~CWww() override;

    CNetworkReply *post(const QNetworkRequest &request, const QByteArray &body);
    CNetworkReply *get(const QNetworkRequest &request);
    // In kbit/s (1 kbit = 1024 bits); 0 means no limit.
    void setUploadSpeedLimit(int kbps);

signals:
    // At every status line: true for 503.
    void serverMaintenance(bool maintenance);

public slots:
    void handle_encrypted();
    void handle_stateChanged(QAbstractSocket::SocketState state);
    void handle_readyRead();
    void handle_timeout();
    void handle_ssl_error(QAbstractSocket::SocketError error);

private:
    enum Transfer { Head = 0, Chunked = 1, Length = 2, Xml = 3, Json = 4 };

    CNetworkReply *start(const QNetworkRequest &request, const QByteArray &body);
    void upload();
    void try2parse();
    bool parseHead();
    void parseChunks();
    void endAnswer();
    void failAnswer(QNetworkReply::NetworkError code, const QString &text);
    int uploadDelay();

    QPointer<CSslSocket> msp_socket;
    QPointer<CNetworkReply> msp_reply;
    QNetworkRequest *mp_request;
    QByteArray m_data;
    QByteArray m_res;
    int m_kbps;
    int m_left;
    int m_pos;
    QElapsedTimer m_start;
    QTimer m_timer;
    int m_transfer;
    int m_content_length;
    int m_body_pos;
    double m_next_progress;
    int m_progress_count;
    int m_proxySocket;
    int m_id;
    int m_method;
    CProxyConnectionGetter *m_proxyGetter;
    bool m_requestWritten;
    bool m_ended;
};

#endif // CWWW_H
