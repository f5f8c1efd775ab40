#ifndef CXMPPCHATSTATE_H
#define CXMPPCHATSTATE_H

#include "xmpp/cxmppmessage.h"

// A message that carries only a chat-state notification (XEP-0085). A copy
// is a message copy plus the state; assignment takes only the state.
class CXmppChatState : public CXmppMessage
{
public:
    enum State { Active = 0, Composing = 1, Paused = 2, Inactive = 3, Gone = 4 };

    // Note the order: sender first, unlike CXmppMessage.
    CXmppChatState(const CXmppJid &from = CXmppJid(), const CXmppJid &to = CXmppJid(), State state = Active);
    CXmppChatState(const CXmppChatState &other);
    CXmppChatState &operator=(const CXmppChatState &other);
    ~CXmppChatState() override;

    State state() const { return m_state; }
    void setState(State state) { m_state = state; }

    // The state element name; "active" for a value outside the table.
    static QString stateName(State state);
    // The state of a name; Active for any other word.
    static State stateFromName(const QString &name);

    using CXmppMessage::parse;
    // Reads the first known state element in the chat-state namespace;
    // Inactive when there is none. Type, body and carbons are not looked at.
    bool parse(const QDomElement &element) override;

protected:
    void writePayload(QXmlStreamWriter *writer) const override;

private:
    State m_state;
};

QDebug operator<<(QDebug debug, const CXmppChatState &chatState);
QDebug operator<<(QDebug debug, CXmppChatState::State state);

Q_DECLARE_METATYPE(CXmppChatState)

#endif // CXMPPCHATSTATE_H
