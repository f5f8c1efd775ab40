#ifndef DELAYEDSSEVENT_H
#define DELAYEDSSEVENT_H

#include "core/zirkoevent.h"

// A screensnap capture after a delay in seconds; kind 0 whole screen, 1
// the screen under the mouse pointer, 2 the active window. The third value is
// carried along unread.
class DelayedSSEvent : public ZirkoEvent
{
public:
    explicit DelayedSSEvent(int delay, int kind = 0, int extra = -1);
    ~DelayedSSEvent() override;

    DelayedSSEvent *clone() const override;

    int delay() const { return m_delay; }
    int kind() const { return m_kind; }
    int extra() const { return m_extra; }

private:
    int m_delay;
    int m_kind;
    int m_extra;
};

#endif // DELAYEDSSEVENT_H
