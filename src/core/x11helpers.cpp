#include "x11helpers.h"

#include <QX11Info>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {
Display *sDisplay = nullptr;
bool sFetched = false;
} // namespace

Display *x11Display()
{
    if (!sFetched) {
        sDisplay = QX11Info::display();
        sFetched = true;
    }
    return sDisplay;
}

Window x11RootWindow(int screen)
{
    Display *display = x11Display();
    if (!display)
        return 0;
    if (screen == -1)
        return XDefaultRootWindow(display);
    // A screen the display does not have would be read out of bounds.
    if (screen < 0 || screen >= XScreenCount(display))
        return 0;
    return XRootWindowOfScreen(XScreenOfDisplay(display, screen));
}

void x11Sync()
{
    // A round trip on the toolkit's own XCB connection (it flushes what is
    // queued and keeps the events). Xlib's XSync beside the toolkit's event
    // reader thread can wait for its reply forever, as a start among thirty
    // simultaneous ones once did.
    xcb_connection_t *connection = x11Display() ? QX11Info::connection() : nullptr;
    if (!connection)
        return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
