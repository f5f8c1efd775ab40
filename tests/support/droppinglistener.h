#ifndef DROPPINGLISTENER_H
#define DROPPINGLISTENER_H

#include <QElapsedTimer>
#include <QList>
#include <QTcpServer>
#include <QUrl>

// A peer that takes every connection and closes it at once, counting them:
// a server that cannot be reached in a way the client can only retry.
// Connections are taken while the test's event loop runs.
class DroppingListener : public QTcpServer
{
    Q_OBJECT
public:
    explicit DroppingListener(QObject *parent = nullptr);

    // Listens on a free port of 127.0.0.1.
    bool start();
    QUrl url(const QString &path) const;

    int count() const { return m_times.size(); }
    // Milliseconds since start() at which each connection came.
    QList<qint64> times() const { return m_times; }

private:
    void takeConnections();

    QElapsedTimer m_clock;
    QList<qint64> m_times;
};

#endif // DROPPINGLISTENER_H
