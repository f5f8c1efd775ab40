#include "cacheevent.h"

CacheEvent::CacheEvent(int capacity, int size, bool uploading, int uploadPercent)
    : ZirkoEvent(ZirkoEvent::Cache)
    , m_capacity(capacity)
    , m_size(size)
    , m_uploading(uploading)
    , m_uploadPercent(uploadPercent)
{
}

CacheEvent::~CacheEvent() = default;

CacheEvent *CacheEvent::clone() const
{
    return withAcceptedFlag(new CacheEvent(m_capacity, m_size, m_uploading, m_uploadPercent));
}

int CacheEvent::fillPercent() const
{
    if (m_capacity <= 0)
        return m_size > 0 ? 100 : 0;
    // Multiplied first, so that 29 of 100 reads 29 and not 28.99... truncated.
    return int(100.0 * m_size / m_capacity);
}
