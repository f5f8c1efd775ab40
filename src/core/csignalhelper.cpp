#include "csignalhelper.h"

#include "core/cgivenupthreads.h"
#include "core/csignalhelperthread.h"
#include "core/trace.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

int CSignalHelper::sigFd[2] = {-1, -1};

CSignalHelper *CSignalHelper::instance()
{
    static CSignalHelper *helper = new CSignalHelper();
    return helper;
}

CSignalHelper::CSignalHelper(QObject *parent)
    : QObject(parent)
    , m_thread(new CSignalHelperThread(this))
{
    // Close-on-exec, so child programs (the archiver) do not inherit it, and
    // the handler's end non-blocking, so a full buffer never stalls a signal.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sigFd) != 0
        || ::fcntl(sigFd[0], F_SETFL, ::fcntl(sigFd[0], F_GETFL) | O_NONBLOCK) != 0)
        qFatal("Couldn't create HUP socketpair");
    m_thread->setSocket(sigFd[1]);
    connect(m_thread, &CSignalHelperThread::bang_posix_signal, this, &CSignalHelper::bang_exit);
    m_thread->start(QThread::InheritPriority);
    // The relay runs until the end of the program, which tells it to quit
    // and waits for it with every other thread, under the end's one bound:
    // it must not outlive the application object, also in a process that
    // ends soon after start-up (a hand-over to the running instance).
    QThread *thread = m_thread;
    CGivenUpThreads::giveUp(thread, [thread] { thread->quit(); });
}

CSignalHelper::~CSignalHelper()
{
    // Never destroyed but as the process goes: the end has the thread.
    if (m_thread)
        m_thread->quit();
}

void CSignalHelper::installHandler(int sig)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = CSignalHelper::handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    int k = ::sigaction(sig, &action, nullptr);
    if (k != 0) {
        int err = errno;
        qWarning() << Z_FUNC << ": at [1] k=" << k << " errno=" << err << " errmsg=" << std::strerror(err);
    }
}

bool CSignalHelper::ignoreSignal(int sig)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return ::sigaction(sig, &action, nullptr) == 0;
}

void CSignalHelper::check(const char *module, int line, int signum)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    ::sigaction(signum, nullptr, &action);
    if (action.sa_handler != CSignalHelper::handler) {
        qDebug() << Z_FUNC << ": signum=" << signum
                 << " handler is not CSignalHelper::handler. Module=" << module << " line=" << line
                 << " handler=" << QString::number(quintptr(action.sa_handler), 16)
                 << " flags=" << QString::number(uint(action.sa_flags), 16);
    }
}

// Runs in signal context: only async-signal-safe calls, no logging.
void CSignalHelper::handler(int sig)
{
    const int savedErrno = errno;
    switch (sig) {
    case SIGQUIT: {
        const char byte = char(sig);
        ssize_t written = ::write(sigFd[0], &byte, 1);
        (void)written;
        errno = savedErrno;
        return;
    }
    case SIGHUP:
        // The terminal is gone: keep running with the standard streams
        // leading nowhere instead of failing on every write.
        for (int fd = 0; fd <= 2; ++fd) {
            int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull < 0)
                continue;
            if (devNull != fd) {
                ::dup2(devNull, fd);
                ::close(devNull);
            }
        }
        errno = savedErrno;
        return;
    default:
        ::_exit(255);
    }
}
