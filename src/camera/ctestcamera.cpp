#include "ctestcamera.h"

#ifdef ZIRKO_TEST_HOOKS

#include <QDebug>
#include <QList>
#include <QSize>

#include <cerrno>
#include <cstring>
#include <linux/videodev2.h>

#include "camera/cvideodeviceprobe.h"
#include "core/trace.h"

namespace {
const char *const Variable = "ZIRKO_TEST_CAMERA";
const char *const NodePath = "/dev/video0";
const int NodeFd = 1000;

struct Asked
{
    QByteArray format;
    QString url;
};

const Asked &asked()
{
    static const Asked value = [] {
        Asked read;
        const QString text = qEnvironmentVariable(Variable);
        const int colon = text.indexOf(QLatin1Char(':'));
        if (text.isEmpty())
            return read;
        if (colon <= 0 || colon == text.size() - 1) {
            qWarning() << "CTestCamera:" << Variable << "is not \"<input format>:<url>\"; no test camera";
            return read;
        }
        read.format = text.left(colon).toLatin1();
        read.url = text.mid(colon + 1);
        qWarning() << "CTestCamera: test camera from" << Variable << ":" << text;
        return read;
    }();
    return value;
}

template<size_t N>
void fill(__u8 (&field)[N], const char *text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, qMin(std::strlen(text), N - 1));
}

// One node that answers the listing's three requests: a YUYV camera of
// three sizes.
class TestNodes : public CVideoDeviceProbe
{
public:
    int open(const QString &path) override
    {
        if (path != QLatin1String(NodePath)) {
            errno = ENOENT;
            return -1;
        }
        return NodeFd;
    }
    int ioctl(int fd, unsigned long request, void *argument) override
    {
        if (fd != NodeFd) {
            errno = EBADF;
            return -1;
        }
        if (request == VIDIOC_QUERYCAP) {
            auto *record = static_cast<v4l2_capability *>(argument);
            fill(record->driver, "test");
            fill(record->card, "Fake Cam");
            record->capabilities = V4L2_CAP_VIDEO_CAPTURE;
            return 0;
        }
        if (request == VIDIOC_ENUM_FMT) {
            auto *record = static_cast<v4l2_fmtdesc *>(argument);
            if (record->index != 0) {
                errno = EINVAL;
                return -1;
            }
            fill(record->description, "YUYV 4:2:2");
            record->pixelformat = V4L2_PIX_FMT_YUYV;
            return 0;
        }
        if (request == VIDIOC_ENUM_FRAMESIZES) {
            static const QList<QSize> sizes{QSize(320, 240), QSize(640, 480), QSize(1280, 720)};
            auto *record = static_cast<v4l2_frmsizeenum *>(argument);
            if (record->pixel_format != V4L2_PIX_FMT_YUYV || record->index >= quint32(sizes.size())) {
                errno = EINVAL;
                return -1;
            }
            record->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            record->discrete.width = quint32(sizes.at(int(record->index)).width());
            record->discrete.height = quint32(sizes.at(int(record->index)).height());
            return 0;
        }
        errno = ENOTTY;
        return -1;
    }
    void close(int) override {}
};
} // namespace

CVideoDeviceProbe *CTestCamera::probe()
{
    static TestNodes nodes;
    return asked().format.isEmpty() ? nullptr : &nodes;
}

bool CTestCamera::input(QByteArray *format, QString *url)
{
    if (asked().format.isEmpty())
        return false;
    *format = asked().format;
    *url = asked().url;
    return true;
}

#else

CVideoDeviceProbe *CTestCamera::probe()
{
    return nullptr;
}

bool CTestCamera::input(QByteArray *, QString *)
{
    return false;
}

#endif
