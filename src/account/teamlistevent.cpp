#include "teamlistevent.h"

TeamListEvent::TeamListEvent(const QList<CTeam> &teams)
    : ZirkoEvent(ZirkoEvent::TeamList)
    , m_teams(teams)
{
}

TeamListEvent::~TeamListEvent() = default;

TeamListEvent *TeamListEvent::clone() const
{
    return withAcceptedFlag(new TeamListEvent(m_teams));
}
