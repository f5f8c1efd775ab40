#include "csingleapplication.h"
#include "csingleapplication_p.h"

#include "core/cwindowsystem.h"
#include "core/trace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const int WaitMs = 1000;
const int RetryMs = 50;

// The lock held for the whole run (-1 when none) and whether this process
// bound the socket: only then is the name ours to remove.
int lockFd = -1;
bool boundSocket = false;

bool fitsSocketPath(const QString &path)
{
    return size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

// A folder in the shared temporary folder that only we can enter: made 0700
// when missing, refused when it is a link or belongs to someone else.
QString privateTempFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zirko-team-%1").arg(::getuid());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        qWarning() << Z_FUNC << ": " << folder << "is not a folder of our own, no single-instance guard";
        return QString();
    }
    if ((info.st_mode & 0077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return QString();
    return folder;
}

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
}

CSingleApplication::~CSingleApplication()
{
    Q_D(CSingleApplication);
    if (d->server || lockFd >= 0)
        uninitialize();
}

QString CSingleApplication::socketName()
{
    return QStringLiteral("__Zirko_team_e0623940-c19f-45c0-b09a-efccf017968f_961afbc2-9e5d-4686-9208-e1c144aa5873_app__");
}

QString CSingleApplication::shortSocketName()
{
    return QStringLiteral("__Zirko_team_e0623940_app__");
}

QString CSingleApplication::serverName()
{
    // The runtime folder belongs to the user alone (the toolkit checks its
    // owner and mode); a local socket's path has a size limit, though.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty()) {
        for (const QString &name : {socketName(), shortSocketName()}) {
            const QString full = folder + QLatin1Char('/') + name;
            if (fitsSocketPath(full))
                return full;
        }
    }
    const QString temp = privateTempFolder();
    if (temp.isEmpty())
        return QString();
    const QString full = temp + QLatin1Char('/') + shortSocketName();
    return fitsSocketPath(full) ? full : QString();
}

QString CSingleApplication::lockFileName()
{
    const QString server = serverName();
    return server.isEmpty() ? QString() : server + QLatin1String(".lock");
}

// Takes the exclusive lock when nobody holds it; kept until uninitialize()
// or the end of the process (the kernel lets go of it after a crash too).
static bool takeLock()
{
    if (lockFd >= 0)
        return true;
    const QString fileName = CSingleApplication::lockFileName();
    if (fileName.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qWarning() << Z_FUNC << ": cannot open" << fileName << ::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd = fd;
    return true;
}

CSingleApplication::StartRole CSingleApplication::becomeInstanceOrHandOver(const QString &message, int timeoutMs)
{
    if (serverName().isEmpty()) {
        qWarning() << Z_FUNC << ": no private place for the socket, running without single-instance guard";
        return Instance;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (int attempt = 1;; ++attempt) {
        if (takeLock()) {
            qDebug() << Z_FUNC << ": lock taken at attempt" << attempt;
            return Instance;
        }
        if (sendMessage(message))
            return HandedOver;
        if (elapsed.elapsed() >= timeoutMs) {
            qWarning() << Z_FUNC << ": another instance holds" << lockFileName() << "but took no message in"
                       << timeoutMs << "ms";
            return NoAnswer;
        }
        QThread::msleep(RetryMs);
    }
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

void CSingleApplication::uninitialize()
{
    qDebug() << Z_FUNC;
    // Another instance's socket is never ours to remove; ours goes before
    // the lock, so the next holder finds the name free.
    if (boundSocket) {
        QLocalServer::removeServer(serverName());
        boundSocket = false;
    }
    if (lockFd >= 0) {
        ::close(lockFd);
        lockFd = -1;
    }
}

void CSingleApplication::initialize()
{
    Q_D(CSingleApplication);
    if (d->server) {
        qDebug() << Z_FUNC << ": alreay initialized";
        return;
    }
    // Only the lock holder listens: without the lock another instance runs
    // (or is coming up), and listening would take its name.
    if (!takeLock()) {
        qDebug() << Z_FUNC << ": the lock is held by another instance, not listening";
        return;
    }
    d->server = new QLocalServer(this);
    // Only our user may connect, wherever the socket lies.
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(d->server.data(), &QLocalServer::newConnection, this, [d] { d->_q_handleNewConnection(); });
    // Holding the lock, a socket found there was left by a crash.
    QLocalServer::removeServer(serverName());
    const bool listening = d->server->listen(serverName());
    boundSocket = listening;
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
    if (serverName().isEmpty())
        return false;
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
    activationWindow->setWindowState(activationWindow->windowState() & ~Qt::WindowMinimized);
    // A visible window is raised and activated through the window manager
    // rather than hidden and shown again: hand-overs arriving close together
    // (log-in autostart entries) unmapped and mapped it while the window
    // manager was still releasing it, which left it withdrawn for good.
    CWindowSystem::bringToFront(activationWindow.data());
}
