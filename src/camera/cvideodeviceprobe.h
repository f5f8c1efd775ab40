#ifndef CVIDEODEVICEPROBE_H
#define CVIDEODEVICEPROBE_H

#include <QString>

// The road to the video device nodes: open, the Video4Linux2 requests and
// close, with the system calls' conventions (-1 and errno on failure). The
// device listing goes through the one in use (CDeviceManager::setProbe), so
// a machine without cameras can be given nodes of its own.
class CVideoDeviceProbe
{
public:
    virtual ~CVideoDeviceProbe();

    // A descriptor of the node, opened read-write and non-blocking; -1 with
    // errno set when it does not open, or is no device that can answer
    // (ENOTTY for anything but a character device).
    virtual int open(const QString &path) = 0;
    virtual int ioctl(int fd, unsigned long request, void *argument) = 0;
    virtual void close(int fd) = 0;

    // The machine's own nodes.
    static CVideoDeviceProbe *system();
};

#endif // CVIDEODEVICEPROBE_H
