#ifndef X11PEER_H
#define X11PEER_H

#include <QByteArray>
#include <QRect>

// An X connection of the test's own, playing another program on the
// desktop: it makes windows, sets their properties and names the active
// window on the root as a window manager would. Its windows go with it.
typedef struct _XDisplay Display;
typedef unsigned long Window;

class X11Peer
{
public:
    X11Peer();
    ~X11Peer();

    bool isValid() const { return m_display != nullptr; }
    Display *display() const { return m_display; }
    int screenCount() const;
    Window root(int screen = 0) const;

    // A window of 100 x 80 below parent (the first screen's root when 0).
    Window createWindow(Window parent = 0, bool map = false);
    // A mapped borderless window of one colour (0xRRGGBB), kept out of the
    // window manager's hands.
    Window cover(const QRect &rect, unsigned long pixel, int screen = 0);
    void destroyWindow(Window window);
    // An 8-bit property of the named type.
    void setProperty(Window window, const char *name, const char *type, const QByteArray &bytes);
    // _NET_ACTIVE_WINDOW on the first screen's root; remove drops it.
    void setActive(Window window);
    void removeActive();
    void sync();
    // The server's time now, from a property change on a window of ours.
    unsigned long serverTime();
    // Whether another client holds the keyboard grabbed, as an open menu
    // does. The probe never takes the keyboard itself, so a client grabbing
    // it meanwhile still gets it.
    bool keyboardGrabbed();

private:
    Display *m_display = nullptr;
    Window m_clock = 0;
};

#endif // X11PEER_H
