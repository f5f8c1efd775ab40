#include "ateventevent.h"

ATeventEvent::ATeventEvent(const QStringList &report)
    : ZirkoEvent(ZirkoEvent::ATevent)
    , m_report(report)
{
}

ATeventEvent::~ATeventEvent() = default;

ATeventEvent *ATeventEvent::clone() const
{
    return withAcceptedFlag(new ATeventEvent(m_report));
}
