#ifndef CURRENTACTIVITYISWRONGEVENT_H
#define CURRENTACTIVITYISWRONGEVENT_H

#include "core/zirkoevent.h"

// The current task is not among the contract's tasks.
class CurrentActivityIsWrongEvent : public ZirkoEvent
{
public:
    CurrentActivityIsWrongEvent();
    ~CurrentActivityIsWrongEvent() override;

    CurrentActivityIsWrongEvent *clone() const override;
};

#endif // CURRENTACTIVITYISWRONGEVENT_H
