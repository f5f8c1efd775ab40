#ifndef BENCHUTIL_H
#define BENCHUTIL_H

// Small helpers shared by the bench programs: medians and the process's own
// memory figures from /proc.
#include <QCoreApplication>
#include <QVector>
#include <algorithm>

#include "support/procmemory.h"

namespace Bench {

inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    const int n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A field of the process's own /proc status in KiB ("VmRSS", "VmHWM").
inline qint64 statusKiB(const char *field)
{
    return TestSupport::memoryKiB(QCoreApplication::applicationPid(), field);
}

// Starts a new peak: the kernel sets VmHWM back to the current VmRSS.
inline void resetPeak()
{
    TestSupport::resetPeakMemory(QCoreApplication::applicationPid());
}

} // namespace Bench

#endif // BENCHUTIL_H
