#ifndef SERVERRESPONSEEVENT_H
#define SERVERRESPONSEEVENT_H

#include "core/zirkoevent.h"
#include "network/cnetworkresponse.h"

// A web-API answer, for the components that react to the server's word.
class ServerResponseEvent : public ZirkoEvent
{
public:
    explicit ServerResponseEvent(const CNetworkResponse &response);
    ~ServerResponseEvent() override;

    ServerResponseEvent *clone() const override;

    CNetworkResponse response() const { return m_response; }

private:
    CNetworkResponse m_response;
};

#endif // SERVERRESPONSEEVENT_H
