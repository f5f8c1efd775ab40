/* A resolver that drops the queries for some names, for runs of the whole
 * program: preloaded (LD_PRELOAD), it holds every lookup of those names in
 * getaddrinfo for good, as a lookup waits on a name server that never
 * answers. Every other name goes to the C library unchanged.
 *
 * Environment:
 *   HELDLOOKUP_NAMES  the names held, separated by blanks
 *   HELDLOOKUP_LOG    a file that gets the name of each lookup held, a line
 *                     each, as it begins to wait */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef int (*Getaddrinfo)(const char *, const char *, const struct addrinfo *, struct addrinfo **);

static int isHeld(const char *node)
{
    const char *names = getenv("HELDLOOKUP_NAMES");
    const size_t length = strlen(node);
    if (!names || length == 0)
        return 0;
    for (const char *at = names; (at = strstr(at, node)) != NULL; at += length) {
        const int starts = at == names || at[-1] == ' ';
        const int ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return 1;
    }
    return 0;
}

static void announce(const char *node)
{
    const char *log = getenv("HELDLOOKUP_LOG");
    if (!log)
        return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const size_t length = strlen(node);
    if (write(fd, node, length) == (ssize_t)length && write(fd, "\n", 1) == 1) {
        /* Said. */
    }
    close(fd);
}

int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res)
{
    if (node && isHeld(node)) {
        announce(node);
        for (;;)
            pause();
    }
    static Getaddrinfo real;
    if (!real)
        real = (Getaddrinfo)dlsym(RTLD_NEXT, "getaddrinfo");
    return real ? real(node, service, hints, res) : EAI_FAIL;
}
