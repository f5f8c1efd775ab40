#include "ccrashsupervisor.h"

#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int StopBudget = 5;

// The child waits on this pipe until its tracer is attached, so that its
// own request to be traced can never come first.
int attachPipe[2] = {-1, -1};

// A group-stop (the child stopping itself on SIGTSTP and the like) has no
// signal information; it is resumed, never passed on again.
bool isGroupStop(pid_t child)
{
    siginfo_t info;
    return ::ptrace(PTRACE_GETSIGINFO, child, nullptr, &info) != 0 && errno == EINVAL;
}

void writeOut(const char *format, va_list args)
{
    std::vprintf(format, args);
    std::fflush(stdout);
}

} // namespace

void CCrashSupervisor::say(const char *format, ...)
{
    if (::isatty(STDOUT_FILENO))
        return;
    va_list args;
    va_start(args, format);
    writeOut(format, args);
    va_end(args);
}

void CCrashSupervisor::tell(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    writeOut(format, args);
    va_end(args);
}

bool CCrashSupervisor::isCrashSignal(int sig)
{
    switch (sig) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
        return true;
    default:
        return false;
    }
}

pid_t CCrashSupervisor::forkChild()
{
    if (::pipe2(attachPipe, O_CLOEXEC) != 0) {
        std::perror("pipe");
        return -1;
    }
    // Nothing buffered may be written twice.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        ::close(attachPipe[0]);
        ::close(attachPipe[1]);
        return -1;
    }
    if (child == 0) {
        ::close(attachPipe[1]);
        char byte;
        while (::read(attachPipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(attachPipe[0]);
        // Refused, since the parent is attached by now; harmless either way.
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        return 0;
    }
    ::close(attachPipe[0]);
    say("child=%d\n", int(child));
    return child;
}

int CCrashSupervisor::watch(pid_t child, bool *crashed)
{
    *crashed = false;
    const bool attached = ::ptrace(PTRACE_ATTACH, child, nullptr, nullptr) == 0;
    const int err = errno;
    // Let the child go on (or end, when it is killed below).
    if (attachPipe[1] >= 0) {
        ssize_t written = ::write(attachPipe[1], "a", 1);
        (void)written;
        ::close(attachPipe[1]);
        attachPipe[1] = -1;
    }
    if (!attached) {
        ::kill(child, SIGKILL);
        tell("errno=%d errstr='%s'\n", err, std::strerror(err));
        tell("Unable to attach, killed\n");
        return 2;
    }

    int budget = StopBudget;
    int status = 0;
    while (::waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) {
            say("WIFEXITED %d\n", WEXITSTATUS(status));
            break;
        }
        if (WIFSIGNALED(status)) {
            say("WIFSIGNALED, signal=%d\n", WTERMSIG(status));
            say("WCOREDUMP=%d\n", status & 0x80);
            break;
        }
        if (!WIFSTOPPED(status))
            continue;

        const int sig = WSTOPSIG(status);
        say("WIFSTOPPED sig=%d\n", sig);
        int deliver = 0;
        bool counted = false;
        if (sig == SIGSTOP) {
            counted = true;
        } else if (isCrashSignal(sig)) {
            // Let the child go on untraced with the signal, so that its own
            // handler ends it; a fault sent from outside ends it too.
            *crashed = true;
            ::ptrace(PTRACE_DETACH, child, nullptr, reinterpret_cast<void *>(long(sig)));
        } else if (!isGroupStop(child)) {
            // Not ours: SIGCHLD of its helpers, SIGQUIT, SIGHUP, ...
            deliver = sig;
        }
        say("status=%d(0x%04X)\n", status, unsigned(status));
        // Fails harmlessly after a detach.
        ::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void *>(long(deliver)));
        if (counted && --budget <= 0)
            break;
    }
    return 0;
}

int CCrashSupervisor::run(int argc, char **argv, Application application, Application askUser)
{
    pid_t child = forkChild();
    if (child < 0)
        return 1;
    if (child == 0)
        return application(argc, argv);

    bool crashed = false;
    int status = watch(child, &crashed);
    if (status != 0 || !crashed)
        return status;
    return askUser(argc, argv);
}
