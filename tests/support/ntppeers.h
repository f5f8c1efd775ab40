#ifndef NTPPEERS_H
#define NTPPEERS_H

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Time servers for the tests, each on a free UDP port of a loopback address
// other than 127.0.0.1 (the client refuses that one as a time server).

// The scripted responder (ntp_responder.py): one kind of reply to every
// request, and the requests it received.
class NtpResponder
{
public:
    NtpResponder();
    ~NtpResponder();

    bool start(const QString &kind, qint64 secondsSince1970, const QString &address = QStringLiteral("127.0.0.2"));
    void stop();
    quint16 port() const { return m_port; }
    QString address() const { return m_address; }
    // The requests received so far.
    QList<QByteArray> requests();
    QString errorString() const { return m_error; }

private:
    QProcess m_process;
    QString m_address;
    quint16 m_port = 0;
    QList<QByteArray> m_requests;
    QString m_error;
};

// Debian's chrony in the foreground (chronyd -x -d) with a configuration of
// its own: serves its local clock (stratum 8) on one loopback address (it is
// bound there, so "allow all" reaches no one else) and
// port, never touches the system clock, no command port.
class ChronyServer
{
public:
    ChronyServer();
    ~ChronyServer();

    bool start(const QString &address = QStringLiteral("127.0.0.3"));
    void stop();
    quint16 port() const { return m_port; }
    QString address() const { return m_address; }
    QString errorString() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_address;
    quint16 m_port = 0;
    QString m_error;
};

// Points the clock synchronisation of this process at a loopback port where
// nothing answers, and shortens its wait for a reply: a main window that a
// test makes neither waits long nor falls back to asking the marketplace for
// the time (an extra request, through the proxy of a proxy test).
void useSilentTimeServer();

// A UDP port of that address that was free a moment ago.
quint16 freeUdpPort(const QString &address);

#endif // NTPPEERS_H
