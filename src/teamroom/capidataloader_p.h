#ifndef CAPIDATALOADER_P_H
#define CAPIDATALOADER_P_H

#include "teamroom/capidataloader.h"

class CSessionIdGetter;
class CRosterTeamRoomsGetter;
class CRosterApiGetter;

class CApiDataLoaderPrivate
{
    Q_DECLARE_PUBLIC(CApiDataLoader)
public:
    explicit CApiDataLoaderPrivate(CApiDataLoader *q);

    void _q_handleTeamRooms(const QList<CRosterTeamRoom> &rooms);

    CApiDataLoader *q_ptr;
    CSessionIdGetter *mSessionIdGetter;
    CRosterTeamRoomsGetter *mTeamRoomsGetter;
    CRosterApiGetter *mApiGetter;
};

#endif // CAPIDATALOADER_P_H
