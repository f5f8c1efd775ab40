#include "budgetedbytes.h"

#include <time.h>

BudgetedBytes::BudgetedBytes(const QByteArray &bytes, qint64 budgetMs, QObject *parent)
    : QIODevice(parent)
    , m_bytes(bytes)
    , m_deadlineNs(threadCpuNs() + budgetMs * 1000 * 1000)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool BudgetedBytes::spent() const
{
    if (!m_spent && threadCpuNs() > m_deadlineNs)
        m_spent = true;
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
