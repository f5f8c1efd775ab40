// YUV420P pictures of a raw file through CAvFrame and CVideoConverter into
// RGB888 QImages, as the capture road does with each decoded picture.
// Usage: bench_video_convert <file.yuv> <width> <height>
// Prints "frames <n> seconds <s>" from main() on; bench/video_convert.sh
// times the whole process from outside, as it times ffmpeg's.
#include "ffmpeg/cavframe.h"
#include "ffmpeg/cffmpeg.h"
#include "ffmpeg/cvideoconverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication app(argc, argv);
    // Trace lines are dropped, as ffmpeg runs with -v error: written to a
    // terminal they would take part in the timings.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (argc != 4)
        return 2;
    const int width = atoi(argv[2]);
    const int height = atoi(argv[3]);
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    if (!ffmpeg->isLoaded())
        return 3;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 4;
    const int size = ffmpeg->pictureSize(PIX_FMT_YUV420P, width, height);
    QByteArray bytes(size, Qt::Uninitialized);
    AVFrame *source = ffmpeg->allocFrame();
    ffmpeg->fillPicture(source, reinterpret_cast<uint8_t *>(bytes.data()), PIX_FMT_YUV420P, width, height);
    CVideoConverter converter;
    int frames = 0;
    qint64 checksum = 0;
    while (file.read(bytes.data(), size) == size) {
        const CAvFrame decoded(source, width, height, PIX_FMT_YUV420P);
        const QImage image = converter.convertFrame(decoded).toImage();
        checksum += image.constBits()[(frames * 7919) % image.sizeInBytes()];
        ++frames;
    }
    ffmpeg->freeFrame(source);
    QTextStream(stdout) << "frames " << frames << " seconds " << clock.nsecsElapsed() / 1e9 << " checksum " << checksum
                        << "\n";
    return 0;
}
