#include "chatstatusevent.h"

ChatStatusEvent::ChatStatusEvent(int status, ZirkoType type)
    : ZirkoEvent(type)
    , m_status(status)
{
}

ChatStatusEvent::~ChatStatusEvent() = default;

ChatStatusEvent *ChatStatusEvent::clone() const
{
    return withAcceptedFlag(new ChatStatusEvent(m_status, ZirkoType(type())));
}
