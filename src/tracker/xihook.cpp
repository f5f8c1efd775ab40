#include "xihook.h"

#include "core/trace.h"

// Xlib after the toolkit: its macros (Bool, Status) break toolkit headers.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
int deviceId(Display *display, const char *name, int fallback)
{
    int count = 0;
    XIDeviceInfo *devices = XIQueryDevice(display, XIAllDevices, &count);
    int id = fallback;
    for (int i = 0; i < count; ++i) {
        if (qstrcmp(devices[i].name, name) == 0) {
            id = devices[i].deviceid;
            break;
        }
    }
    if (devices)
        XIFreeDeviceInfo(devices);
    return id;
}

void selectOnEveryRoot(Display *display, XIEventMask *mask)
{
    for (int screen = 0; screen < ScreenCount(display); ++screen)
        XISelectEvents(display, RootWindow(display, screen), mask, 1);
}
} // namespace

XIHook::XIHook(QObject *parent)
    : CSoftThread(parent)
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        qWarning() << Z_FUNC << ": at [1] display is null";
        return;
    }
    selectEvents();
}

XIHook::~XIHook()
{
    stop();
    wait();
    if (m_display)
        XCloseDisplay(m_display);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void XIHook::selectEvents()
{
    int event = 0;
    int error = 0;
    if (!XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error)) {
        m_opcode = -1;
        qWarning() << Z_FUNC << ": at [1] X Input extension not available";
        return;
    }
    // From 2.1 on raw events come also while another client grabs the
    // device (a menu that is open, a drag).
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(m_display, &major, &minor) != Success) {
        qWarning() << Z_FUNC << ": at [2] X Input 2 not available";
        m_opcode = -1;
        return;
    }

    unsigned char bits[4] = {0, 0, 0, 0};
    XIEventMask mask;
    mask.deviceid = 0;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    mask.deviceid = deviceId(m_display, "Virtual core keyboard", mask.deviceid);
    selectOnEveryRoot(m_display, &mask);

    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    mask.deviceid = deviceId(m_display, "Virtual core pointer", mask.deviceid);
    selectOnEveryRoot(m_display, &mask);
    XFlush(m_display);
}

void XIHook::stop()
{
    CSoftThread::stop();
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        ssize_t written = ::write(m_wakeFd, &one, sizeof(one));
        Q_UNUSED(written)
    }
}

bool XIHook::wheelCounts(const timeval *last, const timeval &now)
{
    if (!last)
        return true;
    const long long seconds = (long long)now.tv_sec - last->tv_sec;
    const long long micros = seconds > 1000 || seconds < -1000
                                 ? INT_MAX
                                 : seconds * 1000000 + (now.tv_usec - last->tv_usec);
    return micros > 999999;
}

void XIHook::run()
{
    if (!m_display) {
        qDebug() << Z_FUNC << ": at [1] no display, nothing to read";
        setStopped(true);
        return;
    }
    timeval lastWheel = {0, 0};
    bool wheelSeen = false;
    pollfd fds[2];
    fds[0].fd = ConnectionNumber(m_display);
    fds[0].events = POLLIN;
    fds[1].fd = m_wakeFd;
    fds[1].events = POLLIN;
    while (!isStopped()) {
        if (XPending(m_display) > 0) {
            readPendingEvents(&lastWheel, &wheelSeen);
            continue;
        }
        fds[0].revents = 0;
        fds[1].revents = 0;
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            qWarning() << Z_FUNC << ": at [2] poll failed" << errno;
            break;
        }
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            qWarning() << Z_FUNC << ": at [3] the X connection is gone";
            break;
        }
    }
    qDebug() << Z_FUNC << ": at [4] reader ends";
}

void XIHook::readPendingEvents(timeval *lastWheel, bool *wheelSeen)
{
    while (XPending(m_display) > 0 && !isStopped()) {
        timeval noted;
        gettimeofday(&noted, nullptr);
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode
            || !XGetEventData(m_display, cookie))
            continue;
        if (cookie->evtype == XI_RawKeyPress) {
            emit keyboardEvent();
        } else if (cookie->evtype == XI_RawButtonPress) {
            const int button = static_cast<XIRawEvent *>(cookie->data)->detail;
            if (button == 4 || button == 5) {
                if (!*wheelSeen) {
                    emit mouseEvent();
                    gettimeofday(lastWheel, nullptr);
                    *wheelSeen = true;
                } else {
                    if (wheelCounts(lastWheel, noted))
                        emit mouseEvent();
                    *lastWheel = noted;
                }
            } else {
                emit mouseEvent();
            }
        }
        XFreeEventData(m_display, cookie);
    }
}
