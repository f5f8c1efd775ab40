#ifndef CAPTUREPEER_H
#define CAPTUREPEER_H

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The camera stand-ins of these tests: FFmpeg's own test picture through the
// capture thread's test input, and an MJPEG stream behind a FIFO whose
// writer the test holds (kill it and the device is gone).
namespace CapturePeer {
// The test picture of that size, as the ffmpeg program makes its first
// frame in packed RGB; a null image when ffmpeg fails.
QImage referencePicture(int width, int height);
// Points every later capture run at the test picture, at rate frames a
// second as a camera gives them, or as fast as it comes when not realtime
// (an empty size gives the camera road back).
void useTestPicture(int width, int height, int rate = 10, bool realtime = true);

// A FIFO that a writer process fills with frames MJPEG frames of the test
// picture, then holds open without writing more until killed. The reader
// sees the last frame only at the end of the stream (the frame after it
// marks where it ends).
class MjpegFifo
{
public:
    explicit MjpegFifo(int frames = 20);
    ~MjpegFifo();
    bool isReady() const { return !m_fifo.isEmpty(); }
    QString path() const { return m_fifo; }
    // Starts the writer (it blocks until the capture opens the FIFO).
    bool startWriter();
    // The writer dies: the capture reads the end of the stream.
    void killWriter();

private:
    QTemporaryDir m_dir;
    QString m_fifo;
    QString m_stream;
    QProcess m_writer;
};
} // namespace CapturePeer

#endif // CAPTUREPEER_H
