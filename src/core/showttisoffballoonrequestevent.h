#ifndef SHOWTTISOFFBALLOONREQUESTEVENT_H
#define SHOWTTISOFFBALLOONREQUESTEVENT_H

#include "core/zirkoevent.h"

// Asks for the balloon that says tracking is off.
class ShowTTIsOffBalloonRequestEvent : public ZirkoEvent
{
public:
    ShowTTIsOffBalloonRequestEvent();
    ~ShowTTIsOffBalloonRequestEvent() override;

    ShowTTIsOffBalloonRequestEvent *clone() const override;
};

#endif // SHOWTTISOFFBALLOONREQUESTEVENT_H
