#ifndef CDEVICEMANAGER_H
#define CDEVICEMANAGER_H

#include <QList>

#include <functional>

#include "camera/cdevicedescription.h"

// The video devices attached to the machine. Nothing is kept between calls:
// every call probes the device nodes again.
class CDeviceManager
{
public:
    // /dev/video0 to /dev/video64, each that answers the capability query,
    // in node order.
    static QList<CDeviceDescription> devices();

    // Machines without cameras (the build machines) list no device; tests
    // hand in a probe of their own. An empty function restores the nodes.
    using Probe = std::function<QList<CDeviceDescription>()>;
    static void setProbe(const Probe &probe);

private:
    static QList<CDeviceDescription> probeNodes();
};

#endif // CDEVICEMANAGER_H
