#ifndef ZIRKO_H
#define ZIRKO_H

#include <QDebug>

// Enumerations shared across the program.
namespace Zirko {

// The user's chat status, as announced on the event bus and kept per roster member.
enum ChatStatus {
    Offline = 0,
    NotAvailable = 1,
    Away = 2,
    Busy = 3,
    Available = 4,
    Online = 5,
    Connecting = 6
};

// A member's work mode: Normal while tracking, Private otherwise.
enum WorkingStatus {
    Private = 0,
    Normal = 1
};

// "Zirko::Offline" ... "Zirko::Connecting"; a value outside the list prints nothing.
QDebug operator<<(QDebug debug, ChatStatus status);
// "Zirko::Normal" for 1, "Zirko::Private" for anything else.
QDebug operator<<(QDebug debug, WorkingStatus status);

} // namespace Zirko

#endif // ZIRKO_H
