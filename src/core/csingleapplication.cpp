#include "csingleapplication.h"
#include "csingleapplication_p.h"

#include "automated_tests/catm.h"
#include "core/trace.h"

#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const int WaitMs = 1000;

// True when the process at the other end of the connection runs as our user.
bool peerIsOurUser(QLocalSocket *socket)
{
    struct ucred credentials;
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

CSingleApplicationPrivate::CSingleApplicationPrivate(CSingleApplication *q)
    : q_ptr(q)
{
}

CSingleApplication::CSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , d_ptr(new CSingleApplicationPrivate(this))
{
    Q_D(CSingleApplication);
    qDebug() << "CSingleApplication::CSingleApplication: at [0] QThread::currentThread()==" << QThread::currentThread();
    d->automatedTestScript = automatedTestScriptOf(argc, argv);
    d->atm = new CATM(d->automatedTestScript, this);
}

CSingleApplication::~CSingleApplication()
{
    Q_D(CSingleApplication);
    if (d->server)
        uninitialize();
}

QString CSingleApplication::socketName()
{
    return QStringLiteral("__Zirko_team_e0623940-c19f-45c0-b09a-efccf017968f_961afbc2-9e5d-4686-9208-e1c144aa5873_app__");
}

QString CSingleApplication::serverName()
{
    // The runtime folder belongs to the user alone (the toolkit checks its
    // owner and mode); a local socket's path has a size limit, though.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty()) {
        const QString full = folder + QLatin1Char('/') + socketName();
        if (size_t(QFile::encodeName(full).size()) < sizeof(sockaddr_un::sun_path))
            return full;
    }
    return socketName();
}

QString CSingleApplication::automatedTestScriptOf(int argc, char **argv)
{
    QString script;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--automated-test") == 0 && i + 1 < argc) {
            script = QString::fromLocal8Bit(argv[i + 1]);
            ++i;
        }
    }
    return script;
}

QString CSingleApplication::automatedTestScript() const
{
    Q_D(const CSingleApplication);
    return d->automatedTestScript;
}

CATM *CSingleApplication::atm() const
{
    Q_D(const CSingleApplication);
    return d->atm;
}

void CSingleApplication::uninitialize()
{
    qDebug() << Z_FUNC;
    QLocalServer::removeServer(serverName());
}

void CSingleApplication::initialize()
{
    Q_D(CSingleApplication);
    if (d->server) {
        qDebug() << Z_FUNC << ": alreay initialized";
        return;
    }
    d->server = new QLocalServer(this);
    // Only our user may connect, wherever the socket lies.
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(d->server.data(), &QLocalServer::newConnection, this, [d] { d->_q_handleNewConnection(); });
    const bool listening = d->server->listen(serverName());
    qDebug() << Z_FUNC << ": listen == " << listening;
    if (!listening)
        qDebug() << Z_FUNC << ": " << d->server->errorString();
}

void CSingleApplication::setActivationWindow(QWidget *window)
{
    Q_D(CSingleApplication);
    d->activationWindow = window;
}

bool CSingleApplication::sendMessage(const QString &message)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(WaitMs)) {
        qDebug() << Z_FUNC << ": " << socket.errorString();
        return false;
    }
    if (!peerIsOurUser(&socket)) {
        qDebug() << Z_FUNC << ": the listening process is not ours";
        return false;
    }
    socket.write(message.toUtf8());
    if (!socket.waitForBytesWritten(WaitMs)) {
        qDebug() << Z_FUNC << ": " << socket.errorString();
        return false;
    }
    socket.disconnectFromServer();
    return true;
}

void CSingleApplicationPrivate::_q_handleNewConnection()
{
    while (server && server->hasPendingConnections()) {
        QLocalSocket *socket = server->nextPendingConnection();
        if (!socket)
            return;
        if (!peerIsOurUser(socket)) {
            qDebug() << Z_FUNC << ": a process of another user, ignored";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (socket->bytesAvailable() > 0 || socket->waitForReadyRead(WaitMs)) {
            const QString message = QString::fromUtf8(socket->readAll());
            socket->disconnectFromServer();
            qDebug() << Z_FUNC << ": message == " << message;
            bringUpActivationWindow();
        } else {
            qDebug() << Z_FUNC << ": " << socket->errorString();
        }
        socket->deleteLater();
    }
}

void CSingleApplicationPrivate::bringUpActivationWindow()
{
    if (!activationWindow)
        return;
    if (activationWindow->isVisible())
        activationWindow->hide();
    activationWindow->setWindowState(activationWindow->windowState() & ~Qt::WindowMinimized);
    activationWindow->show();
    activationWindow->raise();
    activationWindow->activateWindow();
}
