#include "cshorturl.h"

#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/exitrequestevent.h"
#include "core/shorturlevent.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworkresponse.h"
#include "network/cnetworksession.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QUrl>

CShortUrl::CShortUrl(QObject *parent)
    : CAbstractCoreObject(parent)
{
    ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ExitRequest);
}

QString CShortUrl::serviceHost()
{
    return QStringLiteral("zrk.example.com");
}

QString CShortUrl::shortUrlOf(const CNetworkResponse &response)
{
    return response.value(QStringLiteral("shorturl")).trimmed();
}

void CShortUrl::createShortUrl(const QString &longUrl)
{
    CNetworkRequest request(QUrl(CNetworkConfig::path(CNetworkConfig::ShortUrlPath)), CNetworkRequest::Post);
    request.setParameter(QStringLiteral("user"), CUserData::userId());
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_LOGIN"));
    request.setParameter(QStringLiteral("version"), QCoreApplication::applicationVersion());
    request.setParameter(QStringLiteral("password"), CUserData::password());
    request.setParameter(QStringLiteral("company"), CUserData::currentCompany().id());
    request.setParameter(QStringLiteral("uid"), CUserData::guid());
    request.setParameter(QStringLiteral("computer"), CZirko::computerName());
    request.setParameter(QStringLiteral("url"), longUrl);
    request.setName(QStringLiteral("ShortURL"));
    auto *session = new CNetworkSession(this);
    session->setRequest(request);
    connect(session, &CNetworkSession::finished, this, &CShortUrl::handleSessionFinished);
    // Host only: the path and query may carry what the user would not log.
    qDebug() << Z_FUNC << ": at [1] short link requested for host" << QUrl(longUrl).host();
    session->startTransmission();
}

void CShortUrl::handleSessionFinished()
{
    auto *session = qobject_cast<CNetworkSession *>(sender());
    if (!session) {
        qDebug() << Z_FUNC << ": can't get pointer to sender";
        return;
    }
    session->disconnect(this);
    session->abort();
    session->deleteLater();
    CNetworkResponse response = session->response();
    qDebug() << Z_FUNC << ": response: " << response.rawData().size() << "bytes, http" << response.httpStatusCode();
    if (session->isTimeoutExpired() || session->lastError().isError()) {
        qDebug() << Z_FUNC << ": at [1] no short link:" << session->lastError();
        return;
    }
    response.parseAccording2DetectedFormat();
    const QString link = shortUrlOf(response);
    if (link.isEmpty()) {
        qDebug() << Z_FUNC << ": short url is empty";
        return;
    }
    QGuiApplication::clipboard()->setText(link);
    ZirkoEventManager::instance()->sendEvent(new ShortUrlEvent(QUrl(link), QUrl(link)), nullptr);
}

void CShortUrl::readSettings()
{
}

void CShortUrl::reset()
{
    CAbstractCoreObject::reset();
}

void CShortUrl::customEvent(QEvent *event)
{
    if (int(event->type()) == ZirkoEvent::ExitRequest) {
        if (static_cast<ExitRequestEvent *>(event)->kind() == 1)
            reset();
        return;
    }
    CAbstractCoreObject::customEvent(event);
}
