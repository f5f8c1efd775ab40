#include "showttisoffballoonrequestevent.h"

ShowTTIsOffBalloonRequestEvent::ShowTTIsOffBalloonRequestEvent()
    : ZirkoEvent(ZirkoEvent::ShowTTIsOffBalloonRequest)
{
}

ShowTTIsOffBalloonRequestEvent::~ShowTTIsOffBalloonRequestEvent() = default;

ShowTTIsOffBalloonRequestEvent *ShowTTIsOffBalloonRequestEvent::clone() const
{
    return withAcceptedFlag(new ShowTTIsOffBalloonRequestEvent());
}
