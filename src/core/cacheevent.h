#ifndef CACHEEVENT_H
#define CACHEEVENT_H

#include "core/zirkoevent.h"

// The state of the offline request cache: its capacity and the summed size of
// the requests in it (both in the cache's own size units), whether the cache
// manager is uploading it, and how far that upload has got (per cent).
// The cache is full when size reaches capacity and holds requests when size
// is above 0.
class CacheEvent : public ZirkoEvent
{
public:
    CacheEvent(int capacity, int size, bool uploading, int uploadPercent);
    ~CacheEvent() override;

    CacheEvent *clone() const override;

    int capacity() const { return m_capacity; }
    int size() const { return m_size; }
    bool isUploading() const { return m_uploading; }
    int uploadPercent() const { return m_uploadPercent; }

    // size / capacity in per cent, truncated. A cache without capacity reads
    // 0 while empty and 100 as soon as it holds anything.
    int fillPercent() const;

private:
    int m_capacity;
    int m_size;
    bool m_uploading;
    int m_uploadPercent;
};

#endif // CACHEEVENT_H
