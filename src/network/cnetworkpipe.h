#ifndef CNETWORKPIPE_H
#define CNETWORKPIPE_H

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QScopedPointer>
#include <QSslError>

#include "network/cnetworkerror.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworkresponse.h"

class CSslError;
class CNetworkPipePrivate;

// Carries one request to the web API through the HTTP client and turns what
// comes back into signals: the parsed response, a transport error, the
// time-out, upload progress, the server's maintenance flag. It also decides
// on certificate problems of the handshake: the user's stored decision for
// the server's certificate, the "displaySecurityWarnings" setting, or else a
// question to the user through the main window. The handshake stays paused
// while the user decides and the answer comes back queued through the pipe's
// event loop, so nothing waits and the pipe may be reset or deleted while the
// question is open (the answer then reaches nobody).
//
// Lives in the thread of its creator and starts no thread of its own.
class CNetworkPipe : public QObject
{
    Q_OBJECT
public:
    // Answers to a certificate question.
    enum UserReaction {
        NoReaction = 0,
        Proceed = 1,
        Cancel = 2,
        // Cancelled without asking the user (another question was open, or
        // nobody could be asked): this request fails, nothing is remembered.
        NotAsked = 3
    };

    explicit CNetworkPipe(QObject *parent = nullptr);
    ~CNetworkPipe() override;

    void setRequest(const CNetworkRequest &request);
    CNetworkRequest request() const;
    CNetworkResponse response() const;
    CNetworkError lastError() const;
    // In kbit/s; 0 means no limit.
    void setUploadSpeedLimit(int kbps);
    bool isRunning() const;
    // Whether the server has begun to answer (its status line arrived).
    bool hasAnswer() const;

signals:
    void error(const QString &text);
    void timeoutExpired();
    void networkError(const CNetworkError &error);
    void responseReceived(const CNetworkResponse &response);
    void uploadProgress(int percent);
    void bang_ssl_error(const CSslError &error);
    void serverMaintenance(bool maintenance);

public slots:
    void sendRequest();
    void abort();
    // Takes the answer to a certificate question (1 proceed, 2 cancel) in
    // the pipe's thread; callable from any thread.
    void handle_user_reaction(int reaction);

private:
    QScopedPointer<CNetworkPipePrivate> d_ptr;
    Q_DECLARE_PRIVATE(CNetworkPipe)
    Q_DISABLE_COPY(CNetworkPipe)

    Q_PRIVATE_SLOT(d_func(), void _q_handleTimeoutExpired())
    Q_PRIVATE_SLOT(d_func(), void _q_handleUploadProgress(qint64, qint64))
    Q_PRIVATE_SLOT(d_func(), void _q_handleFinished())
    Q_PRIVATE_SLOT(d_func(), void _q_handleError(QNetworkReply::NetworkError))
    Q_PRIVATE_SLOT(d_func(), void _q_handleSslErrors(const QList<QSslError> &))
    Q_PRIVATE_SLOT(d_func(), void _q_handle_user_reaction(int))
};

#endif // CNETWORKPIPE_H
