#include "cffmpegvideocapturethread.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMutexLocker>

#include "camera/ctestcamera.h"
#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "ffmpeg/cffmpeg.h"
#include "ffmpeg/cvideoconverter.h"

namespace {
const char *const CameraFormat = "video4linux2";

struct TestInput
{
    QMutex mutex;
    QByteArray format;
    QString url;
};

TestInput &testInput()
{
    static TestInput input;
    return input;
}

QString sizeText(int width, int height)
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

bool acceptedSide(int side)
{
    return side >= 0 && side <= CFFmpegVideoCaptureThread::MaxFrameSide;
}
} // namespace

// What one run holds; released in reverse order of taking, whatever ends
// the run.
struct CFFmpegVideoCaptureThread::Run
{
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVFrame *picture = nullptr;
    AVPacket *packet = nullptr;
    int videoStream = -1;

    ~Run()
    {
        if (packet)
            ffmpeg->freePacket(packet);
        if (picture)
            ffmpeg->freeFrame(picture);
        if (codec)
            ffmpeg->releaseCodec(codec);
        if (format)
            ffmpeg->closeInput(&format);
    }
};

CFFmpegVideoCaptureThread::CFFmpegVideoCaptureThread(QObject *parent)
    : QThread(parent)
    , mStopped(true)
    , mSnapshot(false)
    , mFrameSize(640, 480)
    , mpConverter(nullptr)
{
    qDebug() << Z_FUNC;
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    if (CFFMpeg::av_register_all_f registerAll = ffmpeg->libraryVersion(CFFMpeg::AvFormat) > 0
                                                       && ffmpeg->libraryVersion(CFFMpeg::AvFormat) < 59
                                                   ? ffmpeg->get_av_register_all()
                                                   : nullptr)
        registerAll();
    if (ffmpeg->libraryVersion(CFFMpeg::AvDevice) > 0) {
        if (CFFMpeg::avdevice_register_all_f registerDevices = ffmpeg->get_avdevice_register_all())
            registerDevices();
    }
}

CFFmpegVideoCaptureThread::~CFFmpegVideoCaptureThread()
{
    qDebug() << Z_FUNC;
}

void CFFmpegVideoCaptureThread::start(QThread::Priority priority)
{
    if (isRunning())
        return;
    {
        QMutexLocker lock(&mMutex);
        mStopped = false;
    }
    QThread::start(priority);
}

QString CFFmpegVideoCaptureThread::errorString() const
{
    QMutexLocker lock(&mMutex);
    return mErrorString;
}

bool CFFmpegVideoCaptureThread::isSnapshot() const
{
    QMutexLocker lock(&mMutex);
    return mSnapshot;
}

QSize CFFmpegVideoCaptureThread::frameSize() const
{
    QMutexLocker lock(&mMutex);
    return mFrameSize;
}

CAvFrame CFFmpegVideoCaptureThread::lastFrame() const
{
    QMutexLocker lock(&mMutex);
    return mLastFrame;
}

void CFFmpegVideoCaptureThread::setTestInput(const QByteArray &format, const QString &url)
{
    TestInput &input = testInput();
    QMutexLocker lock(&input.mutex);
    input.format = format;
    input.url = url;
}

void CFFmpegVideoCaptureThread::setDevice(const CDeviceDescription &device)
{
    if (isRunning()) {
        qDebug() << Z_FUNC << ": thread is running,operation request ignored,current device is " << mDevicePath;
        return;
    }
    mDevicePath = device.path();
}

void CFFmpegVideoCaptureThread::stop()
{
    {
        QMutexLocker lock(&mMutex);
        mLastFrame.clear();
        mStopped = true;
        mStopCondition.wakeAll();
    }
    qDebug() << Z_FUNC << ": stopped";
}

void CFFmpegVideoCaptureThread::setSnapshot(bool snapshot)
{
    if (isRunning()) {
        qDebug() << Z_FUNC << ": you can't change mode while thread is running";
        return;
    }
    QMutexLocker lock(&mMutex);
    mSnapshot = snapshot;
}

void CFFmpegVideoCaptureThread::setFrameSize(const QSize &size)
{
    {
        QMutexLocker lock(&mMutex);
        mFrameSize = size;
    }
    if (isRunning())
        qDebug() << Z_FUNC << ": Please restart thread for applying new frame size";
}

