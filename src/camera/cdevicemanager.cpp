#include "cdevicemanager.h"

#include "camera/ctestcamera.h"
#include "camera/cvideodeviceprobe.h"
#include "core/csettingsv2ro.h"
#include "core/trace.h"

#include <QAtomicPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>

static_assert(sizeof(v4l2_capability) == 104, "the capability record");
static_assert(sizeof(v4l2_frmsizeenum) == 44, "the frame-size record");

namespace {
QAtomicPointer<CVideoDeviceProbe> s_probe;

const int LastNode = 64;
// No camera has this many; a driver that answers on and on is cut off here.
const quint32 MaxEntries = 1024;

// Errors that only say there is no camera behind the path.
bool isNoCamera(int error)
{
    return error == ENOENT || error == EACCES || error == ENOTTY || error == EBUSY;
}

void traceFailure(const char *function, const QString &path, int error)
{
    if (isNoCamera(error))
        qDebug().noquote() << function << ": no camera here:" << path << std::strerror(error);
    else
        qWarning().noquote() << function << ":" << path << std::strerror(error);
}
} // namespace

void CDeviceManager::setProbe(CVideoDeviceProbe *probe)
{
    s_probe.storeRelease(probe);
}

CVideoDeviceProbe *CDeviceManager::probe()
{
    CVideoDeviceProbe *replaced = s_probe.loadAcquire();
    if (!replaced)
        replaced = CTestCamera::probe();
    return replaced ? replaced : CVideoDeviceProbe::system();
}

QList<CDeviceDescription> CDeviceManager::devices()
{
    CVideoDeviceProbe *nodes = probe();
    QList<CDeviceDescription> found;
    int absent = 0;
    for (int n = 0; n <= LastNode; ++n) {
        const QString path = QStringLiteral("/dev/video%1").arg(n);
        const int fd = nodes->open(path);
        if (fd < 0) {
            // Missing nodes are the rule; they are counted, not traced one by one.
            if (errno == ENOENT)
                ++absent;
            else
                traceFailure("CDeviceManager::devices", path, errno);
            continue;
        }
        v4l2_capability capability;
        std::memset(&capability, 0, sizeof capability);
        int result;
        do {
            result = nodes->ioctl(fd, VIDIOC_QUERYCAP, &capability);
        } while (result == -1 && errno == EINTR);
        if (result == 0) {
            const auto *card = reinterpret_cast<const char *>(capability.card);
            const QString name = QString::fromLocal8Bit(card, int(strnlen(card, sizeof capability.card)));
            found << CDeviceDescription(name, path, name + QStringLiteral(" (") + path + QLatin1Char(')'));
        } else {
            traceFailure("CDeviceManager::devices", path, errno);
        }
        nodes->close(fd);
    }
    if (absent > 0)
        qDebug() << Z_FUNC << ": no camera here:" << absent << "nodes absent," << found.size() << "found";
    return found;
}

CDeviceDescription CDeviceManager::present(const CDeviceDescription &device)
{
    const bool byName = device.path().isEmpty();
    if (byName && device.deviceName().isEmpty())
        return CDeviceDescription();
    const QList<CDeviceDescription> found = devices();
    for (const CDeviceDescription &candidate : found) {
        if (byName ? candidate.deviceName() == device.deviceName() : candidate.path() == device.path())
            return candidate;
    }
    return CDeviceDescription();
}

CDeviceDescription CDeviceManager::snapshotsCamera()
{
    return storedOrFirst(QStringLiteral("Snapshots"), QStringLiteral("cameraDeviceName"));
}

CDeviceDescription CDeviceManager::minicamCamera()
{
    return storedOrFirst(QStringLiteral("Minicam"), QStringLiteral("currentCamera"));
}

CDeviceDescription CDeviceManager::storedOrFirst(const QString &group, const QString &key)
{
    QVariant stored;
    {
        CSettingsV2RO settings;
        settings.beginGroup(group);
        stored = settings.value(key);
    }
    const CDeviceDescription device = CDeviceDescription::fromSetting(stored, group + QLatin1Char('/') + key);
    // A stored camera counts even while it is unplugged.
    if (!device.isEmpty())
        return device;
    const QList<CDeviceDescription> present = devices();
    return present.isEmpty() ? CDeviceDescription() : present.first();
}

int CDeviceManager::openDevice(CVideoDeviceProbe *nodes, const CDeviceDescription &device)
{
    const int fd = nodes->open(device.path());
    if (fd < 0) {
        const int error = errno;
        qDebug() << "CDeviceManager: can't open device " << device;
        traceFailure("CDeviceManager::openDevice", device.path(), error);
    }
    return fd;
}

// Issues request with record for the indexes 0, 1, 2 ... until the device
// says no; take gets each answer. Only the index is rewritten between requests.
template<typename Record, typename Take>
void CDeviceManager::enumerate(CVideoDeviceProbe *nodes, int fd, unsigned long request, Record &record,
                               const QString &path, Take take)
{
    for (quint32 index = 0;; ++index) {
        if (index == MaxEntries) {
            qWarning() << Z_FUNC << ":" << path << "lists more than" << MaxEntries << "entries, cut off";
            return;
        }
        record.index = index;
        if (nodes->ioctl(fd, request, &record) != 0) {
            // Past the last entry the device says EINVAL; at the first, a node
            // that is no camera says so.
            if (index == 0 && isNoCamera(errno))
                traceFailure("CDeviceManager::enumerate", path, errno);
            return;
        }
        take(record);
    }
}

QList<CVideoFormat> CDeviceManager::videoFormats(const CDeviceDescription &device)
{
    CVideoDeviceProbe *nodes = probe();
    QList<CVideoFormat> formats;
    const int fd = openDevice(nodes, device);
    if (fd < 0)
        return formats;
    v4l2_fmtdesc record;
    std::memset(&record, 0, sizeof record);
    record.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    enumerate(nodes, fd, VIDIOC_ENUM_FMT, record, device.path(),
              [&formats](const v4l2_fmtdesc &answer) { formats << CVideoFormat(answer); });
    nodes->close(fd);
    return formats;
}

QList<QSize> CDeviceManager::frameSizes(const CVideoFormat &format, const CDeviceDescription &device)
{
    CVideoDeviceProbe *nodes = probe();
    QList<QSize> sizes;
    const int fd = openDevice(nodes, device);
    if (fd < 0)
        return sizes;
    v4l2_frmsizeenum record;
    std::memset(&record, 0, sizeof record);
    record.pixel_format = format.pixelFormat();
    record.type = V4L2_FRMSIZE_TYPE_DISCRETE;
    // Every answer counts as a discrete size.
    enumerate(nodes, fd, VIDIOC_ENUM_FRAMESIZES, record, device.path(), [&sizes](const v4l2_frmsizeenum &answer) {
        sizes << QSize(int(answer.discrete.width), int(answer.discrete.height));
    });
    nodes->close(fd);
    std::sort(sizes.begin(), sizes.end(), [](const QSize &a, const QSize &b) {
        return a.width() != b.width() ? a.width() < b.width() : a.height() < b.height();
    });
    return sizes;
}
