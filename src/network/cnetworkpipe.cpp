#include "cnetworkpipe.h"
#include "cnetworkpipe_p.h"

#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "network/cacceptedcertificates.h"
#include "network/cmultipartbody.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkreply.h"
#include "network/csslerror.h"
#include "network/cwww.h"
#include "network/cuserprompts.h"

#include <QNetworkRequest>
#include <QSslConfiguration>

CNetworkPipePrivate::CNetworkPipePrivate(CNetworkPipe *q)
    : q_ptr(q)
    , mUploadSpeedLimit(0)
    , mQuestionConnected(false)
    , mAsking(false)
{
}

CNetworkPipe::CNetworkPipe(QObject *parent)
    : QObject(parent)
    , d_ptr(new CNetworkPipePrivate(this))
{
}

CNetworkPipe::~CNetworkPipe()
{
    // An answer to a question still open has nobody to reach.
    CUserPrompts::close(this, true);
}

void CNetworkPipe::setRequest(const CNetworkRequest &request)
{
    d_func()->mRequest = request;
}

CNetworkRequest CNetworkPipe::request() const
{
    return d_func()->mRequest;
}

CNetworkResponse CNetworkPipe::response() const
{
    return d_func()->mResponse;
}

CNetworkError CNetworkPipe::lastError() const
{
    return d_func()->mError;
}

void CNetworkPipe::setUploadSpeedLimit(int kbps)
{
    Q_D(CNetworkPipe);
    d->mUploadSpeedLimit = kbps;
    if (d->mWww)
        d->mWww->setUploadSpeedLimit(kbps);
}

bool CNetworkPipe::isRunning() const
{
    Q_D(const CNetworkPipe);
    return d->mReply && d->mReply->isRunning();
}

