#include "lastsnapshotevent.h"

LastSnapshotEvent::LastSnapshotEvent(const CNetworkRequest &request, const QString &status)
    : ZirkoEvent(ZirkoEvent::LastSnapshot)
    , m_request(request)
    , m_status(status)
{
}

LastSnapshotEvent::~LastSnapshotEvent() = default;

LastSnapshotEvent *LastSnapshotEvent::clone() const
{
    return withAcceptedFlag(new LastSnapshotEvent(m_request, m_status));
}
