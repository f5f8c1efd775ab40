#ifndef CHILDRUN_H
#define CHILDRUN_H

#include <QtGlobal>

#include <functional>

// How a child process ended: its exit code (-1 when a signal ended it or it
// hung), how long it took, and whether it went on past the end of what it
// ran (where static data would go).
struct ChildEnd
{
    int status = -1;
    qint64 elapsedMs = 0;
    bool carriedOn = false;
};

// Runs body in a child process, which ends with what body returns unless
// something ends it earlier: an abort, a crash or an exception out of body in
// the child fails only the case that looks at it. The child leaves without
// the leak check a sanitized build makes at exit: what it holds is the
// parent's as well. One that hangs is killed after a generous bound that only
// limits the failure.
ChildEnd runChild(const std::function<int()> &body);

#endif // CHILDRUN_H
