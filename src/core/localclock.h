#ifndef LOCALCLOCK_H
#define LOCALCLOCK_H

#include <QDateTime>

// The local time now, for the many readings a busy chat makes (a time for
// every message, a stamp for every log line). The toolkit's local clock asks
// the C library for the time zone at every reading, and that looks at the
// zone file on disk each time; here it is asked once a second per thread.
// A zone's offset changes only on a whole second, so that second's offset
// holds for all of it.
//
// The time carries its offset from UTC rather than "local time": the same
// instant and the same wall-clock reading, and reading it again (its text,
// its seconds since the epoch) asks nothing of the C library.
namespace LocalClock {
QDateTime now();
}

#endif // LOCALCLOCK_H
