#include "cvideodeviceprobe.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class SystemProbe : public CVideoDeviceProbe
{
public:
    int open(const QString &path) override
    {
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat status;
        if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
            // A file or a folder in the node's place is no camera.
            ::close(fd);
            errno = ENOTTY;
            return -1;
        }
        return fd;
    }
    int ioctl(int fd, unsigned long request, void *argument) override { return ::ioctl(fd, request, argument); }
    void close(int fd) override { ::close(fd); }
};
} // namespace

CVideoDeviceProbe::~CVideoDeviceProbe() = default;

CVideoDeviceProbe *CVideoDeviceProbe::system()
{
    static SystemProbe probe;
    return &probe;
}
