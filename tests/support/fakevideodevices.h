#ifndef FAKEVIDEODEVICES_H
#define FAKEVIDEODEVICES_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QStringList>

#include "camera/cvideodeviceprobe.h"

// Video device nodes of the test's own for a machine without cameras: while
// it exists, the device listing reaches these instead of /dev. Each node
// answers the three Video4Linux2 requests (capabilities, formats, frame
// sizes) from what the test gave it; a request with a record of another size
// than the kernel's fails with EFAULT.
//
//     FakeVideoDevices nodes;
//     nodes.addCamera(0, "Fake Cam", {{V4L2_PIX_FMT_YUYV, "YUYV 4:2:2", {QSize(640, 480)}}});
class FakeVideoDevices : public CVideoDeviceProbe
{
public:
    struct Format
    {
        quint32 pixelFormat;
        QByteArray description;
        QList<QSize> sizes;
    };

    FakeVideoDevices();
    ~FakeVideoDevices() override;

    // A camera at /dev/video<node> with that card name.
    void addCamera(int node, const QByteArray &card, const QList<Format> &formats = {});
    // A node whose open fails with openError, or, when that is 0, whose
    // capability query fails with queryError.
    void addBrokenNode(int node, int openError, int queryError = 0);
    // The node's capability query is interrupted (EINTR) that many times first.
    void interruptQueries(int node, int times);

    // Every path asked for, in order.
    QStringList opened() const { return m_opened; }
    // Descriptors opened and not closed yet.
    int openDescriptors() const { return m_open.size(); }
    // The requests made, in order.
    QList<unsigned long> requests() const { return m_requests; }

    int open(const QString &path) override;
    int ioctl(int fd, unsigned long request, void *argument) override;
    void close(int fd) override;

private:
    struct Node
    {
        QByteArray card;
        QList<Format> formats;
        int openError = 0;
        int queryError = 0;
        int interruptions = 0;
    };
    QMap<QString, Node> m_nodes;
    QMap<int, QString> m_open;
    QStringList m_opened;
    QList<unsigned long> m_requests;
    int m_nextFd = 1000;
};

#endif // FAKEVIDEODEVICES_H
