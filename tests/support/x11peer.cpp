#include "x11peer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

X11Peer::X11Peer()
    : m_display(XOpenDisplay(nullptr))
{
}

X11Peer::~X11Peer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

int X11Peer::screenCount() const
{
    return ScreenCount(m_display);
}

Window X11Peer::root(int screen) const
{
    return RootWindow(m_display, screen);
}

Window X11Peer::createWindow(Window parent, bool map)
{
    const Window window = XCreateSimpleWindow(m_display, parent ? parent : root(), 0, 0, 100, 80, 0, 0, 0);
    if (map)
        XMapWindow(m_display, window);
    sync();
    return window;
}

Window X11Peer::cover(const QRect &rect, unsigned long pixel, int screen)
{
    const Window window = XCreateSimpleWindow(m_display, root(screen), rect.x(), rect.y(), unsigned(rect.width()),
                                              unsigned(rect.height()), 0, 0, pixel);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(m_display, window, CWOverrideRedirect, &attributes);
    XMapWindow(m_display, window);
    sync();
    return window;
}

void X11Peer::destroyWindow(Window window)
{
    XDestroyWindow(m_display, window);
    sync();
}

void X11Peer::setProperty(Window window, const char *name, const char *type, const QByteArray &bytes)
{
    XChangeProperty(m_display, window, XInternAtom(m_display, name, False), XInternAtom(m_display, type, False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    sync();
}

void X11Peer::setActive(Window window)
{
    const unsigned long value = window;
    XChangeProperty(m_display, root(), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&value), 1);
    sync();
}

void X11Peer::removeActive()
{
    XDeleteProperty(m_display, root(), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False));
    sync();
}

void X11Peer::sync()
{
    XSync(m_display, False);
}

unsigned long X11Peer::serverTime()
{
    if (!m_clock) {
        m_clock = XCreateSimpleWindow(m_display, root(), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_clock, PropertyChangeMask);
    }
    XChangeProperty(m_display, m_clock, XInternAtom(m_display, "ZIRKO_TEST_CLOCK", False), XA_STRING, 8,
                    PropModeReplace, nullptr, 0);
    XEvent event;
    XWindowEvent(m_display, m_clock, PropertyChangeMask, &event);
    return event.xproperty.time;
}

bool X11Peer::keyboardGrabbed()
{
    // A grab asked for a time ahead of the server's is refused as such
    // (GrabInvalidTime), but the server answers AlreadyGrabbed before it
    // looks at the time.
    const int status = XGrabKeyboard(m_display, root(), False, GrabModeAsync, GrabModeAsync, serverTime() + 60000);
    if (status == GrabSuccess)
        XUngrabKeyboard(m_display, CurrentTime);
    return status == AlreadyGrabbed;
}
