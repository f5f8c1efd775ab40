#include "cnetworksession.h"

#include <QtMath>

#include "core/ateventevent.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "network/cdiskcache.h"
#include "network/cnetworkpipe.h"

CNetworkSession::CNetworkSession(QObject *parent)
    : QObject(parent)
{
}

CNetworkSession::~CNetworkSession()
{
    // Pipes die with the session; nothing of theirs may reach it meanwhile.
    const QList<CNetworkPipe *> pipes = findChildren<CNetworkPipe *>(QString(), Qt::FindDirectChildrenOnly);
    for (CNetworkPipe *pipe : pipes)
        pipe->disconnect(this);
}

void CNetworkSession::setRequest(const CNetworkRequest &request)
{
    mRequest = request;
    emit lastRequestStatus(tr("Unknown"));
}

CNetworkRequest CNetworkSession::request() const
{
    return mRequest;
}

void CNetworkSession::setUsingCache(bool usingCache)
{
    mUsingCache = usingCache;
}

void CNetworkSession::setNetworkAccessibility(int accessibility)
{
    mNetworkAccessibility = accessibility;
}

void CNetworkSession::setUploadSpeedLimit(int kbps)
{
    mUploadSpeedLimit = kbps;
}

void CNetworkSession::get(const QUrl &url)
{
    setRequest(CNetworkRequest(url, CNetworkRequest::Get));
    startTransmission();
}

void CNetworkSession::reset()
{
    qDebug() << Z_FUNC << ": at [1]" << "running =" << isRunning();
    if (isRunning()) {
        CNetworkPipe *pipe = mspPipe.data();
        pipe->disconnect(this);
        pipe->abort();
        pipe->deleteLater();
        mspPipe.clear();
    }
    mRequest.clear();
    mUploadSpeedLimit = 0;
    mUsingCache = false;
    mCached = false;
    mTimeoutExpired = false;
    mNetworkAccessibility = UnknownAccessibility;
}

bool CNetworkSession::isRunning() const
{
    return mspPipe && mspPipe->isRunning();
}

bool CNetworkSession::hasAnswer() const
{
    return mspPipe && mspPipe->hasAnswer();
}

CNetworkResponse CNetworkSession::response() const
{
    return mspPipe ? mspPipe->response() : CNetworkResponse();
}

CNetworkError CNetworkSession::lastError() const
{
    return mspPipe ? mspPipe->lastError() : CNetworkError(CNetworkError::NoError, tr("No error"));
}

void CNetworkSession::startTransmission()
{
    mCached = false;
    if (mRequest.method() != CNetworkRequest::Get && mRequest.isEmpty()) {
        qWarning() << Z_FUNC << ": at [1] request is empty, nothing is sent";
        return;
    }
    if (mUsingCache && mNetworkAccessibility == NotAccessible) {
        qDebug() << Z_FUNC << ": at [2] network is not accessible, request goes to the cache";
        cacheRequest();
        return;
    }

    // Whatever an earlier pipe still reports would pass for this request's,
    // so it reports no more here; one still in flight runs to its end on its
    // own, and goes to the cache if it fails and caching was on.
    if (CNetworkPipe *previous = mspPipe.data()) {
        previous->disconnect(this);
        if (previous->isRunning() && !mAnswered)
            letRunOn(previous, mUsingCache && !mCached);
        else
            previous->deleteLater();
    }
    mAnswered = false;
    CNetworkPipe *pipe = new CNetworkPipe(this);
    mspPipe = pipe;
    connect(pipe, &CNetworkPipe::serverMaintenance, this, &CNetworkSession::serverMaintenance);
    pipe->setRequest(mRequest);
    pipe->setUploadSpeedLimit(mUploadSpeedLimit);
    connect(pipe, &CNetworkPipe::uploadProgress, this, &CNetworkSession::uploadProgress);
    connect(pipe, &CNetworkPipe::responseReceived, this, &CNetworkSession::handleResponse);
    connect(pipe, &CNetworkPipe::timeoutExpired, this, &CNetworkSession::handleTimeoutExpired);
    connect(pipe, &CNetworkPipe::networkError, this, &CNetworkSession::handleNetworkError);
    qDebug() << Z_FUNC << ": at [3]" << "id =" << mRequest.requestId() << "caching =" << mUsingCache
             << "limit =" << mUploadSpeedLimit;
    pipe->sendRequest();

    emit lastRequestStatus(tr("Sending"));

    postAutomationEvent({QStringLiteral("event"), QStringLiteral("snapshot_sent"),
                         mRequest.parameter(QStringLiteral("status")).toString(),
                         mRequest.parameter(QStringLiteral("trigger")).toString(),
                         mRequest.parameter(QStringLiteral("memo")).toString(),
                         mRequest.parameter(QStringLiteral("task_description")).toString()});
}

void CNetworkSession::accept()
{
    startTransmission();
    emit accepted();
}

void CNetworkSession::reject()
{
    emit rejected();
}

void CNetworkSession::abort()
{
    if (mspPipe)
        mspPipe->abort();
}

void CNetworkSession::cache()
{
    cacheRequest();
}

