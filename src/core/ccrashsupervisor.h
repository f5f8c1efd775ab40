#ifndef CCRASHSUPERVISOR_H
#define CCRASHSUPERVISOR_H

#include <sys/types.h>

// The supervisor's side of main: the process the user started forks, traces
// the child that runs the application, and when the child met a crash on
// the way, asks through CCrashDialog whether to start the program again.
// Its own messages go to standard output; it has no logger or settings.
class CCrashSupervisor
{
public:
    typedef int (*Application)(int argc, char **argv);

    // Forks; the child runs application() and returns its result, the parent
    // supervises and returns its own status (0; 1 fork failed; 2 attach
    // failed). After a crash the parent calls askUser: the launcher passes
    // the module's way to askUser() below, so that the supervisor loads none
    // of the toolkit before a crash.
    static int run(int argc, char **argv, Application application, Application askUser);

    // The steps of run(), apart for tests.
    // Forks; returns 0 in the child once its tracer is attached, the child's
    // pid in the parent, -1 when the fork failed. watch() must follow in the
    // parent: it attaches and then lets the child go on.
    static pid_t forkChild();
    // Attaches to the child and watches it until it ends; returns 0, or 2
    // when the attach failed (the child is then killed).
    static int watch(pid_t child, bool *crashed);
    // Shows the crash dialog; on Restart runs the program file again with
    // the same arguments (returns only when that fails).
    static int askUser(int argc, char **argv);

    // The watch's trace: written to standard output at once (the lines must
    // come before a restart replaces the process), but not to a terminal,
    // where the user sees only what went wrong (tell()).
    static void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
    // What went wrong: to standard output at once, terminal or not.
    static void tell(const char *format, ...) __attribute__((format(printf, 1, 2)));

    // Stops that count as a crash: faults and aborts. Every other signal is
    // passed on to the child.
    static bool isCrashSignal(int sig);
};

#endif // CCRASHSUPERVISOR_H
