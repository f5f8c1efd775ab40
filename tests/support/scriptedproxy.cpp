#include "scriptedproxy.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A step that reads gives up after this long without data.
const int ReadLimitMs = 10000;
} // namespace

ScriptedProxy::Step ScriptedProxy::read(int size)
{
    Step step;
    step.kind = Step::Read;
    step.size = size;
    return step;
}

ScriptedProxy::Step ScriptedProxy::readHead()
{
    Step step;
    step.kind = Step::ReadHead;
    return step;
}

ScriptedProxy::Step ScriptedProxy::write(const QByteArray &bytes, int delayMs)
{
    Step step;
    step.kind = Step::Write;
    step.bytes = bytes;
    step.delayMs = delayMs;
    return step;
}

ScriptedProxy::Step ScriptedProxy::close()
{
    return Step();
}

ScriptedProxy::Step ScriptedProxy::silence()
{
    Step step;
    step.kind = Step::Silence;
    return step;
}

ScriptedProxy::ScriptedProxy() = default;

ScriptedProxy::~ScriptedProxy()
{
    stop();
}

void ScriptedProxy::setScripts(const QList<QList<Step>> &scripts)
{
    QMutexLocker locker(&m_mutex);
    m_scripts = scripts;
}

bool ScriptedProxy::start()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(m_listen, 8) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &size) != 0
        || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this]() { run(); });
    return true;
}

void ScriptedProxy::stop()
{
    if (!m_thread.joinable())
        return;
    const char byte = 1;
    ssize_t ignored = ::write(m_wake[1], &byte, 1);
    Q_UNUSED(ignored)
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    m_listen = -1;
}

bool ScriptedProxy::stopping() const
{
    pollfd p = {m_wake[0], POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

int ScriptedProxy::connectionCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_received.size();
}

QByteArray ScriptedProxy::received(int connection) const
{
    QMutexLocker locker(&m_mutex);
    return m_received.value(connection);
}

bool ScriptedProxy::waitForFinished(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locker(&m_mutex);
    while (m_finished < count) {
        if (!m_changed.wait(&m_mutex, deadline))
            return m_finished >= count;
    }
    return true;
}

void ScriptedProxy::run()
{
    for (;;) {
        pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            return;
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        QList<Step> script;
        {
            QMutexLocker locker(&m_mutex);
            const int index = m_received.size();
            if (!m_scripts.isEmpty())
                script = m_scripts.value(qMin(index, m_scripts.size() - 1));
            m_received.append(QByteArray());
        }
        serve(fd, script);
        ::close(fd);
        QMutexLocker locker(&m_mutex);
        ++m_finished;
        m_changed.wakeAll();
    }
}

void ScriptedProxy::serve(int fd, const QList<Step> &script)
{
    auto record = [this](const char *data, int size) {
        QMutexLocker locker(&m_mutex);
        m_received.last().append(data, size);
    };
    // One byte at a time, or what is there: the reads below wait with poll
    // and give up when the client closes, the limit passes or stop() comes.
    auto readSome = [&](char *buffer, int size) -> int {
        QDeadlineTimer deadline(ReadLimitMs);
        for (;;) {
            pollfd p[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            const int ready = ::poll(p, 2, int(deadline.remainingTime()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0 || p[1].revents)
                return 0;
            const ssize_t n = ::recv(fd, buffer, size_t(size), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0)
                record(buffer, int(n));
            return n > 0 ? int(n) : 0;
        }
    };

    for (const Step &step : script) {
        if (step.kind == Step::Silence)
            break;
        switch (step.kind) {
        case Step::Read: {
            QByteArray buffer(step.size, '\0');
            int got = 0;
            while (got < step.size) {
                const int n = readSome(buffer.data() + got, step.size - got);
                if (n <= 0)
                    return;
                got += n;
            }
            break;
        }
        case Step::ReadHead: {
            QByteArray head;
            char c;
            while (!head.endsWith("\r\n\r\n")) {
                if (readSome(&c, 1) <= 0)
                    return;
                head.append(c);
            }
            break;
        }
        case Step::Write: {
            if (step.delayMs > 0) {
                pollfd p = {m_wake[0], POLLIN, 0};
                if (::poll(&p, 1, step.delayMs) > 0)
                    return;
            }
            int sent = 0;
            while (sent < step.bytes.size()) {
                const ssize_t n = ::send(fd, step.bytes.constData() + sent, size_t(step.bytes.size() - sent),
                                         MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return;
                sent += int(n);
            }
            break;
        }
        case Step::Close:
            return;
        default:
            break;
        }
    }
    // Silence: record until the client closes or the proxy stops.
    char buffer[512];
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        record(buffer, int(n));
    }
}
