#ifndef TEAMLISTEVENT_H
#define TEAMLISTEVENT_H

#include <QList>

#include "core/zirkoevent.h"
#include "network/cteam.h"

// The user's teams, as learnt at sign-in.
class TeamListEvent : public ZirkoEvent
{
public:
    explicit TeamListEvent(const QList<CTeam> &teams);
    ~TeamListEvent() override;

    TeamListEvent *clone() const override;

    QList<CTeam> teams() const { return m_teams; }

private:
    QList<CTeam> m_teams;
};

#endif // TEAMLISTEVENT_H
