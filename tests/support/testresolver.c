/* The tests' own resolver, preloaded (LD_PRELOAD) into every test and what
 * it starts (run-test.sh): no lookup of a test reaches the machine's name
 * server, whose answer comes when it comes and whose lookups can outlive a
 * test.
 *
 * - A name in one of the domains that never resolve (.invalid, .test,
 *   .example, and .nonexisting and .nonexistent, the suffixes the tests and
 *   the program's automated runs add) is answered "not found" at once, by
 *   getaddrinfo (EAI_NONAME) and the gethostbyname family (HOST_NOT_FOUND).
 * - Every other lookup, of a name or of an address's name, goes to the
 *   hosts file alone: "localhost" resolves as ever, and a name not listed
 *   there is not found, at once.
 * - Names may be held instead: getaddrinfo waits on them for good, as a
 *   lookup waits on a name server that never answers.
 *
 * Environment:
 *   TESTRESOLVER_HELD  the names held, separated by blanks
 *   TESTRESOLVER_LOG   a file that gets a line for each lookup answered here:
 *                      "held NAME" as it begins to wait, "none NAME" when
 *                      answered "not found" */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <nss.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/uio.h>
#include <unistd.h>

/* Before any lookup: the hosts database is the hosts file alone. */
__attribute__((constructor)) static void hostsFileOnly(void)
{
    __nss_configure_lookup("hosts", "files");
}

static int isHeld(const char *node)
{
    const char *names = getenv("TESTRESOLVER_HELD");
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

/* Whether the last label of the name (a final dot aside) is one of the
 * domains that never resolve. */
static int neverResolves(const char *node)
{
    static const char *const domains[] = {"invalid", "test", "example", "nonexisting", "nonexistent"};
    size_t end = strlen(node);
    if (end > 0 && node[end - 1] == '.')
        --end;
    size_t start = end;
    while (start > 0 && node[start - 1] != '.')
        --start;
    if (start == 0)
        return 0;
    for (size_t i = 0; i < sizeof domains / sizeof *domains; ++i) {
        if (strlen(domains[i]) == end - start && strncasecmp(node + start, domains[i], end - start) == 0)
            return 1;
    }
    return 0;
}

static void note(const char *what, const char *node)
{
    const char *log = getenv("TESTRESOLVER_LOG");
    if (!log || !*log)
        return;
    const int saved = errno;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        /* One write: lines of lookups in other threads stay whole. */
        struct iovec parts[] = {{(void *)what, strlen(what)}, {" ", 1}, {(void *)node, strlen(node)}, {"\n", 1}};
        if (writev(fd, parts, 4) < 0) {
            /* A missing line shows in the test that reads the log. */
        }
        close(fd);
    }
    errno = saved;
}

/* Whether the resolver answers "not found" for the name itself; noted. */
static int answersNone(const char *node)
{
    if (!node || !neverResolves(node))
        return 0;
    note("none", node);
    return 1;
}

static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res)
{
    if (node && isHeld(node)) {
        note("held", node);
        for (;;)
            pause();
    }
    if (answersNone(node))
        return EAI_NONAME;
    static int (*real)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    if (!real)
        real = next("getaddrinfo");
    return real ? real(node, service, hints, res) : EAI_FAIL;
}

struct hostent *gethostbyname(const char *name)
{
    if (answersNone(name)) {
        h_errno = HOST_NOT_FOUND;
        return NULL;
    }
    static struct hostent *(*real)(const char *);
    if (!real)
        real = next("gethostbyname");
    if (!real) {
        h_errno = NO_RECOVERY;
        return NULL;
    }
    return real(name);
}

struct hostent *gethostbyname2(const char *name, int family)
{
    if (answersNone(name)) {
        h_errno = HOST_NOT_FOUND;
        return NULL;
    }
    static struct hostent *(*real)(const char *, int);
    if (!real)
        real = next("gethostbyname2");
    if (!real) {
        h_errno = NO_RECOVERY;
        return NULL;
    }
    return real(name, family);
}

/* The reentrant forms say "not found" as the C library does: 0 returned,
 * no result, HOST_NOT_FOUND in *error. */
int gethostbyname_r(const char *name, struct hostent *entry, char *buffer, size_t size, struct hostent **result,
                    int *error)
{
    if (answersNone(name)) {
        *result = NULL;
        *error = HOST_NOT_FOUND;
        return 0;
    }
    static int (*real)(const char *, struct hostent *, char *, size_t, struct hostent **, int *);
    if (!real)
        real = next("gethostbyname_r");
    if (!real) {
        *result = NULL;
        *error = NO_RECOVERY;
        return ENOSYS;
    }
    return real(name, entry, buffer, size, result, error);
}

int gethostbyname2_r(const char *name, int family, struct hostent *entry, char *buffer, size_t size,
                     struct hostent **result, int *error)
{
    if (answersNone(name)) {
        *result = NULL;
        *error = HOST_NOT_FOUND;
        return 0;
    }
    static int (*real)(const char *, int, struct hostent *, char *, size_t, struct hostent **, int *);
    if (!real)
        real = next("gethostbyname2_r");
    if (!real) {
        *result = NULL;
        *error = NO_RECOVERY;
        return ENOSYS;
    }
    return real(name, family, entry, buffer, size, result, error);
}
