#ifndef CROSTERAPIGETTER_H
#define CROSTERAPIGETTER_H

#include <QList>
#include <QObject>

#include "network/sessionid.h"
#include "teamroom/capigetter.h"
#include "teamroom/crosterteamroom.h"

// Fetches the activity records of team rooms, one room at a time in list
// order, each request after the previous answer; then finished(). A room
// whose answer is not HTTP 200 is skipped with a log line.
class CRosterApiGetter : public CApiGetter
{
    Q_OBJECT
public:
    explicit CRosterApiGetter(QObject *parent = nullptr);
    ~CRosterApiGetter() override;

    // A room's URL: the id as one encoded path segment.
    static QUrl roomUrl(const QString &roomId, const QString &sessionId);

signals:
    void teamRoomIsAvailable(const CRosterTeamRoom &room);
    void finished();

public slots:
    void loadRoster(const SessionId &sessionId, const QList<CRosterTeamRoom> &rooms);
    void handleResponse(const CNetworkResponse &response) override;

private:
    void loadNextTeamRoom();

    QList<CRosterTeamRoom> mQueue;
    CRosterTeamRoom mCurrent;
    SessionId mSessionId;
};

#endif // CROSTERAPIGETTER_H
