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

void CAbstractWebCam::setTurnedOff(bool off)
{
    if (off)
        emit turnedOff();
}
