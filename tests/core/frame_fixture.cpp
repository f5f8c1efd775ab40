// A small program for the process-level tests of the application frame: it
// does one thing that a running client may meet (a fault, a signal, a helper
// process ending) either directly or under the crash supervisor's watch.
//
//     frame_fixture direct|supervised ACTION [ARG]
//
// Under supervision the supervisor's lines come first and "crashed=0|1"
// last; the status is the supervisor's. Directly the status is the action's.
#include "core/ccrashsupervisor.h"
#include "core/csignalhelper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t childEnded = 0;

void onChild(int)
{
    childEnded = 1;
}

bool leadsToDevNull(int fd)
{
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget() == QLatin1String("/dev/null");
}

int act(int argc, char **argv, const QByteArray &action, const QByteArray &arg)
{
    // As in the client: the signal relay needs the application object.
    QCoreApplication app(argc, argv);
    if (action == "exit")
        return arg.toInt();
    if (action == "segv") {
        // The fault as the kernel reports it (a null store would be caught
        // by the undefined-behaviour checks before it faults).
        CSignalHelper::instance()->installHandler(SIGSEGV);
        ::raise(SIGSEGV);
        return 1;
    }
    if (action == "abort") {
        CSignalHelper::instance()->installHandler(SIGABRT);
        std::abort();
    }
    if (action == "kill-segv") {
        // A fault signal sent from outside: it must end the process, not be
        // swallowed so that the process ends in order later.
        CSignalHelper::instance()->installHandler(SIGSEGV);
        ::kill(::getpid(), SIGSEGV);
        ::sleep(2);
        return 0;
    }
    if (action == "raise")
        return ::raise(arg.toInt()) == 0 ? 0 : 1;
    if (action == "sigchld") {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof(sa));
        sa.sa_handler = onChild;
        ::sigaction(SIGCHLD, &sa, nullptr);
        pid_t helperPid = ::fork();
        if (helperPid == 0)
            ::_exit(0);
        for (int i = 0; i < 200 && !childEnded; ++i)
            ::usleep(10000);
        ::waitpid(helperPid, nullptr, 0);
        return childEnded ? 0 : 7;
    }
    if (action == "sighup") {
        CSignalHelper::instance()->installHandler(SIGHUP);
        ::raise(SIGHUP);
        return leadsToDevNull(0) && leadsToDevNull(1) && leadsToDevNull(2) ? 0 : 5;
    }
    if (action == "sigpipe") {
        if (!CSignalHelper::instance()->ignoreSignal(SIGPIPE))
            return 8;
        int fds[2];
        if (::pipe(fds) != 0)
            return 9;
        ::close(fds[0]);
        ssize_t written = ::write(fds[1], "x", 1);
        return (written < 0 && errno == EPIPE) ? 0 : 10;
    }
    if (action == "sigquit") {
        // Each SIGQUIT must reach the GUI thread as one exit request.
        CSignalHelper *helper = CSignalHelper::instance();
        helper->installHandler(SIGQUIT);
        const int wanted = arg.isEmpty() ? 1 : arg.toInt();
        int requests = 0;
        QObject::connect(helper, &CSignalHelper::bang_exit, &app, [&] {
            if (++requests == wanted)
                QTimer::singleShot(300, &app, [&] { app.exit(requests == wanted ? 0 : 6); });
        });
        QTimer::singleShot(0, &app, [wanted] {
            for (int i = 0; i < wanted; ++i)
                ::raise(SIGQUIT);
        });
        QTimer::singleShot(5000, &app, [&] { app.exit(6); });
        return app.exec();
    }
    if (action == "sigquit-flood") {
        // More SIGQUITs than the socket pair can buffer, with nobody reading:
        // the handler must drop the surplus, never block.
        CSignalHelper::instance()->installHandler(SIGQUIT);
        for (int i = 0; i < 400000; ++i)
            ::raise(SIGQUIT);
        return 0;
    }
    if (action == "socketpair-flags") {
        // Neither end reaches child programs; the handler's end never blocks.
        CSignalHelper::instance();
        for (int fd : CSignalHelper::sigFd) {
            if (!(::fcntl(fd, F_GETFD) & FD_CLOEXEC))
                return 11;
        }
        return (::fcntl(CSignalHelper::sigFd[0], F_GETFL) & O_NONBLOCK) ? 0 : 12;
    }
    std::fprintf(stderr, "unknown action %s\n", action.constData());
    return 99;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 99;
    const QByteArray mode = argv[1];
    const QByteArray action = argv[2];
    const QByteArray arg = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    if (mode == "direct")
        return act(argc, argv, action, arg);

    pid_t child = CCrashSupervisor::forkChild();
    if (child < 0)
        return 1;
    if (child == 0)
        return act(argc, argv, action, arg);
    bool crashed = false;
    int status = CCrashSupervisor::watch(child, &crashed);
    std::printf("crashed=%d\n", crashed ? 1 : 0);
    return status;
}
