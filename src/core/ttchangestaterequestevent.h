#ifndef TTCHANGESTATEREQUESTEVENT_H
#define TTCHANGESTATEREQUESTEVENT_H

#include "core/zirkoevent.h"

// Asks the time tracker to change state: 0 sleep, 1 wake up, 2 switch
// tracking on or off.
class TTChangeStateRequestEvent : public ZirkoEvent
{
public:
    explicit TTChangeStateRequestEvent(int request);
    ~TTChangeStateRequestEvent() override;

    TTChangeStateRequestEvent *clone() const override;

    int request() const { return m_request; }

private:
    int m_request;
};

#endif // TTCHANGESTATEREQUESTEVENT_H
