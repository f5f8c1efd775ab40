#include "droppinglistener.h"

#include <QTcpSocket>

DroppingListener::DroppingListener(QObject *parent)
    : QTcpServer(parent)
{
    connect(this, &QTcpServer::newConnection, this, &DroppingListener::takeConnections);
}

bool DroppingListener::start()
{
    m_clock.start();
    return listen(QHostAddress::LocalHost);
}

QUrl DroppingListener::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

void DroppingListener::takeConnections()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        m_times << m_clock.elapsed();
        socket->abort();
        socket->deleteLater();
    }
}
