#include "contratslistevent.h"

ContratsListEvent::ContratsListEvent(const QList<Contract> &contracts)
    : ZirkoEvent(ZirkoEvent::ContractsListLodaed)
    , m_contracts(contracts)
{
}

ContratsListEvent::~ContratsListEvent() = default;

ContratsListEvent *ContratsListEvent::clone() const
{
    return withAcceptedFlag(new ContratsListEvent(m_contracts));
}
