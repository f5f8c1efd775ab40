#include "exitrequestevent.h"

ExitRequestEvent::ExitRequestEvent(int kind)
    : ZirkoEvent(ZirkoEvent::ExitRequest)
    , m_kind(kind)
{
}

ExitRequestEvent::~ExitRequestEvent() = default;

ExitRequestEvent *ExitRequestEvent::clone() const
{
    return withAcceptedFlag(new ExitRequestEvent(m_kind));
}
