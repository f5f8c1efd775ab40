#include "cxmppreconnectionmanager.h"

#include "core/chatstatusevent.h"
#include "core/trace.h"
#include "core/zirko.h"
#include "core/zirkoeventmanager.h"
#include "network/cexponentialbackofftimer.h"
#include "network/csslsocket.h"
#include "xmpp/cxmppclient.h"

CXmppReconnectionManager::CXmppReconnectionManager(QObject *parent)
    : QObject(parent)
{
}

CXmppReconnectionManager::~CXmppReconnectionManager() = default;

void CXmppReconnectionManager::setClient(CXmppClient *client)
{
    if (mspClient) {
        disconnect(mspClient, &CXmppStream::networkError, this, &CXmppReconnectionManager::handleNetworkError);
        disconnect(mspClient, &CXmppStream::disconnected, this, &CXmppReconnectionManager::handleCheckInitBackoffTimer);
        disconnect(mspClient, &CXmppStream::timeoutExpired, this, &CXmppReconnectionManager::initBackoffTimer);
        disconnect(mspClient, &CXmppStream::connected, this, &CXmppReconnectionManager::handleClientConnected);
        disconnect(mspClient, &CXmppStream::xmppError, this, &CXmppReconnectionManager::handleXmppError);
    }
    mspClient = client;
    if (!client)
        return;
    connect(client, &CXmppStream::networkError, this, &CXmppReconnectionManager::handleNetworkError);
    connect(client, &CXmppStream::disconnected, this, &CXmppReconnectionManager::handleCheckInitBackoffTimer);
    connect(client, &CXmppStream::timeoutExpired, this, &CXmppReconnectionManager::initBackoffTimer);
    connect(client, &CXmppStream::connected, this, &CXmppReconnectionManager::handleClientConnected);
    connect(client, &CXmppStream::xmppError, this, &CXmppReconnectionManager::handleXmppError);
}

CXmppClient *CXmppReconnectionManager::client() const
{
    return mspClient.data();
}

bool CXmppReconnectionManager::isActive() const
{
    return mActive;
}

CExponentialBackoffTimer *CXmppReconnectionManager::backoffTimer() const
{
    return mspBackoffTimer.data();
}

void CXmppReconnectionManager::setBackoffBase(int ms)
{
    mBackoffBase = ms;
    if (mspBackoffTimer)
        mspBackoffTimer->setBaseDelay(ms);
}

void CXmppReconnectionManager::setActive(bool active)
{
    qDebug() << Z_FUNC << ": at [1] active ==" << active << "was" << mActive;
    const bool waking = active && !mActive;
    if (mspBackoffTimer && active != mActive) {
        if (active)
            mspBackoffTimer->start();
        else
            mspBackoffTimer->stop();
    }
    mActive = active;
    // An attempt that failed before the activation (a refused connection is
    // reported at once) scheduled nothing: start over now, unless an attempt
    // is still under way or the client is up.
    const bool attempting = mspClient && mspClient->socket()
        && mspClient->socket()->state() != QAbstractSocket::UnconnectedState;
    if (waking && !mspBackoffTimer && mspClient && mspClient->configuration().isValid()
        && !mspClient->isConnected() && !attempting) {
        qDebug() << Z_FUNC << ": at [2] not connected and no attempt under way";
        initBackoffTimer();
    }
}

void CXmppReconnectionManager::activate()
{
    setActive(true);
}

void CXmppReconnectionManager::initBackoffTimer()
{
    postChatStatus(Zirko::NotAvailable);
    if (!mspClient) {
        qDebug() << Z_FUNC << ": client is null";
        return;
    }
    if (mspClient->isSessionEstablished()) {
        qDebug() << Z_FUNC << ": xmpp is connected, do nothing";
        return;
    }
    // After a sign-out or a refused log-in nobody wants the connection back:
    // a late error or time-out must not bring it up again.
    if (!mActive) {
        qDebug() << Z_FUNC << ": inactive, no attempt scheduled";
        return;
    }
    if (!mspBackoffTimer) {
        mspBackoffTimer = new CExponentialBackoffTimer(QStringLiteral("xmpp"), this);
        if (mBackoffBase > 0)
            mspBackoffTimer->setBaseDelay(mBackoffBase);
        connect(mspBackoffTimer, &CExponentialBackoffTimer::timeout, this,
                &CXmppReconnectionManager::connectClientToServer);
    }
    mspBackoffTimer->start();
}

void CXmppReconnectionManager::handleNetworkError(const CNetworkError &error)
{
    qDebug() << Z_FUNC << ":" << error;
    initBackoffTimer();
}

void CXmppReconnectionManager::handleClientConnected()
{
    postChatStatus(Zirko::Available);
    if (mspBackoffTimer) {
        mspBackoffTimer->stop();
        delete mspBackoffTimer;
    }
    if (!mActive)
        setActive(true);
}

void CXmppReconnectionManager::connectClientToServer()
{
    postChatStatus(Zirko::Connecting);
    if (!mspClient) {
        qDebug() << Z_FUNC << ": client is null";
        return;
    }
    mspClient->connectToHost();
}

void CXmppReconnectionManager::handleCheckInitBackoffTimer()
{
    if (!mActive) {
        qDebug() << Z_FUNC << ": inactive, the disconnection is left alone";
        return;
    }
    initBackoffTimer();
}

void CXmppReconnectionManager::handleXmppError(const CXmppError &error)
{
    qDebug() << Z_FUNC << ": xmpp error: " << error;
    if (mActive)
        setActive(false);
}

void CXmppReconnectionManager::postChatStatus(int status)
{
    ZirkoEventManager::instance()->sendEvent(new ChatStatusEvent(status), this);
}
