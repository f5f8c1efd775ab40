#include "cdevicemanager.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
QMutex probeMutex;
CDeviceManager::Probe &replacedProbe()
{
    static CDeviceManager::Probe probe;
    return probe;
}
} // namespace

QList<CDeviceDescription> CDeviceManager::devices()
{
    Probe probe;
    {
        QMutexLocker lock(&probeMutex);
        probe = replacedProbe();
    }
    return probe ? probe() : probeNodes();
}

void CDeviceManager::setProbe(const Probe &probe)
{
    QMutexLocker lock(&probeMutex);
    replacedProbe() = probe;
}

QList<CDeviceDescription> CDeviceManager::probeNodes()
{
    QList<CDeviceDescription> found;
    for (int n = 0; n <= 64; ++n) {
        const QString path = QStringLiteral("/dev/video%1").arg(n);
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability capability;
        std::memset(&capability, 0, sizeof capability);
        int result;
        do {
            result = ::ioctl(fd, VIDIOC_QUERYCAP, &capability);
        } while (result == -1 && errno == EINTR);
        if (result == 0) {
            const QString name = QString::fromLocal8Bit(
                reinterpret_cast<const char *>(capability.card), int(strnlen(reinterpret_cast<const char *>(capability.card), sizeof capability.card)));
            found << CDeviceDescription(name, path, name + QStringLiteral(" (") + path + QLatin1Char(')'));
        }
        ::close(fd);
    }
    return found;
}
