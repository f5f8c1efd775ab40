#include "csessionidgetter.h"

#include "core/czirko.h"
#include "core/trace.h"
#include "core/userinformationevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworksession.h"

#include <QCoreApplication>
#include <QImage>
#include <limits>

CSessionIdGetter::CSessionIdGetter(QObject *parent)
    : QObject(parent)
    , mSession(new CNetworkSession(this))
{
    SessionId::registerMetaType();
    connect(mSession, &CNetworkSession::responseAvailable, this, &CSessionIdGetter::handleResponse);
    connect(mSession, &CNetworkSession::networkError, this, &CSessionIdGetter::networkError);
    connect(mSession, &CNetworkSession::timeoutExpired, this, &CSessionIdGetter::timeoutExpired);
    qDebug() << "CSessionIdGetter::CSessionIdGetter: this==" << this;
}

CSessionIdGetter::~CSessionIdGetter()
{
    mSession->abort();
    delete mSession;
    qDebug() << Z_FUNC << ": this==" << this;
}

void CSessionIdGetter::abort()
{
    mSession->abort();
}

void CSessionIdGetter::loadSessionId(const QString &userName, const QString &password)
{
    mCurrent = SessionId::load();
    const QString userId = CZirko::userId();
    const bool valid = mCurrent.isValid();
    // The id itself only ever appears masked.
    qDebug() << Z_FUNC << ": current " << mCurrent << " isValid " << valid << " uid " << userId.size()
             << "characters";
    if (valid) {
        qDebug() << Z_FUNC << ": use current";
        emit sessionIdIsAvailable(mCurrent, userId);
        return;
    }

    qDebug() << Z_FUNC << ": load";
    CNetworkRequest request(QUrl(CNetworkConfig::path(CNetworkConfig::SessionIdPath)), CNetworkRequest::Post);
    request.setParameter(QStringLiteral("username"), userName);
    request.setParameter(QStringLiteral("password"), password);
    request.setParameter(QStringLiteral("version"), QCoreApplication::applicationVersion());
    request.setRequestId(QStringLiteral("SessionId"));
    mSession->setRequest(request);
    mSession->startTransmission();
}

void CSessionIdGetter::handleResponse(const CNetworkResponse &response)
{
    qDebug() << Z_FUNC << ": at [0]";
    if (!response.isOk()) {
        // The body may hold the id: only the status is traced.
        qDebug() << Z_FUNC << ": Response failed " << response.httpStatusCode();
        emit sessionIdMissing();
        return;
    }
    CNetworkResponse answer(response);
    answer.parseAccording2DetectedFormat();

    const CZirkoNetworkError serverError = answer.serverError();
    if (serverError.isError()) {
        emit zirkoError(serverError);
        qWarning() << Z_FUNC << ": Zirko error: " << serverError.code();
        emit sessionIdMissing();
        return;
    }

    const QString first = answer.value(QStringLiteral("first_name"));
    const QString last = answer.value(QStringLiteral("last_name"));
    if (!first.isEmpty() && !last.isEmpty()) {
        emit userInformation(first, last);
        ZirkoEventManager::instance()->sendEvent(new UserInformationEvent(first, last, QString(), QImage(), QImage()));
    } else {
        qDebug() << Z_FUNC << ": at [1] firstName=" << first.size() << "characters lastName=" << last.size()
                 << "characters";
    }

    const QString id = answer.value(QStringLiteral("session_id"));
    const QString uid = answer.value(QStringLiteral("uid"));
    if (id.isEmpty()) {
        qDebug() << Z_FUNC << ": session id is empty";
        emit sessionIdMissing();
        return;
    }
    // Anything but an unsigned number of seconds makes a session that has
    // already ended, so the next call asks again.
    bool ok = false;
    qulonglong seconds = answer.value(QStringLiteral("valid_till")).toULongLong(&ok);
    if (!ok || seconds > qulonglong(std::numeric_limits<qint64>::max() / 1000))
        seconds = 0;
    const QDateTime validTill = QDateTime::fromSecsSinceEpoch(qint64(seconds));

    mCurrent = SessionId(id, validTill, uid);
    qDebug() << Z_FUNC << ": session Id " << mCurrent;
    mCurrent.save();
    emit sessionIdIsAvailable(mCurrent, uid);
}
