#include "chatstatusevent.h"

ChatStatusEvent::ChatStatusEvent(int status)
    : ZirkoEvent(ZirkoEvent::ChatStatus)
    , m_status(status)
{
}

ChatStatusEvent::~ChatStatusEvent() = default;

ChatStatusEvent *ChatStatusEvent::clone() const
{
    return withAcceptedFlag(new ChatStatusEvent(m_status));
}
