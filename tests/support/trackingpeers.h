#ifndef TRACKINGPEERS_H
#define TRACKINGPEERS_H

#include <QJsonObject>
#include <QList>
#include <QString>

class NtpResponder;
class WebApiStandIn;

// What the tracking tests share: the program's settings folder, storage
// folders, meta types and version, the web-API stand-in as the tracking
// path, a time server of the test's own, and the requests one user sent.
namespace TrackingPeers {
// Prepares the process and starts the stand-in (trusted) as the tracking
// path; false with the reason in why.
bool setUp(WebApiStandIn &server, QString *why);
// Starts a scripted time server announcing the system's time and points the
// clock synchronisation at it, so that no test asks a real host.
bool useTimeServer(NtpResponder &server, QString *why);
// The requests the stand-in received from that user, in arrival order.
QList<QJsonObject> requestsOf(const WebApiStandIn &server, const QString &user);
} // namespace TrackingPeers

#endif // TRACKINGPEERS_H
