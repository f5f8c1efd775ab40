#ifndef SERVERMAINTENANCEEVENT_H
#define SERVERMAINTENANCEEVENT_H

#include "core/zirkoevent.h"

// The server reports maintenance (on) or no longer does (off).
class ServerMaintenanceEvent : public ZirkoEvent
{
public:
    explicit ServerMaintenanceEvent(bool on);
    ~ServerMaintenanceEvent() override;

    ServerMaintenanceEvent *clone() const override;

    bool isOn() const { return m_on; }

private:
    bool m_on;
};

#endif // SERVERMAINTENANCEEVENT_H
