#include "cabstractwebcam.h"

CAbstractWebCam::CAbstractWebCam(QObject *parent)
    : QObject(parent)
{
}

CAbstractWebCam::~CAbstractWebCam() = default;

void CAbstractWebCam::setFrameSize(const QSize &size)
{
    m_frameSize = size;
}
