#ifndef CABSTRACTWEBCAM_H
#define CABSTRACTWEBCAM_H

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include "camera/cdevicedescription.h"

// A camera: captures from one device, live (start() to stop()) or one
// picture at a time (createSnapshot(), answered with frameAvailable() or
// error(), or not at all when the device hangs). turnedOff() follows every
// end of a capture.
class CAbstractWebCam : public QObject
{
    Q_OBJECT
public:
    explicit CAbstractWebCam(QObject *parent = nullptr);
    ~CAbstractWebCam() override;

    CDeviceDescription device() const { return mDevice; }

public slots:
    virtual void setDevice(const CDeviceDescription &device) = 0;
    virtual void setFrameSize(const QSize &size);
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void createSnapshot() = 0;
    void setTurnedOff(bool off = true);

signals:
    void error(const QString &message);
    void turnedOff();
    void frameAvailable(const QImage &frame);

protected:
    CDeviceDescription mDevice;
    QSize m_frameSize;
};

#endif // CABSTRACTWEBCAM_H
