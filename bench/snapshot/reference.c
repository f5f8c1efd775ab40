/* Reference for bench/snapshot.sh: the root window through XShmGetImage and
 * TurboJPEG at the client's quality, timed per grab-and-encode; prints one
 * line per run in milliseconds. Usage: snapshot_reference RUNS QUALITY */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <turbojpeg.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? atoi(argv[1]) : 10;
    const int quality = argc > 2 ? atoi(argv[2]) : 75;
    Display *display = XOpenDisplay(NULL);
    if (!display || !XShmQueryExtension(display)) {
        fprintf(stderr, "no display or no XShm\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    tjhandle encoder = tjInitCompress();
    for (int run = 0; run < runs; ++run) {
        const double start = now_ms();
        XShmSegmentInfo segment;
        XImage *image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                        ZPixmap, NULL, &segment, width, height);
        segment.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
        segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
        segment.readOnly = False;
        XShmAttach(display, &segment);
        XShmGetImage(display, root, image, 0, 0, AllPlanes);
        unsigned char *jpeg = NULL;
        unsigned long size = 0;
        tjCompress2(encoder, (unsigned char *)image->data, width, image->bytes_per_line, height, TJPF_BGRX, &jpeg,
                    &size, TJSAMP_420, quality, 0);
        XShmDetach(display, &segment);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
        shmctl(segment.shmid, IPC_RMID, NULL);
        tjFree(jpeg);
        printf("%.3f %lu\n", now_ms() - start, size);
    }
    tjDestroy(encoder);
    XCloseDisplay(display);
    return 0;
}
