#ifndef CCAMERAFACTORY_P_H
#define CCAMERAFACTORY_P_H

#include "camera/ccamerafactory.h"

class CCameraFactoryPrivate
{
    Q_DECLARE_PUBLIC(CCameraFactory)
public:
    explicit CCameraFactoryPrivate(CCameraFactory *factory)
        : q_ptr(factory)
    {
    }

    CAbstractWebCam *camera(const CDeviceDescription &device);
    CAbstractWebCam *createCamera(const CDeviceDescription &device);

    CCameraFactory *q_ptr;
};

#endif // CCAMERAFACTORY_P_H
