#ifndef SCRIPTEDPROXY_H
#define SCRIPTEDPROXY_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <thread>

// A fake proxy on a free port of 127.0.0.1 for byte-level cases that real
// proxies will not produce. It runs in a thread of its own, so blocking
// clients can be tested from the test's thread. Connections are served one
// after another; the n-th takes the n-th script (the last one repeats) and
// records every byte it received.
//
//     ScriptedProxy proxy;
//     proxy.setScripts({{ScriptedProxy::read(3), ScriptedProxy::write("\x05\xff")}});
//     QVERIFY(proxy.start());
//     ... connect to proxy.port() ...
//     QCOMPARE(proxy.received(0), QByteArray("\x05\x01\x00", 3));
class ScriptedProxy
{
public:
    struct Step
    {
        enum Kind { Read, ReadHead, Write, Close, Silence };
        Kind kind = Close;
        int size = 0;
        QByteArray bytes;
        int delayMs = 0;
    };
    // Reads exactly size bytes (fewer when the client closes first).
    static Step read(int size);
    // Reads up to and with the empty line of an HTTP header block.
    static Step readHead();
    // Writes bytes after a pause.
    static Step write(const QByteArray &bytes, int delayMs = 0);
    // Closes the connection at once.
    static Step close();
    // Sends nothing more and records what comes until the client closes.
    // A script that ends without close() ends this way too.
    static Step silence();

    ScriptedProxy();
    ~ScriptedProxy();

    void setScripts(const QList<QList<Step>> &scripts);
    bool start();
    void stop();
    quint16 port() const { return m_port; }

    int connectionCount() const;
    QByteArray received(int connection) const;
    // Waits until count connections have ended.
    bool waitForFinished(int count, int timeoutMs = 5000) const;

private:
    void run();
    void serve(int fd, const QList<Step> &script);
    bool stopping() const;

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_thread;
    mutable QMutex m_mutex;
    mutable QWaitCondition m_changed;
    QList<QList<Step>> m_scripts;
    QList<QByteArray> m_received;
    int m_finished = 0;
};

#endif // SCRIPTEDPROXY_H
