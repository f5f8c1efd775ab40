/* The reference for bench/hotkey.sh: a bare Xlib client that grabs
 * Ctrl+Alt+L on the root window (with and without Num Lock, as the client
 * does) and times each XTest press, from just before it is sent to the
 * KeyPress it reads. Prints the median in microseconds.
 * Usage: bench_hotkey_bare [presses] */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

static void press(Display *sender, KeyCode key)
{
    XTestFakeKeyEvent(sender, key, True, 0);
    XTestFakeKeyEvent(sender, key, False, 0);
    XFlush(sender);
}

int main(int argc, char **argv)
{
    const int presses = argc > 1 ? atoi(argv[1]) : 200;
    const int warmup = 20;
    Display *grabber = XOpenDisplay(NULL);
    Display *sender = XOpenDisplay(NULL);
    if (!grabber || !sender) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    const KeyCode keys[3] = {XKeysymToKeycode(sender, XK_Control_L), XKeysymToKeycode(sender, XK_Alt_L),
                             XKeysymToKeycode(sender, XK_l)};
    const Window root = DefaultRootWindow(grabber);
    XGrabKey(grabber, keys[2], ControlMask | Mod1Mask, root, True, GrabModeAsync, GrabModeAsync);
    XGrabKey(grabber, keys[2], ControlMask | Mod1Mask | Mod2Mask, root, True, GrabModeAsync, GrabModeAsync);
    XSync(grabber, False);

    /* Ctrl and Alt held down throughout, as by the client's bench. */
    XTestFakeKeyEvent(sender, keys[0], True, 0);
    XTestFakeKeyEvent(sender, keys[1], True, 0);
    XSync(sender, False);
    double *samples = calloc((size_t)presses, sizeof(double));
    for (int i = 0; i < warmup + presses; ++i) {
        const double start = now_us();
        press(sender, keys[2]);
        XEvent event;
        do
            XNextEvent(grabber, &event);
        while (event.type != KeyPress);
        const double end = now_us();
        if (i >= warmup)
            samples[i - warmup] = end - start;
        /* The releases, before the next press. */
        XSync(grabber, False);
        while (XPending(grabber))
            XNextEvent(grabber, &event);
    }
    XTestFakeKeyEvent(sender, keys[1], False, 0);
    XTestFakeKeyEvent(sender, keys[0], False, 0);
    XSync(sender, False);
    qsort(samples, (size_t)presses, sizeof(double), compare);
    printf("%.1f\n", presses % 2 ? samples[presses / 2] : (samples[presses / 2 - 1] + samples[presses / 2]) / 2);
    free(samples);
    return 0;
}
