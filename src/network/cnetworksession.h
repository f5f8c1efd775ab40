#ifndef CNETWORKSESSION_H
#define CNETWORKSESSION_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "network/cnetworkerror.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworkresponse.h"

class CNetworkPipe;

// One request to the web API and its answer, for one caller. Each
// startTransmission() runs a new CNetworkPipe (a child of the session) and
// passes on what it reports: responseAvailable(), networkError() or
// timeoutExpired(), each followed by finished() (except an error after part of
// the answer). With caching on, a request that cannot be delivered (time-out,
// error before any answer, or the caller saying the network is not
// accessible) goes to the offline request cache: cached(level) or cacheFull().
// lastRequestStatus() reports "Unknown", "Sending", "Ok", "Failed", "Cached".
//
// Once a request has gone to the cache the session lets go of its pipe
// (closing its connection after a time-out), so a late answer never follows a
// cached copy. An error that ended a transmission is not followed by its
// pipe's time-out, and a pipe replaced by a newer one is let go.
// Use from the creating thread only; never delete it inside its own signals.
class CNetworkSession : public QObject
{
    Q_OBJECT

public:
    enum NetworkAccessibility {
        UnknownAccessibility = -1,
        NotAccessible = 0,
        Accessible = 1
    };
    Q_ENUM(NetworkAccessibility)

    explicit CNetworkSession(QObject *parent = nullptr);
    ~CNetworkSession() override;

    void setRequest(const CNetworkRequest &request);
    CNetworkRequest request() const;
    void setUsingCache(bool usingCache);
    bool usingCache() const { return mUsingCache; }
    void setNetworkAccessibility(int accessibility);
    int networkAccessibility() const { return mNetworkAccessibility; }
    void setUploadSpeedLimit(int kbps);
    int uploadSpeedLimit() const { return mUploadSpeedLimit; }

    void get(const QUrl &url);
    // Aborts and drops a pipe still in flight, clears the request, switches
    // caching off and forgets the upload limit and the accessibility.
    void reset();

    bool isRunning() const;
    // Whether the server has answered the running request with a status
    // line: an error reported now is that answer's HTTP status, and the
    // answer itself follows as responseAvailable().
    bool hasAnswer() const;
    CNetworkResponse response() const;
    CNetworkError lastError() const;
    bool isCached() const { return mCached; }
    bool isTimeoutExpired() const { return mTimeoutExpired; }

signals:
    void finished();
    void uploadProgress(int percent);
    void responseAvailable(const CNetworkResponse &response);
    void networkError(const CNetworkError &error);
    void timeoutExpired();
    void cached(int level);
    void accepted();
    void rejected();
    void cacheFull();
    void serverMaintenance(bool maintenance);
    void lastRequestStatus(const QString &status);

public slots:
    void startTransmission();
    void accept();
    void reject();
    void abort();
    void cache();
    void handleResponse(const CNetworkResponse &response);
    void handleNetworkError(const CNetworkError &error);
    void handleTimeoutExpired();

private:
    void cacheRequest();
    // After the request went to the cache: nothing more from this pipe;
    // closeConnection also drops the pipe and its connection.
    void releasePipe(bool closeConnection);
    // A replaced pipe still in flight: delivered, or cached when it fails.
    static void letRunOn(CNetworkPipe *pipe, bool caching);
    static void postAutomationEvent(const QStringList &report);

    QPointer<CNetworkPipe> mspPipe;
    int mNetworkAccessibility = UnknownAccessibility;
    CNetworkRequest mRequest;
    int mUploadSpeedLimit = 0;
    bool mUsingCache = false;
    bool mCached = false;
    bool mTimeoutExpired = false;
    // The current pipe has delivered its answer.
    bool mAnswered = false;
};

#endif // CNETWORKSESSION_H
