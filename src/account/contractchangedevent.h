#ifndef CONTRACTCHANGEDEVENT_H
#define CONTRACTCHANGEDEVENT_H

#include "core/zirkoevent.h"
#include "network/contract.h"

// The current contract changed from the previous one.
class ContractChangedEvent : public ZirkoEvent
{
public:
    ContractChangedEvent(const Contract &current, const Contract &previous);
    ~ContractChangedEvent() override;

    ContractChangedEvent *clone() const override;

    Contract current() const { return m_current; }
    Contract previous() const { return m_previous; }

private:
    Contract m_current;
    Contract m_previous;
};

#endif // CONTRACTCHANGEDEVENT_H
