// Frames delivered as QImages through the capture thread from FFmpeg's test
// picture, unthrottled: prints "frames N seconds S cpu C" for the first N
// pictures (wall time from start() to the last picture, CPU of the whole
// process over the same time). bench/camera.sh times the whole process from
// outside, as it times ffmpeg's.
#include "camera/cdevicedescription.h"
#include "camera/cffmpegvideocapturethread.h"
#include "core/configv2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <sys/resource.h>

namespace {
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Trace lines are dropped, as ffmpeg runs with -v error: written to a
    // terminal they would take part in the timings.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s CONFIG-DIR SIZE FRAMES\n", argv[0]);
        return 2;
    }
    ConfigV2::set_path2files(QString::fromLocal8Bit(argv[1]));
    const int wanted = QByteArray(argv[3]).toInt();
    CFFmpegVideoCaptureThread::setTestInput("lavfi", QStringLiteral("testsrc=size=%1:rate=30").arg(argv[2]));
    CFFmpegVideoCaptureThread thread;
    thread.setDevice(CDeviceDescription(QStringLiteral("Bench"), QStringLiteral("/dev/video0"), QString()));
    int frames = 0;
    qint64 bytes = 0;
    QElapsedTimer clock;
    double cpuAtStart = 0;
    double seconds = 0;
    double cpu = 0;
    QObject::connect(&thread, &CFFmpegVideoCaptureThread::frameAvailable, &application, [&](const CAvFrame &frame) {
        if (frames >= wanted)
            return;
        const QImage picture = frame.toImage();
        bytes += picture.sizeInBytes();
        if (++frames == wanted) {
            seconds = clock.nsecsElapsed() / 1e9;
            cpu = cpuSeconds() - cpuAtStart;
            thread.stop();
            QCoreApplication::quit();
        }
    });
    QObject::connect(&thread, &QThread::finished, &application, &QCoreApplication::quit);
    cpuAtStart = cpuSeconds();
    clock.start();
    thread.start();
    application.exec();
    thread.stop();
    thread.wait();
    std::printf("frames %d seconds %.4f cpu %.4f bytes %lld\n", frames, seconds, cpu, static_cast<long long>(bytes));
    return frames == wanted ? 0 : 1;
}
