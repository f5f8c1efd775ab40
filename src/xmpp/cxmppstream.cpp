#include "cxmppstream.h"
#include "cxmppstream_p.h"

#include "core/csettingsv2ro.h"
#include "core/czirko.h"
#include "core/localclock.h"
#include "core/trace.h"
#include "network/cacceptedcertificates.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkpipe.h"
#include "network/cproxyconnectiongetter.h"
#include "network/cuserprompts.h"

#include <QBuffer>
#include <QDomElement>
#include <QMetaType>
#include <QUrl>
#include <QXmlStreamWriter>

#include <unistd.h>

namespace {
// The text as the packet writer puts it on the wire.
QByteArray xmlEscaped(const QString &text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.writeCharacters(text);
    return bytes;
}

bool sameAddress(const QString &a, const QString &b)
{
    return !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

CXmppStreamPrivate::CXmppStreamPrivate(CXmppStream *q)
    : q_ptr(q)
{
    if (!QMetaType::isRegistered(QMetaType::type("QAbstractSocket::SocketState")))
        qRegisterMetaType<QAbstractSocket::SocketState>("QAbstractSocket::SocketState");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<CNetworkError>("CNetworkError");
    qRegisterMetaType<CSslError>("CSslError");
}

CXmppStreamPrivate::~CXmppStreamPrivate()
{
    deleteProxyGetter();
}

CXmppStream::CXmppStream(QObject *parent)
    : QObject(parent)
    , d_ptr(new CXmppStreamPrivate(this))
{
}

CXmppStream::~CXmppStream()
{
    Q_D(CXmppStream);
    // An answer to a question still open has nobody to reach.
    CUserPrompts::close(this, true);
    d->mAsking = false;
    d->closeConnection();
}

CXmppConfiguration CXmppStream::configuration() const
{
    return d_func()->mConfiguration;
}

void CXmppStream::setConfiguration(const CXmppConfiguration &configuration)
{
    d_func()->mConfiguration = configuration;
}

bool CXmppStream::isConnected() const
{
    return d_func()->mConnected;
}

bool CXmppStream::isSessionEstablished() const
{
    return d_func()->mSessionEstablished;
}

void CXmppStream::setSessionEstablished(bool established)
{
    Q_D(CXmppStream);
    d->mSessionEstablished = established;
    // Without TCP keep-alive the pinger watches the session from now on.
    if (established && d->mspPinger)
        d->mspPinger->start();
}

CXmppPresence CXmppStream::chatStatus() const
{
    return d_func()->mChatStatus;
}

CSslSocket *CXmppStream::socket() const
{
    return d_func()->mspSocket.data();
}

CXmppPinger *CXmppStream::pinger() const
{
    return d_func()->mspPinger.data();
}

QString CXmppStream::streamId() const
{
    return d_func()->mStreamId;
}

void CXmppStream::setConnectionTimeout(int ms)
{
    d_func()->mConnectionTimeout = ms;
}

int CXmppStream::connectionTimeout() const
{
    Q_D(const CXmppStream);
    return d->mConnectionTimeout > 0 ? d->mConnectionTimeout : int(CNetworkConfig::timeout());
}

bool CXmppStream::isFromServerOrSelf(const QDomElement &element) const
{
    Q_D(const CXmppStream);
    if (!element.hasAttribute(QStringLiteral("from")))
        return true;
    const QString from = element.attribute(QStringLiteral("from"));
    const CXmppJid own = d->mConfiguration.jid();
    return sameAddress(from, d->mConfiguration.domain()) || sameAddress(from, own.bare())
        || sameAddress(from, own.full());
}

void CXmppStream::setIgnoreSslErrors(bool ignore)
{
    d_func()->mIgnoreSslErrors = ignore;
}

void CXmppStream::setChatStatus(const CXmppPresence &presence)
{
    Q_D(CXmppStream);
    d->mChatStatus = presence;
    if (d->mSessionEstablished)
        sendPacket(presence);
}

void CXmppStream::sendPacket(const XmppPacket &packet)
{
    Q_D(CXmppStream);
    qDebug() << Z_FUNC << ": at [1] socket state ==" << (d->mspSocket ? d->mspSocket->state() : QAbstractSocket::UnconnectedState);
    const QByteArray bytes = packet.toByteArray();
    if (!d->mspSocket || d->mspSocket->state() != QAbstractSocket::ConnectedState) {
        qWarning() << "CXmppStreamPrivate: connection is not estabilished,but you trying to send data";
        return;
    }
    if (d->mspSocket->write(bytes) != bytes.size()) {
        qWarning() << "CXmppStreamPrivate: error while writing data ins socket";
        return;
    }
    d->logTraffic(QStringLiteral("Client:"), packet.toTraceBytes());
}

void CXmppStream::sendData(const QByteArray &data)
{
    Q_D(CXmppStream);
    if (!d->mspSocket || d->mspSocket->state() != QAbstractSocket::ConnectedState) {
        qWarning() << "CXmppStreamPrivate: connection is not estabilished,but you trying to send data";
        return;
    }
    if (d->mspSocket->write(data) != data.size()) {
        qWarning() << "CXmppStreamPrivate: error while writing data ins socket";
        return;
    }
    d->logTraffic(QStringLiteral("Client:"), data);
}

void CXmppStreamPrivate::logTraffic(const QString &direction, const QByteArray &data) const
{
    QString text = QString::fromUtf8(data);
    const QString password = mConfiguration.password();
    if (!password.isEmpty()) {
        const QString mask = CZirko::passwordMask(password);
        text.replace(QString::fromUtf8(xmlEscaped(password)), mask);
        text.replace(password, mask);
    }
    qDebug().noquote() << "XMPP: " + QLatin1Char('"') + direction
            + LocalClock::now().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(": ") + text
            + QLatin1Char('"');
}

void CXmppStream::connectToHost()
{
    Q_D(CXmppStream);
    if (!d->mConfiguration.isValid()) {
        qDebug() << Z_FUNC << ": xmpp configuration is not valid " << d->mConfiguration;
        return;
    }
    if (d->mSessionEstablished) {
        qDebug() << Z_FUNC << ": is already connected?";
        return;
    }
    // A second call while an attempt runs would only restart the timer,
    // which then ends the session that attempt brings up.
    if (d->mspSocket && d->mspSocket->state() != QAbstractSocket::UnconnectedState) {
        qDebug() << Z_FUNC << ": at [1.1] already connecting or connected, state ==" << d->mspSocket->state();
        return;
    }
    d->createSocket();
    d->initConnectionTimer();

    const QString host = d->mConfiguration.hostName();
    const quint16 port = d->mConfiguration.port();
    QUrl url;
    url.setHost(host);
    url.setPort(port);
    CSslSocket *socket = d->mspSocket;
    socket->useClientConfiguration(host, port);

    int descriptor = -1;
    if (CProxyConnectionGetter::isProxyEnabled(CProxyConnectionGetter::PersistentProxy) && socket->descriptor() < 0)
        descriptor = d->proxyGetter()->create_proxy_connection(CProxyConnectionGetter::PersistentProxy, url, 1000000);
    if (!d->mspSocket) {
        // Closed while the tunnel was being built.
        if (descriptor >= 0)
            ::close(descriptor);
        return;
    }
    if (descriptor >= 0) {
        if (socket->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
            socket->setPeerName(host);
            socket->emitConnected();
            return;
        }
        qWarning() << Z_FUNC << ": at [2] tunnel not adopted, connecting directly";
        ::close(descriptor);
    }
    socket->connectToHost(host, port, QIODevice::ReadWrite);
}

void CXmppStream::disconnectFromHost()
{
    d_func()->closeConnection();
}

void CXmppStream::handle_user_reaction(int reaction)
{
    // Callable from the window's thread: the answer is taken in ours.
    QMetaObject::invokeMethod(this, "_q_handle_user_reaction", Qt::QueuedConnection, Q_ARG(int, reaction));
}

void CXmppStream::cancelPrompts()
{
    Q_D(CXmppStream);
    // The certificate question: its late answer reaches nobody, and the
    // stream's own close later finds nothing open.
    CUserPrompts::close(this, true);
    QMutexLocker locker(&d->mProxyGetterLock);
    d->mProxyGivenUp = true;
    if (d->mProxyGetter)
        d->mProxyGetter->abort();
}

void CXmppStream::processMessage(const CXmppMessage &message)
{
    emit messageReceived(message);
}

void CXmppStream::processPresence(const CXmppPresence &presence)
{
    emit presenceReceived(presence);
}

void CXmppStream::processChatState(const CXmppChatState &chatState)
{
    emit chatStateReceived(chatState);
}

void CXmppStream::processXmppError(const CXmppError &error)
{
    qDebug() << Z_FUNC << error;
    emit xmppError(error);
}

void CXmppStream::processStream(const QDomElement &element)
{
    Q_D(CXmppStream);
    const QDomElement error = element.firstChildElement(QStringLiteral("error"));
    if (element.hasAttribute(QStringLiteral("error")) || !error.isNull()) {
        emit streamError(error.tagName());
        d->closeConnection();
        return;
    }
    if (element.hasAttribute(QStringLiteral("id")))
        d->mStreamId = element.attribute(QStringLiteral("id"));
    if (element.hasAttribute(QStringLiteral("version"))) {
        const QString version = element.attribute(QStringLiteral("version"));
        if (version.toDouble() < 1)
            qDebug() << Z_FUNC << ": stream version is incorrect " << version;
    } else {
        qDebug() << Z_FUNC << ": stream has not version attribute";
    }
}

bool CXmppStream::useTcpKeepAlive() const
{
    Q_D(const CXmppStream);
    return d->mspSocket && d->mspSocket->isKeepAliveAvailable();
}

void CXmppStreamPrivate::createSocket()
{
    Q_Q(CXmppStream);
    if (mspSocket)
        return;
    CSslSocket *socket = new CSslSocket(q);
    // Certificate problems pause the handshake until decided, which may
    // take a question to the user.
    socket->setPauseMode(QAbstractSocket::PauseOnSslErrors);
    QObject::connect(socket, SIGNAL(errorOccurred(QAbstractSocket::SocketError)), q,
                     SLOT(_q_handleSocketError(QAbstractSocket::SocketError)));
    QObject::connect(socket, SIGNAL(stateChanged(QAbstractSocket::SocketState)), q,
                     SLOT(_q_handleSocketState(QAbstractSocket::SocketState)));
    QObject::connect(socket, SIGNAL(readyRead()), q, SLOT(_q_handleSocketReadyRead()));
    QObject::connect(socket, SIGNAL(disconnected()), socket, SLOT(deleteLater()));
    QObject::connect(socket, SIGNAL(connected()), q, SLOT(_q_handleSocketConnected()));
    QObject::connect(socket, SIGNAL(encrypted()), q, SLOT(_q_handleSocketEncrypted()));
    QObject::connect(socket, &QAbstractSocket::proxyAuthenticationRequired, q,
                     &CXmppStream::proxyAuthenticationRequired);
    QObject::connect(socket, SIGNAL(sslErrors(QList<QSslError>)), q, SLOT(_q_handleSslErrors(QList<QSslError>)));
    QObject::connect(socket, SIGNAL(disconnected()), q, SLOT(_q_handleSocketDisconnected()));
    mspSocket = socket;
}

void CXmppStreamPrivate::initConnectionTimer()
{
    Q_Q(CXmppStream);
    if (!mspConnectionTimer) {
        mspConnectionTimer = new QTimer(q);
        mspConnectionTimer->setSingleShot(true);
        QObject::connect(mspConnectionTimer, &QTimer::timeout, q, &CXmppStream::timeoutExpired);
        QObject::connect(mspConnectionTimer, &QTimer::timeout, q, &CXmppStream::disconnectFromHost);
    }
    mspConnectionTimer->setInterval(q->connectionTimeout());
    mspConnectionTimer->start();
}

void CXmppStreamPrivate::deInitConnectionTimer()
{
    if (!mspConnectionTimer)
        return;
    mspConnectionTimer->stop();
    mspConnectionTimer->deleteLater();
    mspConnectionTimer = nullptr;
}

void CXmppStreamPrivate::initKeepAlive()
{
    Q_Q(CXmppStream);
    if (!q->useTcpKeepAlive()) {
        initPing();
        return;
    }
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Jabber"));
    mspSocket->setKeepAliveActive(true);
    mspSocket->setKeepAliveCount(settings.value(QStringLiteral("keepAliveCount"), 2).toInt());
    mspSocket->setKeepAliveTimeout(settings.value(QStringLiteral("keepAliveTimeout"), 5).toInt());
    mspSocket->setKeepAliveInterval(settings.value(QStringLiteral("keepAliveInterval"), 10).toInt());
}

void CXmppStreamPrivate::initPing()
{
    Q_Q(CXmppStream);
    if (!mspPinger) {
        mspPinger = new CXmppPinger(q);
        mspPinger->setStream(q);
    }
    mspPinger->setDomain(mConfiguration.domain());
    mspPinger->setJid(mConfiguration.jid());
}

void CXmppStreamPrivate::sendStartStream()
{
    Q_Q(CXmppStream);
    // The server answers with a stream of its own: what came before is done.
    mReader.reset();
    const QByteArray header = "<?xml version='1.0'?><stream:stream to='" + mConfiguration.domain().toLatin1()
        + "' xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
    q->sendData(header);
}

void CXmppStreamPrivate::closeConnection()
{
    endQuestion(true);
    ++mGeneration;
    deInitConnectionTimer();
    if (mspSocket) {
        CSslSocket *socket = mspSocket;
        if (socket->state() == QAbstractSocket::ConnectedState) {
            // Closes on its own time and deletes itself; a new connection
            // gets a socket of its own and hears nothing more from this one.
            detachSocket();
            socket->flush();
            socket->disconnectFromHost();
            if (socket->state() == QAbstractSocket::UnconnectedState)
                socket->deleteLater();
        } else {
            // Still connecting: a plain disconnect would wait for the
            // connection and close it then.
            socket->abort();
        }
        markDisconnected();
    }
    deleteProxyGetter();
    mConnected = false;
}

void CXmppStreamPrivate::detachSocket()
{
    Q_Q(CXmppStream);
    if (!mspSocket)
        return;
    QObject::disconnect(mspSocket, nullptr, q, nullptr);
    mspSocket = nullptr;
}

void CXmppStreamPrivate::markDisconnected()
{
    Q_Q(CXmppStream);
    mSessionEstablished = false;
    mConnected = false;
    if (mspPinger)
        mspPinger->stop();
    emit q->disconnected();
}

CProxyConnectionGetter *CXmppStreamPrivate::proxyGetter()
{
    QMutexLocker locker(&mProxyGetterLock);
    if (!mProxyGetter) {
        mProxyGetter = new CProxyConnectionGetter(nullptr);
        if (mProxyGivenUp)
            mProxyGetter->abort();
    }
    return mProxyGetter;
}

void CXmppStreamPrivate::deleteProxyGetter()
{
    QMutexLocker locker(&mProxyGetterLock);
    delete mProxyGetter;
    mProxyGetter = nullptr;
}

void CXmppStreamPrivate::_q_handleSocketConnected()
{
    if (mConnected) {
        qDebug() << Z_FUNC << ": at [1] warning: already connected, return";
        return;
    }
    mConnected = true;
    ++mGeneration;
    deInitConnectionTimer();
    sendStartStream();
    initKeepAlive();
}

void CXmppStreamPrivate::_q_handleSocketDisconnected()
{
    qDebug() << Z_FUNC << ": at [1]";
    endQuestion(true);
    ++mGeneration;
    // The socket deletes itself now; the next attempt makes a new one.
    detachSocket();
    markDisconnected();
}

void CXmppStreamPrivate::_q_handleSocketError(QAbstractSocket::SocketError error)
{
    Q_Q(CXmppStream);
    Q_UNUSED(error);
    if (!mspSocket)
        return;
    qDebug() << Z_FUNC << ": at [1]" << mspSocket->errorString();
    // An attempt that failed is over: its timer must not end a later one.
    if (!mConnected)
        deInitConnectionTimer();
    emit q->networkError(CNetworkError(mspSocket.data()));
}

void CXmppStreamPrivate::_q_handleSocketState(QAbstractSocket::SocketState state)
{
    qDebug() << "CXmppStreamPrivate: socket state ==" << int(state);
}

void CXmppStreamPrivate::_q_handleSocketReadyRead()
{
    Q_Q(CXmppStream);
    if (!mspSocket)
        return;
    const QByteArray data = mspSocket->readAll();
    if (data.isEmpty())
        return;
    logTraffic(QStringLiteral("Server:"), data);

    QList<QDomElement> elements;
    const CXmppStreamReader::Status status = mReader.feed(data, &elements);
    const QString error = mReader.errorString();
    const QPointer<CXmppStream> self(q);
    const quint64 generation = mGeneration;
    const QDomElement header = mReader.takeHeader();
    if (!header.isNull())
        q->processStream(header);
    for (const QDomElement &element : qAsConst(elements)) {
        // A handler may have ended this connection (or the stream).
        if (!self || generation != mGeneration)
            return;
        if (mspPinger && mspPinger->isAnswer(element) && q->isFromServerOrSelf(element))
            mspPinger->start();
        q->processStanza(element);
    }
    if (!self || generation != mGeneration)
        return;
    if (status == CXmppStreamReader::Failed) {
        qWarning() << Z_FUNC << ": at [2] closing the connection:" << error;
        closeConnection();
    } else if (status == CXmppStreamReader::Ended) {
        qDebug() << Z_FUNC << ": at [3] the server ended the stream";
        closeConnection();
    }
}

void CXmppStreamPrivate::_q_handleSocketEncrypted()
{
    Q_Q(CXmppStream);
    emit q->connected();
    sendStartStream();
}

void CXmppStreamPrivate::_q_handleSslErrors(const QList<QSslError> &errors)
{
    if (!mspSocket)
        return;
    for (const QSslError &error : errors)
        qDebug() << Z_FUNC << ": at [1]" << error.errorString();
    // The decision belongs to the server's own certificate as shown for the
    // host asked for; an error may name an issuer's certificate instead.
    const QSslCertificate certificate = mspSocket->peerCertificate();
    const QString host = mConfiguration.hostName();
    const int decision = CAcceptedCertificates::instance()->decision(certificate, host, errors);
    if (!CAcceptedCertificates::warningsShown()) {
        mspSocket->ignoreSslErrors();
        qDebug() << Z_FUNC << ": at [2] ssl errors will be ignored, return.";
        return;
    }
    if (decision == CAcceptedCertificates::Accepted) {
        mspSocket->ignoreSslErrors(errors);
        qDebug() << Z_FUNC << ": at [2] ssl errors will be ignored, return.";
        return;
    }
    if (decision == CAcceptedCertificates::Rejected) {
        qDebug() << Z_FUNC << ": at [3] ssl errors detected. Return.";
        resumeHandshake();
        return;
    }
    mQuestion = CSslError(mspSocket->sslConfiguration(), errors, host);
    mQuestionCertificate = certificate;
    if (!askUser(mQuestion)) {
        qDebug() << Z_FUNC << ": at [3.7] cancelled without asking, nothing remembered";
        resumeHandshake();
    }
}

bool CXmppStreamPrivate::askUser(const CSslError &question)
{
    Q_Q(CXmppStream);
    // The window cannot go between finding it and the question being listed.
    QMutexLocker window(&CUserPrompts::windowLock());
    QObject *mainWindow = CUserPrompts::window();
    if (!mainWindow) {
        qWarning() << Z_FUNC << ": at [3.6] unable to connect";
        return false;
    }
    if (mPromptTarget != mainWindow) {
        if (mPromptTarget)
            QObject::disconnect(q, SIGNAL(bang_ssl_error(CSslError)), mPromptTarget, SLOT(handle_ssl_error(CSslError)));
        // Queued even in one thread: the question never runs inside the
        // socket's signal.
        if (!QObject::connect(q, SIGNAL(bang_ssl_error(CSslError)), mainWindow, SLOT(handle_ssl_error(CSslError)),
                              Qt::QueuedConnection)) {
            qWarning() << Z_FUNC << ": at [3.6] unable to connect";
            return false;
        }
        mPromptTarget = mainWindow;
    }
    mAsking = true;
    m_user_reaction = 0;
    CUserPrompts::open(q, [q] {
        QMetaObject::invokeMethod(q, "_q_handle_user_reaction", Qt::QueuedConnection,
                                  Q_ARG(int, CNetworkPipe::NotAsked));
    });
    emit q->bang_ssl_error(question);
    return true;
}

void CXmppStreamPrivate::endQuestion(bool abandoned)
{
    Q_Q(CXmppStream);
    if (!mAsking)
        return;
    mAsking = false;
    CUserPrompts::close(q, abandoned);
}

void CXmppStreamPrivate::resumeHandshake()
{
    // Queued: inside the socket's sslErrors() a resume would be undone when
    // the signal returns and the socket pauses.
    QPointer<CSslSocket> socket = mspSocket;
    QMetaObject::invokeMethod(
        q_ptr,
        [socket] {
            if (socket)
                socket->resume();
        },
        Qt::QueuedConnection);
}

void CXmppStreamPrivate::_q_handle_user_reaction(int reaction)
{
    m_user_reaction = reaction == 0 ? -1 : reaction;
    qDebug() << Z_FUNC << ": reaction ==" << reaction << (reaction == CNetworkPipe::Proceed ? " (proceed)" : " (cancel)");
    if (!mAsking) {
        qDebug() << Z_FUNC << ": at [1] no question open";
        return;
    }
    endQuestion(false);
    if (!mspSocket)
        return;
    const QList<QSslError> errors = mQuestion.errors();
    CAcceptedCertificates *decisions = CAcceptedCertificates::instance();
    if (reaction == CNetworkPipe::Proceed) {
        decisions->add(mQuestionCertificate.value_or(QSslCertificate()), mQuestion.hostName(),
                       CAcceptedCertificates::Accepted, errors);
        mspSocket->ignoreSslErrors(errors);
    } else if (reaction == CNetworkPipe::Cancel) {
        decisions->add(mQuestionCertificate.value_or(QSslCertificate()), mQuestion.hostName(),
                       CAcceptedCertificates::Rejected, errors);
    } else {
        // Nobody decided (another warning was open, or the window went).
        qDebug() << Z_FUNC << ": at [2] cancelled without asking, nothing remembered";
    }
    resumeHandshake();
}

#include "moc_cxmppstream.cpp"
