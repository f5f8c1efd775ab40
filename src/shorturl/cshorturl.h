#ifndef CSHORTURL_H
#define CSHORTURL_H

#include "account/cabstractcoreobject.h"
#include "network/cnetworkerror.h"

class CNetworkResponse;

// Asks the marketplace for a short link to a long URL (a "C_LOGIN" request
// with the URL to the snapshot receiver) and puts the link on the clipboard
// and in a balloon. Each request has its own session, a child deleted after
// its answer; requests may overlap. An answer without a link leaves the
// clipboard as it was.
class CShortUrl : public CAbstractCoreObject
{
    Q_OBJECT
public:
    explicit CShortUrl(QObject *parent = nullptr);

    // The host of the marketplace's short links ("//" + host starts every
    // such link printed without its scheme).
    static QString serviceHost();

    // The link of an answer; empty when the answer holds none.
    static QString shortUrlOf(const CNetworkResponse &response);

signals:
    // Declared for callers that want to tell the user; never emitted.
    void error(const CNetworkError &error);

public slots:
    void createShortUrl(const QString &longUrl);
    void handleSessionFinished();
    void readSettings() override;
    void reset() override;

protected:
    void customEvent(QEvent *event) override;
};

#endif // CSHORTURL_H
