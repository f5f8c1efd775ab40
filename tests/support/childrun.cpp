#include "support/childrun.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

ChildEnd runChild(const std::function<int()> &body)
{
    ChildEnd end;
    int fds[2];
    if (::pipe(fds) != 0)
        return end;
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child < 0)
        return end;
    if (child == 0) {
        ::close(fds[0]);
        // An exception ends the child as it would end the program: QtTest
        // would catch it and run the rest of the test in the child.
        const int code = [&]() noexcept { return body(); }();
        if (::write(fds[1], "x", 1) < 0) {
            // The parent is gone: nobody asks.
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(fds[1]);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && timer.elapsed() < 60000)
        QThread::msleep(5);
    end.elapsedMs = timer.elapsed();
    if (ended != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        return end;
    }
    char byte;
    end.carriedOn = ::read(fds[0], &byte, 1) == 1;
    ::close(fds[0]);
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}
