#ifndef CWINDOWSYSTEM_H
#define CWINDOWSYSTEM_H

#include <QString>
#include <QWidget>

// The X11 desktop queries the program needs: the active window, its title,
// screen and frame, the user's idle time, whether a screen saver or a
// powered-down monitor hides the screen, raising one of our own windows and
// the log-in launch entries. Everything talks to the toolkit's display
// connection, so call it on the GUI thread only.
class CWindowSystem
{
public:
    // "no title" when no window is active or it has no name; empty without
    // an X display. At most the first 400 bytes of the name are read.
    static QString activeWindowTitle();
    // The top-level frame (child of the root) holding the active window;
    // the window itself when none is found within 5 levels; 0 for none.
    static WId activeWindowWithBorder();
    // The X screen of the active window, else the default screen.
    static int activeWindowScreen();
    // Milliseconds since the last input; 0 when the server cannot tell.
    static int userIdleTime();
    // The X screen saver is on or the monitor is in a DPMS saving mode.
    static bool isScreenSaverOn();
    static void bringToFront(QWidget *widget);
    // Asks the window manager to mark the (mapped) window as wanting the
    // user's attention, as a taskbar blink does.
    static void demandAttention(QWidget *widget);
    // Creates or removes the freedesktop autostart file and the KDE link.
    static void setupAutoLaunch(bool enable);

    // The "Exec=" value that starts the given program, quoted and escaped
    // as desktop entries require.
    static QString desktopExecValue(const QString &program);
};

#endif // CWINDOWSYSTEM_H
