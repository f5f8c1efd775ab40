#ifndef CWWW_H
#define CWWW_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QIODevice>
#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class CBodyEndScanner;
class CNetworkReply;
class CProxyConnectionGetter;
class CSslSocket;

// A hand-written HTTP client for the web API: one request per call over a
// TLS socket (direct, or adopted from an HTTPS-proxy tunnel), GET as
// HTTP/1.0 and POST as HTTP/1.1 with "Connection: close". With an upload
// speed limit the body is written in 1024-byte pieces paced to it; without
// one in larger pieces as the socket takes them, read from the body's device
// only then (a file part is not held in memory). The answer is
// complete by chunked coding, by Content-Length, or, without either, once
// its XML or JSON body is a whole document; it is delivered through the
// returned CNetworkReply, which is then marked finished. Once the answer has
// ended the connection is closed and nothing more is read or reported.
// Answers are bounded: a header block beyond 64 KiB or a body beyond the
// "Advanced/Connection/maxAnswerSize" setting (64 MiB) fails the request
// with ProtocolFailure.
//
// The client lives in its creator's thread and needs its event loop. A
// proxy tunnel is built in a thread of its own (it blocks, and may wait for
// the user's proxy credentials); the connection starts when it is there.
// Such threads still running when the application object goes are given up
// and awaited then, within the thread stop time.
class CWww : public QObject
{
    Q_OBJECT
public:
    explicit CWww(QObject *parent = nullptr);
    ~CWww() override;

    static const int MaxHeadSize = 64 * 1024;
    static const qint64 DefaultMaxAnswerSize = 64 * 1024 * 1024;

    CNetworkReply *post(const QNetworkRequest &request, const QByteArray &body);
    // The body is read from the device (opened for reading, size() its
    // length) as the socket takes it; the client owns it from now on. A
    // read that fails ends the request with the device's error string.
    CNetworkReply *post(const QNetworkRequest &request, QIODevice *body);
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
    // Unframed: a head that names no rule; the body's end cannot be told.
    enum Transfer { Head = 0, Chunked = 1, Length = 2, Xml = 3, Json = 4, Unframed = 5 };

    // A tunnel built in its own thread and the descriptor it hands over;
    // abandoned (and its attempt given up) when the client no longer wants
    // it.
    struct TunnelHandOver
    {
        QMutex mutex;
        std::shared_ptr<CProxyConnectionGetter> getter;
        int fd = -1;
        bool done = false;
        bool abandoned = false;
    };

    CNetworkReply *start(const QNetworkRequest &request, QIODevice *body);
    void startTunnel(const QUrl &target);
    void abandonTunnel();
    void connectSocket();
    void upload();
    void feed();
    // The next bytes of the body into m_piece; false when the body failed.
    bool takePiece(int bytes);
    // Counts bytes handed to the socket and reports upload progress.
    void advance(int bytes);
    void try2parse();
    bool parseHead();
    void parseChunks();
    void parseLength();
    void parseDocument();
    void endAnswer();
    // Ends the answer as broken: error ProtocolFailure and the connection closed.
    void refuseAnswer(const QString &text);
    // Stops reading the connection; aborts it too unless told not to yet.
    void closeConnection(bool abort = true);
    void failAnswer(QNetworkReply::NetworkError code, const QString &text);
    int uploadDelay();

    QPointer<CSslSocket> msp_socket;
    QPointer<CNetworkReply> msp_reply;
    QNetworkRequest *mp_request;
    // The body being sent, its size, and the piece on its way to the socket.
    std::unique_ptr<QIODevice> m_data;
    qint64 m_size = 0;
    QByteArray m_piece;
    QByteArray m_res;
    int m_kbps;
    int m_left;
    int m_pos;
    QElapsedTimer m_start;
    QTimer m_timer;
    int m_transfer;
    qint64 m_content_length;
    int m_body_pos;
    // Where the search for the end of the header block goes on.
    int m_head_search;
    // Body bytes handed to the reply so far, and the most allowed.
    qint64 m_body_size;
    qint64 m_max_body;
    std::unique_ptr<CBodyEndScanner> m_scanner;
    double m_next_progress;
    int m_progress_count;
    int m_proxySocket;
    int m_id;
    int m_method;
    std::shared_ptr<TunnelHandOver> m_tunnel;
    QString m_host;
    int m_port = 0;
    bool m_https = false;
    bool m_requestWritten;
    bool m_ended;
    bool m_pacing = false;
};

#endif // CWWW_H
