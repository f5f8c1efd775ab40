#include "openteamroomrequestevent.h"

OpenTeamRoomRequestEvent::OpenTeamRoomRequestEvent()
    : ZirkoEvent(ZirkoEvent::OpenTeamRoomWindowRequest)
{
}

OpenTeamRoomRequestEvent::~OpenTeamRoomRequestEvent() = default;

OpenTeamRoomRequestEvent *OpenTeamRoomRequestEvent::clone() const
{
    return withAcceptedFlag(new OpenTeamRoomRequestEvent());
}