bool CNetworkPipe::hasAnswer() const
{
    Q_D(const CNetworkPipe);
    return d->mReply && d->mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

void CNetworkPipe::sendRequest()
{
    Q_D(CNetworkPipe);
    d->mErrorString.clear();
    d->mError = CNetworkError(CNetworkError::NoError, CNetworkError::tr("No error"));
    d->mResponse = CNetworkResponse();

    if (d->mRequest.isEmpty() && d->mRequest.method() == CNetworkRequest::Post) {
        qDebug() << Z_FUNC << ": request is empty";
        d->mErrorString = tr("Request is empty");
        emit error(d->mErrorString);
        return;
    }

    if (!d->mWww) {
        d->mWww = new CWww(this);
        connect(d->mWww, &CWww::serverMaintenance, this, &CNetworkPipe::serverMaintenance);
        if (d->mUploadSpeedLimit != 0)
            d->mWww->setUploadSpeedLimit(d->mUploadSpeedLimit);
    }
    if (!d->mTimer) {
        d->mTimer = new QTimer(this);
        d->mTimer->setSingleShot(true);
        d->mTimer->setInterval(int(CNetworkConfig::timeout()));
        connect(d->mTimer, SIGNAL(timeout()), this, SLOT(_q_handleTimeoutExpired()));
        connect(d->mTimer, &QTimer::timeout, d->mTimer, &QObject::deleteLater);
    }

    // The encoded form keeps characters outside Latin-1 intact.
    QNetworkRequest request(QUrl::fromEncoded(d->mRequest.url().toEncoded()));
    CNetworkReply *reply = nullptr;
    if (d->mRequest.method() == CNetworkRequest::Post) {
        // Made while it is sent: files are read as the socket drains.
        auto *body = new CMultipartBody(d->mRequest);
        request.setHeader(QNetworkRequest::ContentTypeHeader, CNetworkRequest::contentType(body->boundary()));
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        request.setRawHeader("Accept", "application/json");
        const QMap<QString, QString> headers = d->mRequest.rawHeaders();
        for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
            request.setRawHeader(it.key().toLatin1(), it.value().toLatin1());
        reply = d->mWww->post(request, body);
    } else {
        reply = d->mWww->get(request);
    }

    d->mReply = reply;
    connect(reply, SIGNAL(uploadProgress(qint64, qint64)), this, SLOT(_q_handleUploadProgress(qint64, qint64)));
    connect(reply, SIGNAL(finished()), this, SLOT(_q_handleFinished()));
    connect(reply, SIGNAL(errorOccurred(QNetworkReply::NetworkError)), this,
            SLOT(_q_handleError(QNetworkReply::NetworkError)));
    connect(reply, SIGNAL(sslErrors(QList<QSslError>)), this, SLOT(_q_handleSslErrors(QList<QSslError>)));

    if (d->mTimer)
        d->mTimer->start();
}

void CNetworkPipe::abort()
{
    Q_D(CNetworkPipe);
    if (!d->mReply)
        return;
    qDebug() << Z_FUNC << ": at[0]";
    d->mReply->abort();
    qDebug() << Z_FUNC << ": at[1]";
}

void CNetworkPipe::handle_user_reaction(int reaction)
{
    // Taken up in the pipe's own thread, whoever calls.
    QMetaObject::invokeMethod(this, "_q_handle_user_reaction", Qt::QueuedConnection, Q_ARG(int, reaction));
}

void CNetworkPipePrivate::_q_handleTimeoutExpired()
{
    Q_Q(CNetworkPipe);
    qDebug() << Z_FUNC << ": timeout expired";
    emit q->timeoutExpired();
}

void CNetworkPipePrivate::_q_handleUploadProgress(qint64 sent, qint64 total)
{
    Q_Q(CNetworkPipe);
    if (sent < 0 || total < 1)
        return;
    const double percent = double(sent) / double(total) * 100.0;
    qDebug().nospace() << "Upload progress: " << percent << "%";
    emit q->uploadProgress(int(percent));
}

void CNetworkPipePrivate::_q_handleFinished()
{
    Q_Q(CNetworkPipe);
    qDebug() << Z_FUNC;
    if (mTimer) {
        mTimer->stop();
        qDebug() << Z_FUNC << ": deleting network timeout timer at[0]";
        delete mTimer.data();
        qDebug() << Z_FUNC << ": deleting network timeout timer at[1]";
    }
    if (!mReply) {
        qDebug() << Z_FUNC << ": can't get pointer to sender";
        return;
    }
    const QByteArray body = mReply->takeData();
    mResponse.setFormat(mReply->header(QNetworkRequest::ContentTypeHeader));
    const int statusCode = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qDebug() << Z_FUNC << ": statusCode =" << statusCode;
    // Answers carry the session id: only their size is traced.
    qDebug() << Z_FUNC << ": response: =" << body.size() << "bytes";
    mResponse.setHttpStatusCode(statusCode);
    mResponse.setRawData(body);
    mResponse.setRequestId(mRequest.requestId());
    mResponse.parseAccording2DetectedFormat();
    emit q->responseReceived(mResponse);
}

void CNetworkPipePrivate::_q_handleError(QNetworkReply::NetworkError code)
{
    Q_Q(CNetworkPipe);
    if (!mReply) {
        qDebug() << Z_FUNC << ": can't get pointer to sender";
        return;
    }
    mError = CNetworkError(mReply.data());
    qDebug() << Z_FUNC << ": mError =" << mError << " err =" << code;
    emit q->networkError(mError);
}

void CNetworkPipePrivate::_q_handleSslErrors(const QList<QSslError> &errors)
{
    Q_Q(CNetworkPipe);
    qDebug() << Z_FUNC << ": at [0]";
    for (const QSslError &error : errors)
        qDebug() << Z_FUNC << ":" << error.errorString();
    if (errors.isEmpty())
        return;
    CNetworkReply *reply = qobject_cast<CNetworkReply *>(q->sender());
    if (!reply) {
        qDebug() << Z_FUNC << ": can't get pointer to the sender";
        return;
    }

    // Decisions belong to the certificate the server itself presented (an
    // error may name an issuer's certificate instead, which would let a
    // decision cover other servers) as shown for the host asked for.
    const QSslConfiguration configuration = reply->sslConfiguration();
    const QSslCertificate certificate = configuration.peerCertificate();
    QString host = reply->request().url().host();
    if (host.isEmpty())
        host = mRequest.url().host();
    CAcceptedCertificates *decisions = CAcceptedCertificates::instance();
    const int decision = decisions->decision(certificate, host, errors);

    if (!CAcceptedCertificates::warningsShown()) {
        qDebug() << Z_FUNC << ": at [1] ignore SSL error. Return.";
        reply->ignoreSslErrors();
        return;
    }
    if (decision == CAcceptedCertificates::Accepted) {
        qDebug() << Z_FUNC << ": at [1] ignore SSL error. Return.";
        reply->ignoreSslErrors(errors);
        return;
    }
    if (decision == CAcceptedCertificates::Rejected) {
        qDebug() << Z_FUNC << ": at [2] ssl errors detected. Return.";
        return;
    }

    // The handshake stays paused while the user decides; the answer comes
    // back through this thread's event loop.
    mQuestion = CSslError(configuration, errors, host);
    if (askUser(mQuestion)) {
        mQuestionReply = reply;
        reply->holdHandshake();
    } else {
        qDebug() << Z_FUNC << ": at [8] cancelled without asking, nothing remembered";
    }
}

bool CNetworkPipePrivate::askUser(const CSslError &question)
{
    Q_Q(CNetworkPipe);
    // The window cannot go between finding it and the question being listed.
    QMutexLocker window(&CUserPrompts::windowLock());
    QObject *mainWindow = CUserPrompts::window();
    if (!mainWindow) {
        // Nobody can answer: waiting would never end.
        qWarning() << Z_FUNC << ": at [4] no main window to ask";
        return false;
    }
    if (!mQuestionConnected || mQuestionTarget != mainWindow) {
        qDebug() << Z_FUNC << ": at [3] mwp->thread()==" << mainWindow->thread()
                 << " q->thread()==" << q->thread();
        // Queued even in one thread: the question never runs inside the
        // socket's signal.
        if (!QObject::connect(q, SIGNAL(bang_ssl_error(CSslError)), mainWindow, SLOT(handle_ssl_error(CSslError)),
                              Qt::QueuedConnection)) {
            qWarning() << Z_FUNC << ": at [4] unable to connect";
            return false;
        }
        mQuestionConnected = true;
        mQuestionTarget = mainWindow;
    }
    mAsking = true;
    CUserPrompts::open(q, [q] {
        QMetaObject::invokeMethod(q, "_q_handle_user_reaction", Qt::QueuedConnection,
                                  Q_ARG(int, CNetworkPipe::NotAsked));
    });
    qDebug() << Z_FUNC << ": at [5] before Q_EMIT q->bang_ssl_error(error);";
    emit q->bang_ssl_error(question);
    qDebug() << Z_FUNC << ": at [6] question posted";
    return true;
}

void CNetworkPipePrivate::_q_handle_user_reaction(int reaction)
{
    Q_Q(CNetworkPipe);
    qDebug() << Z_FUNC << ": reaction =" << reaction;
    if (mAsking) {
        mAsking = false;
        CUserPrompts::close(q, false);
    }
    CNetworkReply *reply = mQuestionReply.data();
    mQuestionReply.clear();
    if (!reply || reply != mReply.data()) {
        qDebug() << Z_FUNC << ": at [1] no question open";
        return;
    }
    const QList<QSslError> errors = mQuestion.errors();
    const QSslCertificate certificate = mQuestion.configuration().peerCertificate();
    const bool proceed = reaction == CNetworkPipe::Proceed;
    if (reaction == CNetworkPipe::NotAsked) {
        qDebug() << Z_FUNC << ": at [8] cancelled without asking, nothing remembered";
    } else if (certificate.isNull()) {
        qDebug() << Z_FUNC << ": at [8.1] no server certificate, the answer holds for this request only";
    } else {
        CAcceptedCertificates::instance()->add(
            certificate, mQuestion.hostName(),
            proceed ? CAcceptedCertificates::Accepted : CAcceptedCertificates::Rejected, errors);
    }
    if (proceed)
        reply->ignoreSslErrors(errors);
    reply->resumeHandshake();
}

#include "moc_cnetworkpipe.cpp"
