#include "cffmpegcamera.h"
#include "cffmpegcamera_p.h"

#include <QDebug>

#include "core/cgivenupthreads.h"
#include "core/trace.h"

namespace {
// The capture threads given up while they still ran, for deviceIsHeld();
// used on the GUI thread only.
QList<QPointer<CFFmpegVideoCaptureThread>> &abandonedThreads()
{
    static QList<QPointer<CFFmpegVideoCaptureThread>> threads;
    return threads;
}
} // namespace

CFFmpegCameraPrivate::CFFmpegCameraPrivate(CFFmpegCamera *camera)
    : q_ptr(camera)
{
    createThread();
}

CFFmpegCameraPrivate::~CFFmpegCameraPrivate()
{
    // The camera stopped it; one that did not end was given up.
    delete mpThread.data();
}

void CFFmpegCameraPrivate::createThread()
{
    Q_Q(CFFmpegCamera);
    mpThread = new CFFmpegVideoCaptureThread;
    QObject::connect(mpThread, &QThread::finished, q, [q] { q->setTurnedOff(); });
    QObject::connect(mpThread, &CFFmpegVideoCaptureThread::error, q, &CAbstractWebCam::error);
}

void CFFmpegCameraPrivate::abandonThread()
{
    Q_Q(CFFmpegCamera);
    CFFmpegVideoCaptureThread *thread = mpThread;
    qWarning() << "CFFmpegCamera::stop : the capture does not end, its thread is given up"
               << thread->devicePath();
    QObject::disconnect(thread, nullptr, q, nullptr);
    mpThread = nullptr;
    // It may have ended between the wait and the disconnection.
    if (thread->isRunning())
        abandonedThreads().append(thread);
    CGivenUpThreads::giveUp(thread);
}

bool CFFmpegCameraPrivate::deviceIsHeld() const
{
    QList<QPointer<CFFmpegVideoCaptureThread>> &threads = abandonedThreads();
    threads.removeAll(nullptr);
    for (const QPointer<CFFmpegVideoCaptureThread> &thread : qAsConst(threads)) {
        if (thread->isRunning() && thread->devicePath() == mpThread->devicePath())
            return true;
    }
    return false;
}

void CFFmpegCameraPrivate::refuseStart()
{
    Q_Q(CFFmpegCamera);
    const QString path = mpThread->devicePath();
    qWarning() << "CFFmpegCamera: the last capture of" << path << "does not end; the device is not opened again";
    // Later, as from a run: the caller has connected by then.
    QMetaObject::invokeMethod(
        q,
        [q, path] {
            emit q->error(QStringLiteral("Could not open file %1").arg(path));
            q->setTurnedOff();
        },
        Qt::QueuedConnection);
}

void CFFmpegCameraPrivate::_q_handleAvFrame(const CAvFrame &frame)
{
    Q_Q(CFFmpegCamera);
    if (mpThread)
        QObject::disconnect(mpThread, SIGNAL(frameAvailable(CAvFrame)), q, SLOT(_q_handleAvFrame(CAvFrame)));
    if (!mSnapshotWanted)
        return;
    mSnapshotWanted = false;
    mPicture = frame.toImage();
    emit q->frameAvailable(mPicture);
}

CFFmpegCamera::CFFmpegCamera(QObject *parent)
    : CAbstractWebCam(parent)
    , d_ptr(new CFFmpegCameraPrivate(this))
{
}

CFFmpegCamera::~CFFmpegCamera()
{
    stop();
}

CFFmpegVideoCaptureThread *CFFmpegCamera::videoCaptureThread() const
{
    Q_D(const CFFmpegCamera);
    return d->mpThread;
}

void CFFmpegCamera::setDevice(const CDeviceDescription &device)
{
    Q_D(CFFmpegCamera);
    if (!d->mpThread) {
        qDebug() << Z_FUNC << ": video capture thread is null";
        return;
    }
    if (!d->mpThread->isRunning())
        mDevice = device;
    qDebug() << Z_FUNC << device;
    d->mpThread->setDevice(device);
}

void CFFmpegCamera::setFrameSize(const QSize &size)
{
    Q_D(CFFmpegCamera);
    CAbstractWebCam::setFrameSize(size);
    if (!d->mpThread) {
        qDebug() << Z_FUNC << ": video capture thread is null";
        return;
    }
    d->mpThread->setFrameSize(size);
}

void CFFmpegCamera::start()
{
    Q_D(CFFmpegCamera);
    if (!d->mpThread) {
        qDebug() << Z_FUNC << ": video capture thread is null";
        return;
    }
    if (d->mpThread->isRunning())
        return;
    if (d->deviceIsHeld()) {
        d->refuseStart();
        return;
    }
    d->mpThread->start(QThread::InheritPriority);
}

void CFFmpegCamera::stop()
{
    Q_D(CFFmpegCamera);
    if (!d->mpThread) {
        qDebug() << Z_FUNC << ": video capture thread is null";
        return;
    }
    if (!d->mpThread->isRunning())
        return;
    d->mpThread->stop();
    // Never terminated: a thread killed inside the libraries leaves their
    // locks and the device in an unknown state. At the end of the program
    // the wait shares the end's one bound.
    if (d->mpThread->wait(CGivenUpThreads::deadline(StopWaitMs))) {
        d->mpThread->setSnapshot(false);
        return;
    }
    const QSize size = d->mpThread->frameSize();
    d->abandonThread();
    d->createThread();
    d->mpThread->setDevice(mDevice);
    d->mpThread->setFrameSize(size);
    // The given-up run will not say so itself.
    setTurnedOff();
}

void CFFmpegCamera::createSnapshot()
{
    Q_D(CFFmpegCamera);
    if (!d->mpThread) {
        qDebug() << Z_FUNC << ": video capture thread is null";
        return;
    }
    d->mSnapshotWanted = true;
    connect(d->mpThread, SIGNAL(frameAvailable(CAvFrame)), this, SLOT(_q_handleAvFrame(CAvFrame)),
            Qt::UniqueConnection);
    if (d->mpThread->isRunning())
        return;
    if (d->deviceIsHeld()) {
        d->refuseStart();
        return;
    }
    d->mpThread->setSnapshot(true);
    d->mpThread->start(QThread::InheritPriority);
}

#include "moc_cffmpegcamera.cpp"
