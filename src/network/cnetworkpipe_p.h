#ifndef CNETWORKPIPE_P_H
#define CNETWORKPIPE_P_H

#include "network/cnetworkpipe.h"

#include "network/csslerror.h"
#include <QPointer>
#include <QTimer>

class CNetworkReply;
class CWww;
class QSslCertificate;

class CNetworkPipePrivate
{
    Q_DECLARE_PUBLIC(CNetworkPipe)
public:
    explicit CNetworkPipePrivate(CNetworkPipe *q);

    void _q_handleTimeoutExpired();
    void _q_handleUploadProgress(qint64 sent, qint64 total);
    void _q_handleFinished();
    void _q_handleError(QNetworkReply::NetworkError code);
    void _q_handleSslErrors(const QList<QSslError> &errors);
    void _q_handle_user_reaction(int reaction);

    // Posts the question to the main window; false when nobody can answer.
    bool askUser(const CSslError &question);

    CNetworkPipe *q_ptr;
    QPointer<CWww> mWww;
    QPointer<CNetworkReply> mReply;
    QPointer<QTimer> mTimer;
    CNetworkError mError;
    CNetworkResponse mResponse;
    CNetworkRequest mRequest;
    QString mErrorString;
    int mUploadSpeedLimit;
    bool mQuestionConnected;
    QPointer<QObject> mQuestionTarget;
    // The open certificate question and the reply whose handshake waits.
    bool mAsking;
    CSslError mQuestion;
    QPointer<CNetworkReply> mQuestionReply;
};

#endif // CNETWORKPIPE_P_H
