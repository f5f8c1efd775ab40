#ifndef CDEVICEMANAGER_H
#define CDEVICEMANAGER_H

#include <QList>
#include <QSize>

#include "camera/cdevicedescription.h"
#include "camera/cvideoformat.h"

class CVideoDeviceProbe;

// The Video4Linux2 cameras of the machine, their pixel formats and frame
// sizes, and the cameras the snapshots and the Minicam window use. Nothing
// is kept between calls: every call probes the device nodes again.
class CDeviceManager
{
public:
    // /dev/video0 to /dev/video64, each that answers the capability query,
    // in node order.
    static QList<CDeviceDescription> devices();
    // The present device of the description's node; for a description with
    // a card name only (as older settings hold it), the first present device
    // of that name. Empty when there is none.
    static CDeviceDescription present(const CDeviceDescription &device);
    // The stored snapshot camera ("cameraDeviceName" of "Snapshots"), else
    // the first listed one, else an empty description.
    static CDeviceDescription snapshotsCamera();
    // The same for the Minicam window ("currentCamera" of "Minicam").
    static CDeviceDescription minicamCamera();
    // The device's pixel formats, in its order.
    static QList<CVideoFormat> videoFormats(const CDeviceDescription &device);
    // The device's discrete sizes of that format, by width, then height.
    static QList<QSize> frameSizes(const CVideoFormat &format, const CDeviceDescription &device);

    // The nodes are reached through probe from now on (the caller keeps it);
    // null gives back the machine's own. Machines without cameras (the
    // build machines) get nodes of a test's own this way.
    static void setProbe(CVideoDeviceProbe *probe);

private:
    static CVideoDeviceProbe *probe();
    static int openDevice(CVideoDeviceProbe *probe, const CDeviceDescription &device);
    static CDeviceDescription storedOrFirst(const QString &group, const QString &key);
    template<typename Record, typename Take>
    static void enumerate(CVideoDeviceProbe *nodes, int fd, unsigned long request, Record &record,
                          const QString &path, Take take);
};

#endif // CDEVICEMANAGER_H
