#ifndef CNETWORKPIPE_P_H
#define CNETWORKPIPE_P_H

#include "network/cnetworkpipe.h"

#include <QAtomicInt>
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

    // Asks the user through the main window; returns the answer.
    int askUser(const CSslError &question);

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
    QAtomicInt mUserReaction;
};

#endif // CNETWORKPIPE_P_H
