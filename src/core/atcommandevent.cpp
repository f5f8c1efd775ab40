#include "atcommandevent.h"

ATcommandEvent::ATcommandEvent(const QStringList &command)
    : ZirkoEvent(ZirkoEvent::ATcommand)
    , m_command(command)
{
}

ATcommandEvent::~ATcommandEvent() = default;

ATcommandEvent *ATcommandEvent::clone() const
{
    return withAcceptedFlag(new ATcommandEvent(m_command));
}
