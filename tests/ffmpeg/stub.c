/* A stand-in for one video library: its version function (unless
   STUB_WITHOUT_VERSION) and nothing else. When ZIRKO_STUB_MARKERS names a
   folder, loading it leaves a file named after the stub there. */
#include <stdio.h>
#include <stdlib.h>

#ifndef STUB_WITHOUT_VERSION
unsigned STUB_VERSION_FUNCTION(void)
{
    return ((unsigned)STUB_MAJOR << 16) | (1u << 8) | 100u;
}
#endif

__attribute__((constructor)) static void markLoaded(void)
{
    const char *folder = getenv("ZIRKO_STUB_MARKERS");
    char path[4096];
    FILE *marker;
    if (!folder)
        return;
    snprintf(path, sizeof path, "%s/%s", folder, STUB_NAME);
    marker = fopen(path, "w");
    if (marker)
        fclose(marker);
}
