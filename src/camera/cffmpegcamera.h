#ifndef CFFMPEGCAMERA_H
#define CFFMPEGCAMERA_H

#include <QScopedPointer>

#include "camera/cabstractwebcam.h"
#include "ffmpeg/cavframe.h"

class CFFmpegCameraPrivate;
class CFFmpegVideoCaptureThread;

// The camera of one device, captured through the video libraries on a
// CFFmpegVideoCaptureThread of its own. Lives on the GUI thread. While a
// capture of the device that stop() gave up still hangs in its driver, the
// device is not opened again: start() and createSnapshot() report that it
// could not be opened, and the camera turns off.
class CFFmpegCamera : public CAbstractWebCam
{
    Q_OBJECT
public:
    // How long stop() waits for the capture to end before it gives the
    // thread up and works on with a fresh one.
    static const int StopWaitMs = 800;

    explicit CFFmpegCamera(QObject *parent = nullptr);
    ~CFFmpegCamera() override;

    // The thread whose frames a video widget may paint; null when none.
    CFFmpegVideoCaptureThread *videoCaptureThread() const;

public slots:
    void setDevice(const CDeviceDescription &device) override;
    void setFrameSize(const QSize &size) override;
    void start() override;
    void stop() override;
    void createSnapshot() override;

private:
    QScopedPointer<CFFmpegCameraPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CFFmpegCamera)
    Q_PRIVATE_SLOT(d_func(), void _q_handleAvFrame(const CAvFrame &))
};

#endif // CFFMPEGCAMERA_H
