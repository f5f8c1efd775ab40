#ifndef X11HELPERS_H
#define X11HELPERS_H

// The application's X11 display, fetched once from the toolkit on the GUI
// thread and shared by every later caller, its root windows and a sync.
typedef struct _XDisplay Display;
typedef unsigned long Window;

Display *x11Display();
// screen -1 gives the display's default root window.
Window x11RootWindow(int screen = -1);
void x11Sync();

#endif // X11HELPERS_H
