#ifndef PROCMEMORY_H
#define PROCMEMORY_H

// A process's memory as /proc tells it. Header-only: the bench programs
// share it without linking the test library.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace TestSupport {

// Field "VmRSS" (now) or "VmHWM" (its peak), in KiB; -1 when unreadable.
inline qint64 memoryKiB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts a new peak: the kernel sets VmHWM back to the current VmRSS.
inline bool resetPeakMemory(qint64 pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace TestSupport

#endif // PROCMEMORY_H
