#include "crosterapigetter.h"

#include <QUrlQuery>

#include "core/trace.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworksession.h"

CRosterApiGetter::CRosterApiGetter(QObject *parent)
    : CApiGetter(parent)
{
}

CRosterApiGetter::~CRosterApiGetter() = default;

QUrl CRosterApiGetter::roomUrl(const QString &roomId, const QString &sessionId)
{
    // The id is the server's text: encoded whole, it stays one segment.
    QUrl url = QUrl::fromEncoded(CNetworkConfig::path(CNetworkConfig::TeamRoomsPath).toUtf8() + "/teamrooms/"
                                 + QUrl::toPercentEncoding(roomId) + ".xml");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("session_id"), QString::fromLatin1(QUrl::toPercentEncoding(sessionId)));
    query.addQueryItem(QStringLiteral("online"), QStringLiteral("all"));
    url.setQuery(query);
    return url;
}

void CRosterApiGetter::loadRoster(const SessionId &sessionId, const QList<CRosterTeamRoom> &rooms)
{
    mQueue = rooms;
    mSessionId = sessionId;
    loadNextTeamRoom();
}

void CRosterApiGetter::loadNextTeamRoom()
{
    if (mQueue.isEmpty()) {
        emit finished();
        return;
    }
    mCurrent = mQueue.takeFirst();
    session()->get(roomUrl(mCurrent.id(), mSessionId.id()));
}

void CRosterApiGetter::handleResponse(const CNetworkResponse &response)
{
    if (!response.isOk()) {
        qWarning() << Z_FUNC << ": at [1] team room" << mCurrent.id() << "answered with HTTP status"
                   << response.httpStatusCode() << ", going on with the next";
        mQueue.removeOne(mCurrent);
        loadNextTeamRoom();
        return;
    }
    CNetworkResponse answer(response);
    answer.parseAccording2DetectedFormat();
    const CZirkoNetworkError serverError = answer.serverError();
    if (serverError.isError()) {
        emit zirkoError(serverError);
        qDebug() << "CRosterApiGetter: Zirko error: " << serverError.message();
        return;
    }
    // A room listed twice is fetched once.
    mQueue.removeOne(mCurrent);
    mCurrent.parseSnapshots(answer.text());
    emit teamRoomIsAvailable(mCurrent);
    loadNextTeamRoom();
}
