#include "delayedssevent.h"

DelayedSSEvent::DelayedSSEvent(int delay, int kind, int extra)
    : ZirkoEvent(ZirkoEvent::DelayedSS)
    , m_delay(delay)
    , m_kind(kind)
    , m_extra(extra)
{
}

DelayedSSEvent::~DelayedSSEvent() = default;

DelayedSSEvent *DelayedSSEvent::clone() const
{
    return withAcceptedFlag(new DelayedSSEvent(m_delay, m_kind, m_extra));
}
