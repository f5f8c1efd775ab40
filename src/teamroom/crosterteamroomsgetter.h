#ifndef CROSTERTEAMROOMSGETTER_H
#define CROSTERTEAMROOMSGETTER_H

#include <QList>
#include <QObject>

#include "network/sessionid.h"
#include "teamroom/capigetter.h"
#include "teamroom/crosterteamroom.h"

// Fetches the list of the user's team rooms ("teamrooms.xml") with a web-API
// session id. An answer other than HTTP 200 ends the run as a network error.
class CRosterTeamRoomsGetter : public CApiGetter
{
    Q_OBJECT
public:
    explicit CRosterTeamRoomsGetter(QObject *parent = nullptr);
    ~CRosterTeamRoomsGetter() override;

    // The list's URL for a session id.
    static QUrl listUrl(const QString &sessionId);
    // The rooms of a list answer: every element from the first "teamroom"
    // below "teamrooms" on, in document order; none for an answer that is no
    // XML (or nested beyond the flattener's bound).
    static QList<CRosterTeamRoom> parseTeamRooms(const QString &xml);

signals:
    void teamToomsIsAvailable(const QList<CRosterTeamRoom> &rooms);
    void userDataReceived(const QString &firstName, const QString &lastName);

public slots:
    void loadReamRooms(const SessionId &sessionId, const QString &text);
    void handleResponse(const CNetworkResponse &response) override;

private:
    QList<CRosterTeamRoom> mTeamRooms;
    SessionId mSessionId;
};

#endif // CROSTERTEAMROOMSGETTER_H
