#include "crosterteamroomsgetter.h"

#include <QDomDocument>
#include <QUrlQuery>

#include "core/trace.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworksession.h"
#include "network/cxmlflattener.h"

CRosterTeamRoomsGetter::CRosterTeamRoomsGetter(QObject *parent)
    : CApiGetter(parent)
{
}

CRosterTeamRoomsGetter::~CRosterTeamRoomsGetter() = default;

QUrl CRosterTeamRoomsGetter::listUrl(const QString &sessionId)
{
    QUrl url(CNetworkConfig::path(CNetworkConfig::TeamRoomsPath) + QStringLiteral("/teamrooms.xml"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("session_id"), QString::fromLatin1(QUrl::toPercentEncoding(sessionId)));
    url.setQuery(query);
    return url;
}

void CRosterTeamRoomsGetter::loadReamRooms(const SessionId &sessionId, const QString &text)
{
    Q_UNUSED(text);
    mSessionId = sessionId;
    session()->get(listUrl(sessionId.id()));
}

void CRosterTeamRoomsGetter::handleResponse(const CNetworkResponse &response)
{
    CNetworkResponse answer(response);
    answer.parseAccording2DetectedFormat();
    if (!answer.isOk()) {
        // Silence here would leave the roster without its records for good;
        // as a network error the model retries.
        qWarning() << Z_FUNC << ": at [1] team rooms answer with HTTP status" << answer.httpStatusCode();
        emit networkError(CNetworkError(CNetworkError::UnknownContentError,
                                        QStringLiteral("team rooms: HTTP status %1").arg(answer.httpStatusCode())));
        return;
    }
    const CZirkoNetworkError serverError = answer.serverError();
    if (serverError.isError()) {
        emit zirkoError(serverError);
        qWarning() << "CRosterTeamRoomsGetter: Zirko error: " << serverError.message();
        return;
    }
    emit userDataReceived(answer.value(QStringLiteral("first_name")), answer.value(QStringLiteral("last_name")));
    mTeamRooms = parseTeamRooms(answer.text());
    emit teamToomsIsAvailable(mTeamRooms);
}

QList<CRosterTeamRoom> CRosterTeamRoomsGetter::parseTeamRooms(const QString &xml)
{
    QList<CRosterTeamRoom> list;
    QDomDocument document;
    if (!CXmlFlattener::depthWithinBound(xml) || !document.setContent(xml, false)) {
        qDebug() << Z_FUNC << ": at [1] the answer is no XML, no team rooms";
        return list;
    }
    const QDomElement rooms = document.documentElement().firstChildElement(QStringLiteral("teamrooms"));
    for (QDomElement room = rooms.firstChildElement(QStringLiteral("teamroom")); !room.isNull();
         room = room.nextSiblingElement())
        list << CRosterTeamRoom::fromDomNode(room);
    return list;
}
