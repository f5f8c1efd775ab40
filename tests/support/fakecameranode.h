#ifndef FAKECAMERANODE_H
#define FAKECAMERANODE_H

#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// The web camera of support/fakecamera.c for a run of the whole program: it
// preloads the library into the client, which then finds a YUYV camera
// "Test Cam" at /dev/video0 and captures from it through the video
// libraries' own "video4linux2" input, as from a real camera. The picture:
// four vertical bars, red, green, blue and white. While the client runs the
// camera can be unplugged and its driver made to hang.
class FakeCameraNode
{
public:
    enum Kind {
        Camera,
        // A device that answers every request with EINVAL.
        EveryRequestFails,
        // /dev/null in the camera's place.
        NullDevice,
        // A regular file in the camera's place.
        RegularFile
    };

    explicit FakeCameraNode(Kind kind = Camera, const QSize &size = QSize(640, 480), int rate = 30);

    // Frames that many bytes shorter than the format announces.
    void setCutBytes(int bytes) { m_cut = bytes; }
    // The client's environment: the camera preloaded, and no test camera of
    // test builds, so the capture takes the road it takes in a release.
    void apply(QProcess &process) const;

    void unplug() { setSwitch(QStringLiteral("gone"), true); }
    void plugIn() { setSwitch(QStringLiteral("gone"), false); }
    // No frame comes any more; a capture waits in the driver until unhang().
    void hang() { setSwitch(QStringLiteral("hang"), true); }
    void unhang() { setSwitch(QStringLiteral("hang"), false); }

    // The colours of the bars, left to right, as RGB.
    static QList<QColor> bars();
    // Threads of the process that capture (their name is the capture
    // thread's class, cut to 15 characters).
    static int captureThreads(qint64 pid);
    // Descriptors the process holds of the camera.
    static int cameraDescriptors(qint64 pid);

private:
    void setSwitch(const QString &name, bool on) const;

    QTemporaryDir m_control;
    Kind m_kind;
    QSize m_size;
    int m_rate;
    int m_cut = 0;
};

#endif // FAKECAMERANODE_H
