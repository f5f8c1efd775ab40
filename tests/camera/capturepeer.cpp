#include "capturepeer.h"

#include "camera/cffmpegvideocapturethread.h"

#include <QFile>

#include <sys/stat.h>

namespace CapturePeer {
namespace {
QString source(int width, int height, int rate)
{
    return QStringLiteral("testsrc=size=%1x%2:rate=%3").arg(width).arg(height).arg(rate);
}
} // namespace

QImage referencePicture(int width, int height)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", source(width, height, 10), "-frames:v",
                                            "1", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return QImage();
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    if (bytes.size() != width * height * 3)
        return QImage();
    return QImage(reinterpret_cast<const uchar *>(bytes.constData()), width, height, width * 3,
                  QImage::Format_RGB888)
        .copy();
}

void useTestPicture(int width, int height, int rate, bool realtime)
{
    if (width <= 0)
        CFFmpegVideoCaptureThread::setTestInput(QByteArray(), QString());
    else
        CFFmpegVideoCaptureThread::setTestInput(
            "lavfi", source(width, height, rate) + (realtime ? QStringLiteral(",realtime") : QString()));
}

MjpegFifo::MjpegFifo(int frames)
{
    const QString fifo = m_dir.filePath(QStringLiteral("camera.fifo"));
    m_stream = m_dir.filePath(QStringLiteral("camera.mjpeg"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", source(320, 240, 10), "-frames:v",
                                            QString::number(frames), "-f", "mjpeg", m_stream});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0 || !QFile::exists(m_stream))
        return;
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return;
    m_fifo = fifo;
}

MjpegFifo::~MjpegFifo()
{
    killWriter();
}

bool MjpegFifo::startWriter()
{
    // One process, so killing it closes the FIFO's only writing end.
    m_writer.start(QStringLiteral("python3"),
                   {"-c",
                    "import os, sys, time\n"
                    "parent = os.getppid()\n"
                    "data = open(sys.argv[1], 'rb').read()\n"
                    "# Read-write: the open does not wait for the capture.\n"
                    "out = os.open(sys.argv[2], os.O_RDWR)\n"
                    "os.write(out, data)\n"
                    "# Silent from now on, until killed or orphaned.\n"
                    "while os.getppid() == parent:\n"
                    "    time.sleep(0.2)\n",
                    m_stream, m_fifo});
    return m_writer.waitForStarted(10000);
}

void MjpegFifo::killWriter()
{
    if (m_writer.state() == QProcess::NotRunning)
        return;
    m_writer.kill();
    m_writer.waitForFinished(5000);
}
} // namespace CapturePeer
