#ifndef ALLOCATIONPROBE_H
#define ALLOCATIONPROBE_H

#include <QtGlobal>

// The largest single allocation (malloc, calloc, realloc) that any thread
// asks for while a probe lives: what a reader reserves shows here even when
// it never touches the pages, as the resident size would not. One probe at
// a time.
//
// It takes over malloc for the whole test program (with the sanitizers: the
// allocator's hooks), so it is a library of its own that only the tests
// using it link: zirko_allocationprobe.
class AllocationProbe
{
public:
    AllocationProbe();
    ~AllocationProbe();

    // In bytes, since the probe was made.
    qint64 largest() const;

private:
    Q_DISABLE_COPY(AllocationProbe)
};

#endif // ALLOCATIONPROBE_H
