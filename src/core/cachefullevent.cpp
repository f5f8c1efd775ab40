#include "cachefullevent.h"

CacheFullEvent::CacheFullEvent()
    : ZirkoEvent(ZirkoEvent::CacheFull)
{
}

CacheFullEvent::~CacheFullEvent() = default;

CacheFullEvent *CacheFullEvent::clone() const
{
    return withAcceptedFlag(new CacheFullEvent());
}
