#ifndef CAPIDATALOADER_H
#define CAPIDATALOADER_H

#include <QList>
#include <QObject>
#include <QScopedPointer>

#include "network/cnetworkerror.h"
#include "network/czirkonetworkerror.h"
#include "teamroom/crosterteamroom.h"

class CApiDataLoaderPrivate;

// Loads what the web API knows about the user's teams, one request at a
// time: a session id, the list of team rooms, then each room's activity
// records in list order (teamRoomIsLoaded() for each), then finished().
// Transport errors, time-outs and server errors end the run with a signal;
// the owner decides about retries.
class CApiDataLoader : public QObject
{
    Q_OBJECT
public:
    explicit CApiDataLoader(QObject *parent = nullptr);
    ~CApiDataLoader() override;

signals:
    void networkError(const CNetworkError &error);
    void timeoutExpired();
    void progress(int percent, const QString &text);
    void teamRoomIsLoaded(const CRosterTeamRoom &room);
    void dataAboutCurrentUser(const QString &firstName, const QString &lastName);
    void zirkoError(const CZirkoNetworkError &error);
    void finished();

public slots:
    void loadApi(const QString &user, const QString &password);

private:
    QScopedPointer<CApiDataLoaderPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CApiDataLoader)
    Q_DISABLE_COPY(CApiDataLoader)
    Q_PRIVATE_SLOT(d_func(), void _q_handleTeamRooms(const QList<CRosterTeamRoom> &))
};

#endif // CAPIDATALOADER_H
