#ifndef USERIDLEEVENT_H
#define USERIDLEEVENT_H

#include "core/zirkoevent.h"

// The user's idle time reached the idle threshold, or input resumed.
class UserIdleEvent : public ZirkoEvent
{
public:
    explicit UserIdleEvent(bool idle);
    ~UserIdleEvent() override;

    UserIdleEvent *clone() const override;

    bool isIdle() const { return m_idle; }

private:
    bool m_idle;
};

#endif // USERIDLEEVENT_H
