#include "timetrackingevent.h"

TimeTrackingEvent::TimeTrackingEvent(int state)
    : ZirkoEvent(ZirkoEvent::TimeTracking)
    , m_state(state)
{
}

TimeTrackingEvent::~TimeTrackingEvent() = default;

TimeTrackingEvent *TimeTrackingEvent::clone() const
{
    return withAcceptedFlag(new TimeTrackingEvent(m_state));
}
