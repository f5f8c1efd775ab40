#include "snapshotcachedevent.h"

SnapshotCachedEvent::SnapshotCachedEvent(int fillPercent)
    : ZirkoEvent(ZirkoEvent::SnapshotCached)
    , m_fillPercent(fillPercent)
{
}

SnapshotCachedEvent::~SnapshotCachedEvent() = default;

SnapshotCachedEvent *SnapshotCachedEvent::clone() const
{
    return withAcceptedFlag(new SnapshotCachedEvent(m_fillPercent));
}
