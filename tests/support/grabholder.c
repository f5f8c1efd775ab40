/* Another program on the desktop that holds key grabs on the root window, so
 * that a grab of the same key by the client is refused (BadAccess).
 * Usage: grabholder KEYCODE MASK...  Writes "held" once the server has
 * accepted every grab, then keeps them until its standard input closes or it
 * is killed; ends with 1 when a grab was refused. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static int refused;

static int onError(Display *display, XErrorEvent *event)
{
    (void)display;
    refused = event->error_code;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: grabholder KEYCODE MASK...\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "grabholder: no display\n");
        return 1;
    }
    XSetErrorHandler(onError);
    const int keycode = (int)strtol(argv[1], NULL, 0);
    for (int i = 2; i < argc; ++i)
        XGrabKey(display, keycode, (unsigned int)strtoul(argv[i], NULL, 0), DefaultRootWindow(display), True,
                 GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    if (refused) {
        fprintf(stderr, "grabholder: grab refused with error %d\n", refused);
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    XCloseDisplay(display);
    return 0;
}
