#include "ccamerafactory.h"
#include "ccamerafactory_p.h"

#include <QCoreApplication>
#include <QDebug>

#include "camera/cdevicemanager.h"
#include "camera/cffmpegcamera.h"
#include "core/trace.h"

namespace {
// A card name alone names the first present device of that name.
CDeviceDescription resolved(const CDeviceDescription &device)
{
    if (!device.path().isEmpty())
        return device;
    const CDeviceDescription found = CDeviceManager::present(device);
    return found.isEmpty() ? device : found;
}
} // namespace

CAbstractWebCam *CCameraFactoryPrivate::camera(const CDeviceDescription &requested)
{
    Q_Q(CCameraFactory);
    qDebug() << Z_FUNC << requested;
    const CDeviceDescription device = resolved(requested);
    const QList<CAbstractWebCam *> cameras = q->findChildren<CAbstractWebCam *>(QString(), Qt::FindDirectChildrenOnly);
    for (CAbstractWebCam *camera : cameras) {
        if (camera != q->mpHandedIn && camera->device().deviceName() == device.deviceName()
            && camera->device().path() == device.path())
            return camera;
    }
    return createCamera(device);
}

CAbstractWebCam *CCameraFactoryPrivate::createCamera(const CDeviceDescription &device)
{
    Q_Q(CCameraFactory);
    auto *camera = new CFFmpegCamera(q);
    camera->setDevice(device);
    if (!camera->videoCaptureThread()) {
        qDebug() << Z_FUNC << ": could not create camera";
        delete camera;
        return nullptr;
    }
    QObject::connect(camera, &CAbstractWebCam::turnedOff, camera, &QObject::deleteLater);
    return camera;
}

CCameraFactory::CCameraFactory()
    : d_ptr(new CCameraFactoryPrivate(this))
{
}

CCameraFactory::~CCameraFactory()
{
    // A camera handed in is the factory's, as setCamera() deletes the one
    // it replaces.
    delete mpHandedIn.data();
}

CCameraFactory *CCameraFactory::instance()
{
    // A child of the application, so the cameras stop their threads when it
    // goes, while the libraries are still there.
    static QPointer<CCameraFactory> s_factory;
    if (!s_factory) {
        s_factory = new CCameraFactory;
        s_factory->setParent(QCoreApplication::instance());
    }
    return s_factory;
}

CAbstractWebCam *CCameraFactory::camera(const CDeviceDescription &device)
{
    Q_D(CCameraFactory);
    return d->camera(device);
}

CAbstractWebCam *CCameraFactory::camera()
{
    if (mpHandedIn)
        return mpHandedIn;
    return camera(CDeviceManager::snapshotsCamera());
}

void CCameraFactory::setCamera(CAbstractWebCam *camera)
{
    if (mpHandedIn != camera)
        delete mpHandedIn.data();
    mpHandedIn = camera;
}
