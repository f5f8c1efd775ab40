#include "cxmppreconnectionmanager.h"

#include "core/chatstatusevent.h"
#include "core/trace.h"
#include "core/zirko.h"
#include "core/zirkoeventmanager.h"
#include "network/cexponentialbackofftimer.h"
#include "network/csslsocket.h"
#include "xmpp/cxmppclient.h"

namespace {
const char *const TimesVariable = "ZIRKO_CHAT_TIMES";

struct Times
{
    int backoffBase = CExponentialBackoffTimer::BaseDelay;
    int proven = 30000;
};

// The production values, or those a scripted run of the whole program asks
// for; anything not understood keeps the production values.
Times initialTimes()
{
    const Times production;
    const QString text = qEnvironmentVariable(TimesVariable);
    if (text.isEmpty())
        return production;
    Times asked;
    for (const QString &pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char('='));
        bool ok = false;
        const int value = parts.value(1).trimmed().toInt(&ok);
        const QString name = parts.value(0).trimmed();
        if (parts.size() == 2 && ok && value > 0 && name == QLatin1String("backoffBaseMs")) {
            asked.backoffBase = value;
        } else if (parts.size() == 2 && ok && value > 0 && name == QLatin1String("provenMs")) {
            asked.proven = value;
        } else {
            qWarning() << "CXmppReconnectionManager:" << TimesVariable << "is not understood; the production times stay";
            return production;
        }
    }
    qWarning() << "CXmppReconnectionManager: chat timings from" << TimesVariable << ":" << text;
    return asked;
}

const Times &times()
{
    static const Times values = initialTimes();
    return values;
}
} // namespace

CXmppReconnectionManager::CXmppReconnectionManager(QObject *parent)
    : QObject(parent)
    , mBackoffBase(defaultBackoffBase())
    , mpProvingTimer(new QTimer(this))
{
    mpProvingTimer->setSingleShot(true);
    mpProvingTimer->setInterval(defaultProvenDelay());
    connect(mpProvingTimer, &QTimer::timeout, this, &CXmppReconnectionManager::handleSessionProven);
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
        disconnect(mspClient, &CXmppClientStream::rosterReceived, this,
                   &CXmppReconnectionManager::handleSessionEstablished);
    }
    mpProvingTimer->stop();
    mspClient = client;
    if (!client)
        return;
    connect(client, &CXmppStream::networkError, this, &CXmppReconnectionManager::handleNetworkError);
    connect(client, &CXmppStream::disconnected, this, &CXmppReconnectionManager::handleCheckInitBackoffTimer);
    connect(client, &CXmppStream::timeoutExpired, this, &CXmppReconnectionManager::initBackoffTimer);
    connect(client, &CXmppStream::connected, this, &CXmppReconnectionManager::handleClientConnected);
    connect(client, &CXmppStream::xmppError, this, &CXmppReconnectionManager::handleXmppError);
    connect(client, &CXmppClientStream::rosterReceived, this, &CXmppReconnectionManager::handleSessionEstablished);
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

void CXmppReconnectionManager::setProvenDelay(int ms)
{
    mpProvingTimer->setInterval(ms > 0 ? ms : defaultProvenDelay());
}

int CXmppReconnectionManager::provenDelay() const
{
    return mpProvingTimer->interval();
}

int CXmppReconnectionManager::defaultBackoffBase()
{
    return times().backoffBase;
}

int CXmppReconnectionManager::defaultProvenDelay()
{
    return times().proven;
}

void CXmppReconnectionManager::setActive(bool active)
{
    mSwitchedOff = !active;
    switchActive(active);
}

void CXmppReconnectionManager::switchActive(bool active)
{
    qDebug() << Z_FUNC << ": at [1] active ==" << active << "was" << mActive;
    const bool waking = active && !mActive;
    if (mspBackoffTimer && active != mActive && !active)
        mspBackoffTimer->stop();
    mActive = active;
    // The back-off outlives a connection that has not proved itself: while
    // the client is up or an attempt is under way there is nothing to
    // schedule.
    const bool attempting = mspClient && mspClient->socket()
        && mspClient->socket()->state() != QAbstractSocket::UnconnectedState;
    const bool busy = mspClient && (mspClient->isConnected() || attempting);
    if (!waking || busy)
        return;
    if (mspBackoffTimer) {
        mspBackoffTimer->start();
    } else if (mspClient && mspClient->configuration().isValid()) {
        // An attempt that failed before the activation (a refused
        // connection is reported at once) scheduled nothing: start now.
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
    // A TLS connection proves nothing yet: the count stays until the
    // session has lasted (handleSessionProven).
    if (mspBackoffTimer)
        mspBackoffTimer->stop();
    // The owner queues the switch-off before the disconnect of a sign-out:
    // a connection that came up between the two is about to go, and must
    // neither be brought back nor show the chat as available.
    if (mSwitchedOff) {
        qDebug() << Z_FUNC << ": at [1] switched off, the connection is not kept up";
        return;
    }
    postChatStatus(Zirko::Available);
    // Active without arming the kept timer: the client is up.
    mActive = true;
}

void CXmppReconnectionManager::handleSessionEstablished()
{
    qDebug() << Z_FUNC << ": at [1] roster received, proving for" << mpProvingTimer->interval() << "ms";
    mpProvingTimer->start();
}

void CXmppReconnectionManager::handleSessionProven()
{
    if (!mspClient || !mspClient->isSessionEstablished())
        return;
    if (mspBackoffTimer)
        qDebug() << Z_FUNC << ": at [1] the session lasted; the back-off starts over";
    dropBackoffTimer();
}

void CXmppReconnectionManager::dropBackoffTimer()
{
    if (!mspBackoffTimer)
        return;
    mspBackoffTimer->stop();
    delete mspBackoffTimer;
}

void CXmppReconnectionManager::connectClientToServer()
{
    // The wait that ended, as the timer's last start drew it.
    if (mspBackoffTimer) {
        const int attempt = mspBackoffTimer->attempts();
        qDebug() << Z_FUNC << ": at [1] attempt =" << attempt << "delay =" << mspBackoffTimer->interval()
                 << "bound =" << CExponentialBackoffTimer::bound(attempt - 1, mspBackoffTimer->baseDelay());
    }
    postChatStatus(Zirko::Connecting);
    if (!mspClient) {
        qDebug() << Z_FUNC << ": client is null";
        return;
    }
    mspClient->connectToHost();
}

void CXmppReconnectionManager::handleCheckInitBackoffTimer()
{
    // The session did not last: it proves nothing.
    mpProvingTimer->stop();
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
        switchActive(false);
}

void CXmppReconnectionManager::postChatStatus(int status)
{
    ZirkoEventManager::instance()->sendEvent(new ChatStatusEvent(status), this);
}
