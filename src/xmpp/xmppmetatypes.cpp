#include "xmppmetatypes.h"

#include <QAbstractSocket>

#include "network/cnetworkerror.h"
#include "network/csslerror.h"

#include "xmpp/cxmppbasicauthiq.h"
#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmppconfiguration.h"
#include "xmpp/cxmpperror.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmpprosteriq.h"
#include "xmpp/cxmppsnapshot.h"

namespace Xmpp {
void registerMetaTypes()
{
    registerType<CXmppIq>("CXmppIq");
    registerType<CXmppRosterIq>("CXmppRosterIq");
    registerType<CXmppError>("CXmppError");
    registerType<CXmppBasicAuthIq>("CXmppBasicAuthIq");
    registerType<CXmppPresence>("CXmppPresence");
    registerType<CXmppMessage>("CXmppMessage");
    registerType<CXmppChatState>("CXmppChatState");
    registerType<CXmppSnapshot>("CXmppSnapshot");
    registerType<CXmppRosterItem>("CXmppRosterItem");
    registerType<CXmppConfiguration>("CXmppConfiguration");
    registerType<CNetworkError>("CNetworkError");
    registerType<CSslError>("CSslError");
    registerType<QAbstractSocket::SocketState>("QAbstractSocket::SocketState");
}
} // namespace Xmpp
