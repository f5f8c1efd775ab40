#include "zirko.h"

namespace Zirko {

QDebug operator<<(QDebug debug, ChatStatus status)
{
    const char *name = nullptr;
    switch (status) {
    case Offline: name = "Zirko::Offline"; break;
    case NotAvailable: name = "Zirko::NotAvailable"; break;
    case Away: name = "Zirko::Away"; break;
    case Busy: name = "Zirko::Busy"; break;
    case Available: name = "Zirko::Available"; break;
    case Online: name = "Zirko::Online"; break;
    case Connecting: name = "Zirko::Connecting"; break;
    }
    if (name)
        debug << name;
    return debug;
}

QDebug operator<<(QDebug debug, WorkingStatus status)
{
    debug << (status == Normal ? "Zirko::Normal" : "Zirko::Private");
    return debug;
}

} // namespace Zirko
