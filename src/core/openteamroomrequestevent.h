#ifndef OPENTEAMROOMREQUESTEVENT_H
#define OPENTEAMROOMREQUESTEVENT_H

#include "core/zirkoevent.h"

// Asks the team room to show its window.
class OpenTeamRoomRequestEvent : public ZirkoEvent
{
public:
    OpenTeamRoomRequestEvent();
    ~OpenTeamRoomRequestEvent() override;

    OpenTeamRoomRequestEvent *clone() const override;
};

#endif // OPENTEAMROOMREQUESTEVENT_H
