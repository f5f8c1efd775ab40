#ifndef CFFMPEGCAMERA_P_H
#define CFFMPEGCAMERA_P_H

#include <QImage>
#include <QPointer>

#include "camera/cffmpegcamera.h"
#include "camera/cffmpegvideocapturethread.h"

class CFFmpegCameraPrivate
{
    Q_DECLARE_PUBLIC(CFFmpegCamera)
public:
    explicit CFFmpegCameraPrivate(CFFmpegCamera *camera);
    ~CFFmpegCameraPrivate();

    // A new capture thread, wired to the camera.
    void createThread();
    // Gives up a thread that does not end (CGivenUpThreads), stopped already.
    void abandonThread();
    // Whether a thread given up on the camera's device still runs: that
    // device's driver does not answer, and a new capture would only hang
    // beside it, with another thread and descriptor.
    bool deviceIsHeld() const;
    // Instead of a run that would hang: the failure and the end of the
    // camera, as a run that could not open the device reports them.
    void refuseStart();
    void _q_handleAvFrame(const CAvFrame &frame);

    CFFmpegCamera *q_ptr;
    QPointer<CFFmpegVideoCaptureThread> mpThread;
    QImage mPicture;
    // One picture per snapshot asked for: frames the capture thread queued
    // before the disconnect still arrive after it.
    bool mSnapshotWanted = false;
};

#endif // CFFMPEGCAMERA_P_H
