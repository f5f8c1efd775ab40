#include "serverresponseevent.h"

ServerResponseEvent::ServerResponseEvent(const CNetworkResponse &response)
    : ZirkoEvent(ZirkoEvent::ServerResponseEvent)
    , m_response(response)
{
}

ServerResponseEvent::~ServerResponseEvent() = default;

ServerResponseEvent *ServerResponseEvent::clone() const
{
    return withAcceptedFlag(new ServerResponseEvent(m_response));
}
