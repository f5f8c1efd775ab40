#include "currentactivityiswrongevent.h"

CurrentActivityIsWrongEvent::CurrentActivityIsWrongEvent()
    : ZirkoEvent(ZirkoEvent::CurrentActivityIsWrong)
{
}

CurrentActivityIsWrongEvent::~CurrentActivityIsWrongEvent() = default;

CurrentActivityIsWrongEvent *CurrentActivityIsWrongEvent::clone() const
{
    return withAcceptedFlag(new CurrentActivityIsWrongEvent());
}
