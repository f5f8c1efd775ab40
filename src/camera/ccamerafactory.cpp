#include "ccamerafactory.h"

CCameraFactory *CCameraFactory::instance()
{
    static CCameraFactory s_factory;
    return &s_factory;
}

CAbstractWebCam *CCameraFactory::camera()
{
    return mspCamera;
}

void CCameraFactory::setCamera(CAbstractWebCam *camera)
{
    if (mspCamera != camera)
        delete mspCamera.data();
    mspCamera = camera;
}
