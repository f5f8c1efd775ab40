#include "cxmppclient.h"

#include "core/trace.h"

CXmppClient::CXmppClient(QObject *parent)
    : XEP0280ClientStream(parent)
{
}

CXmppClient::~CXmppClient()
{
    qDebug() << Z_FUNC;
}

template <typename Stanza>
void CXmppClient::sendAsSelf(Stanza stanza)
{
    // Nobody sends in another's name, whatever the caller filled in.
    stanza.setFrom(configuration().jid());
    sendPacket(stanza);
}

void CXmppClient::sendMessage(const CXmppMessage &message)
{
    sendAsSelf(message);
}

void CXmppClient::sendPresence(const CXmppPresence &presence)
{
    sendAsSelf(presence);
}

void CXmppClient::sendChatState(const CXmppChatState &chatState)
{
    sendAsSelf(chatState);
}

#include "moc_cxmppclient.cpp"
