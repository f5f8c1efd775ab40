#include "ttchangestaterequestevent.h"

TTChangeStateRequestEvent::TTChangeStateRequestEvent(int request)
    : ZirkoEvent(ZirkoEvent::ChangeTTStateRequest)
    , m_request(request)
{
}

TTChangeStateRequestEvent::~TTChangeStateRequestEvent() = default;

TTChangeStateRequestEvent *TTChangeStateRequestEvent::clone() const
{
    return withAcceptedFlag(new TTChangeStateRequestEvent(m_request));
}
