/* The five dlopen calls of the machine's FFmpeg 5.1, and nothing else.
   Prints the milliseconds they took. */
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

int main(void)
{
    static const char *const names[] = {"libavcodec.so.59", "libavdevice.so.59", "libavformat.so.59",
                                        "libavutil.so.57", "libswscale.so.6"};
    struct timespec start, end;
    int i;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (i = 0; i < 5; ++i) {
        if (!dlopen(names[i], RTLD_LAZY))
            return 3;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%f\n", (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6);
    return 0;
}