void CFFmpegVideoCaptureThread::setErrorString(const QString &text)
{
    qDebug() << Z_FUNC << ": error " << text;
    {
        QMutexLocker lock(&mMutex);
        mErrorString = text;
    }
    emit error(text);
}

int CFFmpegVideoCaptureThread::interrupted(void *opaque)
{
    return static_cast<CFFmpegVideoCaptureThread *>(opaque)->isStopped() ? 1 : 0;
}

bool CFFmpegVideoCaptureThread::isStopped() const
{
    QMutexLocker lock(&mMutex);
    return mStopped;
}

int CFFmpegVideoCaptureThread::snapshotDelay() const
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Minicam"));
    bool ok = false;
    const int seconds = settings.value(QStringLiteral("delay")).toInt(&ok);
    if (!ok)
        qWarning() << Z_FUNC << ": Minicam/delay is no number, taken as 1";
    // A day at most, so the product stays an int.
    return ok ? qBound(0, seconds, 86400) * 1000 : 1000;
}

void CFFmpegVideoCaptureThread::sleepSnapshotDelay()
{
    const int delay = snapshotDelay();
    QDeadlineTimer deadline(delay);
    QMutexLocker lock(&mMutex);
    while (!mStopped && !deadline.hasExpired())
        mStopCondition.wait(&mMutex, deadline);
}

void CFFmpegVideoCaptureThread::run()
{
    qDebug() << Z_FUNC;
    QByteArray formatName;
    QString url;
    {
        TestInput &input = testInput();
        QMutexLocker lock(&input.mutex);
        formatName = input.format;
        url = input.url;
    }
    if (formatName.isEmpty() && !CTestCamera::input(&formatName, &url)) {
        formatName = CameraFormat;
        url = mDevicePath;
    }
    const QSize size = frameSize();

    if (url.isEmpty()) {
        setErrorString(tr("Device name is empty"));
    } else if (!acceptedSide(size.width()) || !acceptedSide(size.height())) {
        setErrorString(tr("Invalid frame size %1").arg(sizeText(size.width(), size.height())));
    } else if (CFFMpeg::instance()->libraryVersion(CFFMpeg::AvCodec) == 0) {
        qDebug() << Z_FUNC << ": at [1] unable to find the ffmpeg libs";
    } else {
        Run run;
        CFFMpeg *ffmpeg = run.ffmpeg;
        CFFMpeg::av_find_input_format_f findFormat = ffmpeg->get_av_find_input_format();
        AVInputFormat *input = findFormat ? findFormat(formatName.constData()) : nullptr;
        CFFMpeg::avformat_open_input_f open = ffmpeg->get_avformat_open_input();
        if (!input) {
            if (CFFMpeg::av_iformat_next_f next = ffmpeg->get_av_iformat_next()) {
                for (AVInputFormat *known = next(nullptr); known; known = next(known))
                    qDebug() << Z_FUNC << ": at [1.1] " << static_cast<void *>(known);
            }
            setErrorString(QStringLiteral("Could not find format %1").arg(QLatin1String(formatName)));
        } else if (!open) {
            setErrorString(QStringLiteral("Could not open file %1").arg(url));
        } else {
            // The context comes with the stop flag as its interrupt check, so
            // stop() ends a read that waits for the device.
            run.format = ffmpeg->allocInputContext(&CFFmpegVideoCaptureThread::interrupted, this);
            if (open(&run.format, url.toLatin1().constData(), input, nullptr) != 0) {
                run.format = nullptr; // freed by the failed open
                setErrorString(QStringLiteral("Could not open file %1").arg(url));
            } else {
                capture(run);
            }
        }
    }
    {
        QMutexLocker lock(&mMutex);
        mStopped = true;
    }
    qDebug() << Z_FUNC << ": at [11] the run ended";
}

