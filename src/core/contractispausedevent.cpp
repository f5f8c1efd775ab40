#include "contractispausedevent.h"

ContractIsPausedEvent::ContractIsPausedEvent(const QString &message)
    : ZirkoEvent(ZirkoEvent::ContractIsPaused)
    , m_message(message)
{
}

ContractIsPausedEvent::~ContractIsPausedEvent() = default;

ContractIsPausedEvent *ContractIsPausedEvent::clone() const
{
    return withAcceptedFlag(new ContractIsPausedEvent(m_message));
}
