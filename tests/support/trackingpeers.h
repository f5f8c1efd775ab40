#ifndef TRACKINGPEERS_H
#define TRACKINGPEERS_H

#include <QJsonObject>
#include <QList>
#include <QString>

class NtpResponder;
class WebApiStandIn;
class ZirkoEvent;

// What the tracking tests share: the program's settings folder, storage
// folders, meta types and version, the web-API stand-in as the tracking
// path, a time server of the test's own, and the requests one user sent.
namespace TrackingPeers {
// Prepares the process (a signed-in user) and starts the stand-in (trusted) as the tracking
// path; false with the reason in why.
bool setUp(WebApiStandIn &server, QString *why);
// Starts a scripted time server announcing the system's time and points the
// clock synchronisation at it, so that no test asks a real host.
bool useTimeServer(NtpResponder &server, QString *why);
// The requests the stand-in received from that user, in arrival order.
QList<QJsonObject> requestsOf(const WebApiStandIn &server, const QString &user);
// A user id of the running test function and data row, so that each test's
// requests can be told apart at the stand-in.
QString userOfThisTest();
// Posts an application event without a sender.
void post(ZirkoEvent *event);
// Lets posted events (and the ones they post in turn) and deferred
// deletions arrive.
void settle();
// Deletes the windows a test left behind (a window may own others in the
// list, a combo box's pop-up), then settles.
void deleteTopLevels();
} // namespace TrackingPeers

#endif // TRACKINGPEERS_H
