// What a camera sends: the input, as a Motion-JPEG stream (the format most
// cameras give) or, when it begins as a YUV4MPEG2 stream does, raw pictures
// (what the other cameras give), read by the capture thread through the
// libraries' demuxer and decoder and converted to RGB frames until the
// stream ends.
#include "fuzzsupport.h"
#include "camera/cdevicedescription.h"
#include "camera/cffmpegvideocapturethread.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString file = FuzzSupport::writeFile(QStringLiteral("camera.stream"), bytes);
    CFFmpegVideoCaptureThread::setTestInput(bytes.startsWith("YUV4MPEG2") ? "yuv4mpegpipe" : "mjpeg", file);
    CFFmpegVideoCaptureThread thread;
    thread.setDevice(CDeviceDescription(QStringLiteral("Fuzz Cam"), QStringLiteral("/dev/video0"), QString()));
    thread.start();
    // A file ends, so the run does; frames and errors go nowhere.
    thread.wait();
    return 0;
}
