#include "servermaintenanceevent.h"

ServerMaintenanceEvent::ServerMaintenanceEvent(bool on)
    : ZirkoEvent(ZirkoEvent::Maintenance)
    , m_on(on)
{
}

ServerMaintenanceEvent::~ServerMaintenanceEvent() = default;

ServerMaintenanceEvent *ServerMaintenanceEvent::clone() const
{
    return withAcceptedFlag(new ServerMaintenanceEvent(m_on));
}
