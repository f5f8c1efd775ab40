#ifndef CTESTCAMERA_H
#define CTESTCAMERA_H

#include <QByteArray>
#include <QString>

class CVideoDeviceProbe;

// A camera for runs of the whole program on machines without one, in test
// builds only (the CMake option ZIRKO_TEST_HOOKS, never on in a release
// build; other builds ignore the variable). The environment variable
// ZIRKO_TEST_CAMERA="<input format>:<url>", for example
// "lavfi:testsrc=size=640x480:rate=10", makes the device listing find one
// camera, "Fake Cam" at /dev/video0, and every capture run read that input
// through the video libraries instead of the device.
class CTestCamera
{
public:
    // The device nodes of the test camera; null when none is asked for.
    static CVideoDeviceProbe *probe();
    // The input that stands in for the device: false when none is asked for.
    static bool input(QByteArray *format, QString *url);
};

#endif // CTESTCAMERA_H
