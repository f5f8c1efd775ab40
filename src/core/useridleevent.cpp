#include "useridleevent.h"

UserIdleEvent::UserIdleEvent(bool idle)
    : ZirkoEvent(ZirkoEvent::Idle)
    , m_idle(idle)
{
}

UserIdleEvent::~UserIdleEvent() = default;

UserIdleEvent *UserIdleEvent::clone() const
{
    return withAcceptedFlag(new UserIdleEvent(m_idle));
}
