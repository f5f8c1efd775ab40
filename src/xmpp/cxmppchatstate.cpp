#include "cxmppchatstate.h"

#include "xmpp/xmppmetatypes.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>

#include <iterator>

namespace {
const char *const stateNames[] = {"active", "composing", "paused", "inactive", "gone"};
} // namespace

CXmppChatState::CXmppChatState(const CXmppJid &from, const CXmppJid &to, State state)
    : m_state(state)
{
    Xmpp::registerType<CXmppChatState>("CXmppChatState");
    setFrom(from);
    setTo(to);
}

CXmppChatState::CXmppChatState(const CXmppChatState &other)
    : CXmppMessage(other)
    , m_state(other.m_state)
{
}

CXmppChatState &CXmppChatState::operator=(const CXmppChatState &other)
{
    m_state = other.m_state;
    return *this;
}

CXmppChatState::~CXmppChatState() = default;

QString CXmppChatState::stateName(State state)
{
    return QString::fromLatin1(stateNames[uint(state) < std::size(stateNames) ? state : Active]);
}

CXmppChatState::State CXmppChatState::stateFromName(const QString &name)
{
    return State(Xmpp::indexOf(stateNames, name, Active));
}

bool CXmppChatState::parse(const QDomElement &element)
{
    if (!isMessage(element))
        return false;
    m_state = Inactive;
    const QString chatStates = xmppName(XmppNsChatStates);
    bool found = false;
    for (int i = 0; i < int(std::size(stateNames)) && !found; ++i) {
        const QString name = QString::fromLatin1(stateNames[i]);
        for (QDomElement e = element.firstChildElement(name); !e.isNull() && !found;
             e = e.nextSiblingElement(name)) {
            if (e.namespaceURI() == chatStates) {
                m_state = State(i);
                found = true;
            }
        }
    }
    setAttribute(From, CXmppJid(element.attribute(QStringLiteral("from"))).full());
    setAttribute(To, CXmppJid(element.attribute(QStringLiteral("to"))).full());
    return true;
}

void CXmppChatState::writePayload(QXmlStreamWriter *writer) const
{
    writeChatState(writer, stateName(m_state));
}

QDebug operator<<(QDebug debug, const CXmppChatState &chatState)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CXmppChatState(" << chatState.toTraceBytes() << ')';
    return debug;
}

QDebug operator<<(QDebug debug, CXmppChatState::State state)
{
    static const char *const names[] = {"CXmppChatState::Active", "CXmppChatState::Composing",
                                        "CXmppChatState::Paused", "CXmppChatState::Inactive",
                                        "CXmppChatState::Gone"};
    QDebugStateSaver saver(debug);
    debug.noquote() << Xmpp::nameOf(names, int(state));
    return debug;
}
