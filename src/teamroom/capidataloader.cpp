#include "capidataloader.h"
#include "capidataloader_p.h"

#include "network/csessionidgetter.h"
#include "teamroom/crosterapigetter.h"
#include "teamroom/crosterteamroomsgetter.h"

namespace {
// The failures of every step reach the loader's owner alike.
template <typename Getter>
void passFailuresOn(Getter *getter, CApiDataLoader *loader)
{
    QObject::connect(getter, &Getter::networkError, loader, &CApiDataLoader::networkError);
    QObject::connect(getter, &Getter::timeoutExpired, loader, &CApiDataLoader::timeoutExpired);
    QObject::connect(getter, &Getter::progress, loader, &CApiDataLoader::progress);
    QObject::connect(getter, &Getter::zirkoError, loader, &CApiDataLoader::zirkoError);
}
} // namespace

CApiDataLoaderPrivate::CApiDataLoaderPrivate(CApiDataLoader *q)
    : q_ptr(q)
    , mSessionIdGetter(new CSessionIdGetter(q))
    , mTeamRoomsGetter(new CRosterTeamRoomsGetter(q))
    , mApiGetter(new CRosterApiGetter(q))
{
    passFailuresOn(mSessionIdGetter, q);
    passFailuresOn(mTeamRoomsGetter, q);
    passFailuresOn(mApiGetter, q);
    QObject::connect(mSessionIdGetter, &CSessionIdGetter::sessionIdIsAvailable, mTeamRoomsGetter,
                     &CRosterTeamRoomsGetter::loadReamRooms);
    QObject::connect(mSessionIdGetter, &CSessionIdGetter::userInformation, q, &CApiDataLoader::dataAboutCurrentUser);
    QObject::connect(mTeamRoomsGetter, &CRosterTeamRoomsGetter::userDataReceived, q,
                     &CApiDataLoader::dataAboutCurrentUser);
    QObject::connect(mTeamRoomsGetter, SIGNAL(teamToomsIsAvailable(QList<CRosterTeamRoom>)), q,
                     SLOT(_q_handleTeamRooms(QList<CRosterTeamRoom>)));
    QObject::connect(mApiGetter, &CRosterApiGetter::teamRoomIsAvailable, q, &CApiDataLoader::teamRoomIsLoaded);
    QObject::connect(mApiGetter, &CRosterApiGetter::finished, q, &CApiDataLoader::finished);
}

void CApiDataLoaderPrivate::_q_handleTeamRooms(const QList<CRosterTeamRoom> &rooms)
{
    mApiGetter->loadRoster(mSessionIdGetter->sessionId(), rooms);
}

CApiDataLoader::CApiDataLoader(QObject *parent)
    : QObject(parent)
    , d_ptr(new CApiDataLoaderPrivate(this))
{
}

CApiDataLoader::~CApiDataLoader() = default;

void CApiDataLoader::loadApi(const QString &user, const QString &password)
{
    Q_D(CApiDataLoader);
    d->mSessionIdGetter->loadSessionId(user, password);
}

#include "moc_capidataloader.cpp"