void CNetworkSession::handleResponse(const CNetworkResponse &response)
{
    const bool ok = response.isOk() && !response.serverError().isError();
    qDebug() << Z_FUNC << ": at [1]" << "http =" << response.httpStatusCode() << "ok =" << ok;
    mAnswered = true;
    emit lastRequestStatus(ok ? tr("Ok") : tr("Failed"));
    emit responseAvailable(response);
    emit finished();
}

void CNetworkSession::handleNetworkError(const CNetworkError &error)
{
    qDebug() << Z_FUNC << ": at [1]" << error;
    bool finish = false;
    // An answer may have an empty body (an error status line has none), and
    // the server closing the connection after it is reported as an error: that
    // is not an undelivered request.
    if (!mspPipe || (!mAnswered && !mspPipe->hasAnswer() && mspPipe->response().rawData().isEmpty())) {
        cacheRequest();
        finish = true;
        if (mCached) {
            // An error status line is followed by its answer: the cached copy
            // is the outcome, so that answer must not come through as well.
            releasePipe(false);
        }
    }
    // The transmission has failed; its time-out would report it twice (or
    // cache a request the server has answered).
    if (mspPipe && !mspPipe->isRunning())
        disconnect(mspPipe.data(), &CNetworkPipe::timeoutExpired, this, &CNetworkSession::handleTimeoutExpired);
    emit networkError(error);
    if (finish)
        emit finished();
    if (!mUsingCache)
        emit lastRequestStatus(tr("Failed"));
}

void CNetworkSession::handleTimeoutExpired()
{
    qDebug() << Z_FUNC << ": at [1]" << "id =" << mRequest.requestId();
    cacheRequest();
    // The cached copy will be sent again later; an answer on this connection
    // would make it two, so the connection goes.
    if (mCached)
        releasePipe(true);
    mTimeoutExpired = true;
    emit timeoutExpired();
    emit finished();
    if (!mUsingCache)
        emit lastRequestStatus(tr("Failed"));
}

void CNetworkSession::cacheRequest()
{
    if (!mUsingCache)
        return;
    if (mCached) {
        // One request, one cached copy.
        qDebug() << Z_FUNC << ": at [0] already cached";
        return;
    }
    if (CDiskCache::isFull()) {
        qDebug() << Z_FUNC << ": at [1] cache is full" << "size =" << CDiskCache::size()
                 << "capacity =" << CDiskCache::capacity();
        emit cacheFull();
        postAutomationEvent({QStringLiteral("event"), QStringLiteral("cache_full")});
        return;
    }

    if (!CDiskCache().insert(mRequest)) {
        // Nothing on disk: the request is not reported as kept.
        qWarning() << Z_FUNC << ": at [1.1] the request could not be written to the cache";
        emit lastRequestStatus(tr("Failed"));
        return;
    }
    mCached = true;

    const qint64 capacity = CDiskCache::capacity();
    const double percent = capacity > 0 ? CZirko::percent(double(CDiskCache::size()), double(capacity)) : 100.0;
    const int level = int(qBound(0.0, percent, 100.0));
    qDebug() << Z_FUNC << ": at [2]" << "level =" << level;
    emit cached(level);
    emit lastRequestStatus(tr("Cached"));
    postAutomationEvent({QStringLiteral("event"), QStringLiteral("snapshot_cached")});
}

void CNetworkSession::releasePipe(bool closeConnection)
{
    CNetworkPipe *pipe = mspPipe.data();
    if (!pipe)
        return;
    pipe->disconnect(this);
    qDebug() << Z_FUNC << ": at [1] a late answer is ignored" << "closing =" << closeConnection;
    if (!closeConnection)
        return;
    // The pipe is inside one of its own signals: it goes, and its HTTP
    // client's connection with it, once control is back in the event loop.
    pipe->deleteLater();
    mspPipe.clear();
}

void CNetworkSession::letRunOn(CNetworkPipe *pipe, bool caching)
{
    qWarning() << Z_FUNC << ": at [1] a request still in flight runs on alone" << "caching =" << caching;
    const CNetworkRequest request = pipe->request();
    auto undelivered = [pipe, caching, request] {
        if (pipe->hasAnswer())
            return;
        qWarning() << "CNetworkSession::letRunOn: at [2] the earlier request failed" << "caching =" << caching;
        if (caching && !CDiskCache::isFull() && CDiskCache().insert(request))
            postAutomationEvent({QStringLiteral("event"), QStringLiteral("snapshot_cached")});
        pipe->disconnect();
        pipe->deleteLater();
    };
    connect(pipe, &CNetworkPipe::networkError, pipe, undelivered);
    connect(pipe, &CNetworkPipe::timeoutExpired, pipe, undelivered);
    connect(pipe, &CNetworkPipe::responseReceived, pipe, [pipe] {
        qDebug() << "CNetworkSession::letRunOn: at [3] the earlier request got its answer";
        pipe->disconnect();
        pipe->deleteLater();
    });
}

void CNetworkSession::postAutomationEvent(const QStringList &report)
{
    ZirkoEventManager::instance()->sendEvent(new ATeventEvent(report));
}
