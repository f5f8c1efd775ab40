#ifndef CACHEFULLEVENT_H
#define CACHEFULLEVENT_H

#include "core/zirkoevent.h"

// The offline request cache refused a request because it is full.
class CacheFullEvent : public ZirkoEvent
{
public:
    CacheFullEvent();
    ~CacheFullEvent() override;

    CacheFullEvent *clone() const override;
};

#endif // CACHEFULLEVENT_H
