#ifndef TIMETRACKINGEVENT_H
#define TIMETRACKINGEVENT_H

#include "core/zirkoevent.h"

// Tracking became active (state 1) or stopped (state 0).
class TimeTrackingEvent : public ZirkoEvent
{
public:
    explicit TimeTrackingEvent(int state);
    ~TimeTrackingEvent() override;

    TimeTrackingEvent *clone() const override;

    int state() const { return m_state; }

private:
    int m_state;
};

#endif // TIMETRACKINGEVENT_H
