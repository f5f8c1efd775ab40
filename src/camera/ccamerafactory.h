#ifndef CCAMERAFACTORY_H
#define CCAMERAFACTORY_H

#include <QObject>
#include <QPointer>
#include <QScopedPointer>
#include <QSize>

#include "camera/cabstractwebcam.h"
#include "camera/cdevicedescription.h"

class CCameraFactoryPrivate;

// The process-wide maker of cameras: one camera per device (card name and
// device node, so two cameras of the same model are two cameras), kept as
// the factory's children until the camera turns off. GUI thread only.
class CCameraFactory : public QObject
{
    Q_OBJECT
public:
    static CCameraFactory *instance();
    ~CCameraFactory() override;

    static QSize defaultFrameSize() { return QSize(640, 480); }

    // The camera of that device, made when there is none. A description
    // with a card name only (as older settings hold it) stands for the
    // first present device of that name.
    CAbstractWebCam *camera(const CDeviceDescription &device);
    // The camera of the snapshots (CDeviceManager::snapshotsCamera()), or
    // the one handed in with setCamera().
    CAbstractWebCam *camera();
    // Takes a camera for the snapshots over instead of the device's (the
    // factory deletes the previous one); null gives the device's back.
    void setCamera(CAbstractWebCam *camera);

private:
    CCameraFactory();
    QScopedPointer<CCameraFactoryPrivate> d_ptr;
    QPointer<CAbstractWebCam> mpHandedIn;
    Q_DECLARE_PRIVATE(CCameraFactory)
};

#endif // CCAMERAFACTORY_H
