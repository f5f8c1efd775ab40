#include "cxmpppinger.h"

#include "core/trace.h"
#include "network/cnetworkconfig.h"
#include "xmpp/cxmpppingiq.h"
#include "xmpp/cxmppstream.h"

#include <QDomElement>
#include <QTimer>

CXmppPinger::CXmppPinger(QObject *parent)
    : QObject(parent)
{
}

CXmppPinger::~CXmppPinger() = default;

void CXmppPinger::setInterval(int ms)
{
    m_interval = ms;
}

int CXmppPinger::interval() const
{
    return m_interval > 0 ? m_interval : int(CNetworkConfig::timeout());
}

void CXmppPinger::setTimeout(int ms)
{
    m_timeout = ms;
}

int CXmppPinger::timeout() const
{
    return m_timeout > 0 ? m_timeout : int(CNetworkConfig::timeout());
}

bool CXmppPinger::isAnswer(const QDomElement &element) const
{
    return !m_lastId.isEmpty() && element.tagName() == QLatin1String("iq")
        && element.attribute(QStringLiteral("id")) == m_lastId;
}

bool CXmppPinger::isWaitingForAnswer() const
{
    return m_timeoutTimer && m_timeoutTimer->isActive();
}

void CXmppPinger::start()
{
    if (m_intervalTimer) {
        stop();
    } else {
        m_intervalTimer = new QTimer(this);
        m_intervalTimer->setSingleShot(true);
        connect(m_intervalTimer, &QTimer::timeout, this, &CXmppPinger::sendPingIq);
    }
    m_intervalTimer->setInterval(interval());
    m_intervalTimer->start();
}

void CXmppPinger::stop()
{
    destroyTimeoutTimer();
    if (m_intervalTimer && m_intervalTimer->isActive())
        m_intervalTimer->stop();
    m_lastId.clear();
}

void CXmppPinger::setStream(CXmppStream *stream)
{
    Q_ASSERT_X(stream, "CXmppPinger::setStream", "xmpp stream is null!");
    m_stream = stream;
}

void CXmppPinger::setJid(const CXmppJid &jid)
{
    m_jid = jid;
}

void CXmppPinger::setDomain(const QString &domain)
{
    m_domain = domain;
}

void CXmppPinger::sendPingIq()
{
    if (!m_stream)
        return;
    CXmppPingIq ping(m_jid);
    ping.setAttribute(XmppStanza::To, m_domain);
    m_lastId = ping.attribute(XmppStanza::Id);
    m_stream->sendPacket(ping);
    initTimeoutTimer();
}

void CXmppPinger::initTimeoutTimer()
{
    if (!m_timeoutTimer) {
        m_timeoutTimer = new QTimer(this);
        m_timeoutTimer->setSingleShot(true);
        connect(m_timeoutTimer, &QTimer::timeout, this, &CXmppPinger::handleNetworkTimeout);
    }
    m_timeoutTimer->setInterval(timeout());
    m_timeoutTimer->start();
}

void CXmppPinger::handleNetworkTimeout()
{
    if (!m_stream)
        return;
    qDebug() << Z_FUNC << ": at [1] no answer to the ping, closing the connection";
    m_stream->disconnectFromHost();
    destroyTimeoutTimer();
}

void CXmppPinger::destroyTimeoutTimer()
{
    if (!m_timeoutTimer)
        return;
    m_timeoutTimer->stop();
    // Later: this may run inside the timer's own signal.
    m_timeoutTimer->deleteLater();
    m_timeoutTimer = nullptr;
}
