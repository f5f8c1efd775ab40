#ifndef CFFMPEGVIDEOCAPTURETHREAD_H
#define CFFMPEGVIDEOCAPTURETHREAD_H

#include <QByteArray>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include "camera/cdevicedescription.h"
#include "ffmpeg/cavframe.h"

class CVideoConverter;

// Reads pictures from a camera through the video libraries ("video4linux2"
// input) on a thread of its own and hands each out as a packed RGB frame.
// Live mode delivers frames until stop(); snapshot mode waits the "delay"
// of [Minicam], delivers one frame and ends by itself. finished() follows
// every run, whatever ended it.
//
// The setters are called directly (the thread has no event loop); the
// device and the mode change only while no run is going on. One mutex
// guards the stop flag, the mode and the last frame; signals are emitted
// with it released. Reads give up as soon as stop() is called, so a run
// ends promptly unless the libraries are stuck in a plain blocking read.
class CFFmpegVideoCaptureThread : public QThread
{
    Q_OBJECT
public:
    // Frames wider or higher than this are refused before anything is
    // allocated for them.
    static const int MaxFrameSide = 16384;

    explicit CFFmpegVideoCaptureThread(QObject *parent = nullptr);
    ~CFFmpegVideoCaptureThread() override;

    // Clears the stop flag and starts a run; a stop() right after it is
    // therefore never lost. Does nothing while a run is going on.
    void start(QThread::Priority priority = QThread::InheritPriority);

    QString errorString() const;
    QString devicePath() const { return mDevicePath; }
    bool isSnapshot() const;
    QSize frameSize() const;
    CAvFrame lastFrame() const;

    // Test builds only: every later run reads url through the libraries'
    // input format of that name instead of the camera (an empty format
    // gives the camera back). Machines without a camera feed the same
    // demuxer and decoder road this way.
    static void setTestInput(const QByteArray &format, const QString &url);

public slots:
    void setDevice(const CDeviceDescription &device);
    void stop();
    void setSnapshot(bool snapshot);
    void setFrameSize(const QSize &size);

signals:
    void error(const QString &text);
    void frameAvailable(const CAvFrame &frame);

protected:
    void run() override;
    void setErrorString(const QString &text);

private:
    struct Run;
    static int interrupted(void *opaque);
    bool isStopped() const;
    // Sleeps the snapshot delay, or less when stop() comes first.
    void sleepSnapshotDelay();
    int snapshotDelay() const;
    void capture(Run &run);

    QString mErrorString;
    QString mDevicePath;
    bool mStopped;
    bool mSnapshot;
    CAvFrame mLastFrame;
    QSize mFrameSize;
    CVideoConverter *mpConverter;
    mutable QMutex mMutex;
    QWaitCondition mStopCondition;
};

#endif // CFFMPEGVIDEOCAPTURETHREAD_H
