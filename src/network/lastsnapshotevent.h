#ifndef LASTSNAPSHOTEVENT_H
#define LASTSNAPSHOTEVENT_H

#include <QString>

#include "core/zirkoevent.h"
#include "network/cnetworkrequest.h"

// The snapshot request last handed to the network and the status the
// network session reported for it (for example "Cached").
class LastSnapshotEvent : public ZirkoEvent
{
public:
    LastSnapshotEvent(const CNetworkRequest &request, const QString &status);
    ~LastSnapshotEvent() override;

    LastSnapshotEvent *clone() const override;

    CNetworkRequest request() const { return m_request; }
    QString status() const { return m_status; }

private:
    CNetworkRequest m_request;
    QString m_status;
};

#endif // LASTSNAPSHOTEVENT_H
