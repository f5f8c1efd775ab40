#include "fakevideodevices.h"

#include "camera/cdevicemanager.h"

#include <cerrno>
#include <cstring>
#include <linux/videodev2.h>

namespace {
QString nodePath(int node)
{
    return QStringLiteral("/dev/video%1").arg(node);
}

// Copies text into a fixed field, cut at its size (no NUL when it fills it).
template<size_t N>
void fill(__u8 (&field)[N], const QByteArray &text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), qMin(size_t(text.size()), N));
}
} // namespace

FakeVideoDevices::FakeVideoDevices()
{
    CDeviceManager::setProbe(this);
}

FakeVideoDevices::~FakeVideoDevices()
{
    CDeviceManager::setProbe(nullptr);
}

void FakeVideoDevices::addCamera(int node, const QByteArray &card, const QList<Format> &formats)
{
    Node &entry = m_nodes[nodePath(node)];
    entry.card = card;
    entry.formats = formats;
}

void FakeVideoDevices::addBrokenNode(int node, int openError, int queryError)
{
    Node &entry = m_nodes[nodePath(node)];
    entry.openError = openError;
    entry.queryError = queryError;
}

void FakeVideoDevices::interruptQueries(int node, int times)
{
    m_nodes[nodePath(node)].interruptions = times;
}

int FakeVideoDevices::open(const QString &path)
{
    m_opened << path;
    const auto node = m_nodes.constFind(path);
    if (node == m_nodes.constEnd() || node->openError) {
        errno = node == m_nodes.constEnd() ? ENOENT : node->openError;
        return -1;
    }
    m_open.insert(m_nextFd, path);
    return m_nextFd++;
}

int FakeVideoDevices::ioctl(int fd, unsigned long request, void *argument)
{
    m_requests << request;
    if (!m_open.contains(fd)) {
        errno = EBADF;
        return -1;
    }
    Node &node = m_nodes[m_open.value(fd)];
    switch (request) {
    case VIDIOC_QUERYCAP: {
        if (_IOC_SIZE(request) != 104)
            break;
        if (node.interruptions > 0) {
            --node.interruptions;
            errno = EINTR;
            return -1;
        }
        if (node.queryError) {
            errno = node.queryError;
            return -1;
        }
        auto *record = static_cast<v4l2_capability *>(argument);
        fill(record->driver, "fake");
        fill(record->card, node.card);
        record->capabilities = V4L2_CAP_VIDEO_CAPTURE;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        if (_IOC_SIZE(request) != 64)
            break;
        auto *record = static_cast<v4l2_fmtdesc *>(argument);
        if (record->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || record->index >= quint32(node.formats.size())) {
            errno = EINVAL;
            return -1;
        }
        const Format &format = node.formats.at(int(record->index));
        fill(record->description, format.description);
        record->pixelformat = format.pixelFormat;
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        if (_IOC_SIZE(request) != 44)
            break;
        auto *record = static_cast<v4l2_frmsizeenum *>(argument);
        for (const Format &format : qAsConst(node.formats)) {
            if (format.pixelFormat != record->pixel_format || record->index >= quint32(format.sizes.size()))
                continue;
            const QSize size = format.sizes.at(int(record->index));
            record->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            record->discrete.width = quint32(size.width());
            record->discrete.height = quint32(size.height());
            return 0;
        }
        errno = EINVAL;
        return -1;
    }
    default:
        errno = ENOTTY;
        return -1;
    }
    errno = EFAULT;
    return -1;
}

void FakeVideoDevices::close(int fd)
{
    m_open.remove(fd);
}
