#ifndef CCAMERAFACTORY_H
#define CCAMERAFACTORY_H

#include <QPointer>

#include "camera/cabstractwebcam.h"

// The process-wide maker of the snapshot camera.
//
// Stand-in until the web camera is built: no device is looked for, so
// camera() is null unless a camera was handed in with setCamera() (the
// tests hand in a camera without hardware).
class CCameraFactory
{
public:
    static CCameraFactory *instance();

    // The camera of the snapshot device; null when there is none.
    CAbstractWebCam *camera();
    // Takes the camera over (the factory deletes the previous one).
    void setCamera(CAbstractWebCam *camera);

private:
    CCameraFactory() = default;
    QPointer<CAbstractWebCam> mspCamera;
};

#endif // CCAMERAFACTORY_H
