#ifndef STALLEDLISTENER_H
#define STALLEDLISTENER_H

#include <QList>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A TCP listener on a free port of 127.0.0.1 that never accepts. With its
// queue filled first (the default), a connection to it stays in progress,
// since the kernel drops the SYNs it cannot queue; with fillers 0 a
// connection is made but nothing is ever read or answered. It needs no
// event loop, nor an application object.
class StalledListener
{
public:
    ~StalledListener()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    bool start(int fillers = 3)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        m_fds << listener;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(listener, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(listener, 0) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        for (int i = 0; i < fillers; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_fds << filler;
            ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        }
        return true;
    }
    quint16 port() const { return m_port; }

private:
    QList<int> m_fds;
    quint16 m_port = 0;
};

#endif // STALLEDLISTENER_H
