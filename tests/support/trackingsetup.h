#ifndef TRACKINGSETUP_H
#define TRACKINGSETUP_H

#include <QString>

class WebApiStandIn;

namespace TestSupport {
// What a time tracker needs to start in a test process: the registered
// types, the storage folders, a version, the snapshot path on the started
// web-API stand-in (its CA trusted), no snapshot pop-up, no memo question,
// a password and a current contract, the user id and the signed-in flag.
void prepareTracking(const WebApiStandIn &server, const QString &userId);
} // namespace TestSupport

#endif // TRACKINGSETUP_H