void CFFmpegVideoCaptureThread::capture(Run &run)
{
    CFFMpeg *ffmpeg = run.ffmpeg;
    CFFMpeg::avformat_find_stream_info_f findInfo = ffmpeg->get_avformat_find_stream_info();
    if (!findInfo || findInfo(run.format, nullptr) < 0) {
        qDebug() << Z_FUNC << ": at [2.3]";
        setErrorString(QStringLiteral("Couldn't find stream information"));
        return;
    }
    qDebug() << Z_FUNC << ": pFormatCtx==" << static_cast<void *>(run.format);
    CFFMpeg::av_find_best_stream_f findStream = ffmpeg->get_av_find_best_stream();
    AVCodec *decoder = nullptr;
    run.videoStream = findStream ? findStream(run.format, 0, -1, -1, &decoder, 0) : -1;
    qDebug() << Z_FUNC << ": at [4] pCodec == " << static_cast<void *>(decoder);
    if (run.videoStream < 0 || !decoder) {
        qDebug() << Z_FUNC << ": at [4.1] pCodec == " << static_cast<void *>(decoder);
        setErrorString(QStringLiteral("Could not find a video stream"));
        return;
    }
    run.codec = ffmpeg->streamCodec(run.format, run.videoStream);
    qDebug() << Z_FUNC << ": at [5]";
    qDebug() << Z_FUNC << ": at [6]";
    CFFMpeg::avcodec_open2_f openCodec = ffmpeg->get_avcodec_open2();
    qDebug() << Z_FUNC << ": at [6.1] p_avcodec_open2=" << reinterpret_cast<void *>(openCodec);
    if (!run.codec || !openCodec || openCodec(run.codec, decoder, nullptr) < 0) {
        setErrorString(QStringLiteral("Could not open codec"));
        qDebug() << Z_FUNC << ": at [6.2]";
        return;
    }
    int width = 0;
    int height = 0;
    int pixelFormat = CFFMpeg::noPixelFormat();
    // A stream that claims a giant picture is refused before the decoder
    // or the converter allocates for it.
    if (ffmpeg->pictureFormat(run.codec, &width, &height, &pixelFormat)
        && (!acceptedSide(width) || !acceptedSide(height))) {
        setErrorString(tr("Invalid frame size %1").arg(sizeText(width, height)));
        return;
    }
    run.picture = ffmpeg->allocFrame();
    qDebug() << Z_FUNC << ": at [7]";
    if (!run.picture) {
        setErrorString(QStringLiteral("Can' alloc frame"));
        qDebug() << Z_FUNC << ": at [7.1]";
        return;
    }
    qDebug() << Z_FUNC << ": at [8]";
    CVideoConverter converter;
    mpConverter = &converter;
    qDebug() << Z_FUNC << ": at [9]";
    run.packet = ffmpeg->allocPacket();
    CFFMpeg::av_read_frame_f readFrame = ffmpeg->get_av_read_frame();
    if (!run.packet || !readFrame) {
        mpConverter = nullptr;
        setErrorString(QStringLiteral("Could not read frame from camera"));
        return;
    }
    qDebug() << Z_FUNC << ": at [10]";

    bool snapshot = isSnapshot();
    while (!isStopped()) {
        if (snapshot) {
            // The first picture of a camera that just woke up is often dark.
            if (readFrame(run.format, run.packet) >= 0)
                ffmpeg->unrefPacket(run.packet);
            sleepSnapshotDelay();
            if (isStopped())
                break;
        }
        if (readFrame(run.format, run.packet) < 0) {
            // A read cut short by stop() is no failure.
            if (!isStopped()) {
                setErrorString(QStringLiteral("Could not read frame from camera"));
                stop();
            }
            break;
        }
        if (ffmpeg->packetStreamIndex(run.packet) != run.videoStream) {
            ffmpeg->unrefPacket(run.packet);
            continue;
        }
        int gotPicture = 0;
        const int result = ffmpeg->decodeVideo(run.codec, run.picture, &gotPicture, run.packet);
        qDebug() << "res " << result;
        if (result < 0)
            setErrorString(QStringLiteral("Could not decode video stream"));
        if (gotPicture && ffmpeg->pictureFormat(run.codec, &width, &height, &pixelFormat)) {
            if (!acceptedSide(width) || !acceptedSide(height)) {
                ffmpeg->unrefPacket(run.packet);
                setErrorString(tr("Invalid frame size %1").arg(sizeText(width, height)));
                break;
            }
            const CAvFrame rgb = converter.convertPicture(run.picture, width, height, pixelFormat);
            bool deliver = false;
            {
                QMutexLocker lock(&mMutex);
                // A frame decoded after stop() stays unseen: a stopped
                // capture has no last frame. The frame's pixels are shared,
                // so keeping it and sending it copy nothing.
                deliver = !mStopped && !rgb.isNull();
                if (deliver)
                    mLastFrame = rgb;
                snapshot = mSnapshot;
            }
            if (deliver)
                emit frameAvailable(rgb);
        }
        ffmpeg->unrefPacket(run.packet);
        if (snapshot)
            stop();
    }
    converter.clear();
    mpConverter = nullptr;
}
