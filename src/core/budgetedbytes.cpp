#include "budgetedbytes.h"

#include <time.h>

namespace {
// How often the thread's CPU clock is looked at, in wall time. That clock is
// a system call, some hundred times the cost of the wall clock, and a
// decoder may read in small pieces or again and again at the end (a JPEG's
// decoder meets the end once for every block left): looked at on every
// read, it took most of the decode. The thread's CPU time grows no faster
// than wall time, so between looks the budget is overrun by at most this.
const qint64 LookEveryNs = 1000 * 1000;

qint64 wallNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 * 1000 * 1000 + now.tv_nsec;
}
} // namespace

BudgetedBytes::BudgetedBytes(const QByteArray &bytes, qint64 budgetMs, QObject *parent)
    : QIODevice(parent)
    , m_bytes(bytes)
    , m_deadlineNs(threadCpuNs() + budgetMs * 1000 * 1000)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool BudgetedBytes::spent() const
{
    if (m_spent)
        return true;
    const qint64 wall = wallNs();
    if (wall < m_nextLookNs)
        return false;
    m_nextLookNs = wall + LookEveryNs;
    m_spent = threadCpuNs() > m_deadlineNs;
    return m_spent;
}

bool BudgetedBytes::seek(qint64 pos)
{
    if (pos < 0 || pos > m_bytes.size())
        return false;
    return QIODevice::seek(pos);
}

qint64 BudgetedBytes::threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 * 1000 * 1000 + now.tv_nsec;
}

qint64 BudgetedBytes::readData(char *data, qint64 maxSize)
{
    if (spent())
        return -1;
    const qint64 at = pos();
    const qint64 count = qBound<qint64>(0, m_bytes.size() - at, maxSize);
    memcpy(data, m_bytes.constData() + at, size_t(count));
    return count;
}
