#ifndef SNAPSHOTCACHEDEVENT_H
#define SNAPSHOTCACHEDEVENT_H

#include "core/zirkoevent.h"

// A snapshot request went to the offline cache, which is now this full
// (per cent).
class SnapshotCachedEvent : public ZirkoEvent
{
public:
    explicit SnapshotCachedEvent(int fillPercent);
    ~SnapshotCachedEvent() override;

    SnapshotCachedEvent *clone() const override;

    int fillPercent() const { return m_fillPercent; }

private:
    int m_fillPercent;
};

#endif // SNAPSHOTCACHEDEVENT_H
