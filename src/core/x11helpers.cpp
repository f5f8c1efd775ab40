#include "x11helpers.h"

#include <QX11Info>

#include <X11/Xlib.h>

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
    if (Display *display = x11Display())
        XSync(display, False);
}
