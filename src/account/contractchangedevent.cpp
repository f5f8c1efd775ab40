#include "contractchangedevent.h"

ContractChangedEvent::ContractChangedEvent(const Contract &current, const Contract &previous)
    : ZirkoEvent(ZirkoEvent::ContractChanged)
    , m_current(current)
    , m_previous(previous)
{
}

ContractChangedEvent::~ContractChangedEvent() = default;

ContractChangedEvent *ContractChangedEvent::clone() const
{
    return withAcceptedFlag(new ContractChangedEvent(m_current, m_previous));
}
