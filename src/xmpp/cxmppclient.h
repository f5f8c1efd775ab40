#ifndef CXMPPCLIENT_H
#define CXMPPCLIENT_H

#include "xmpp/xep0280clientstream.h"

// The chat client the program uses: the stream with log-in, roster and
// message carbons, plus the slots that send the user's own stanzas. Each of
// them sends a copy of the stanza with the own full address as From,
// whatever the caller put there; while the stream is not connected the
// stanza is dropped with a warning.
//
// Lives in the chat worker thread (XmppChatClient); other threads reach it
// through queued calls only.
class CXmppClient : public XEP0280ClientStream
{
    Q_OBJECT
public:
    explicit CXmppClient(QObject *parent = nullptr);
    ~CXmppClient() override;

public slots:
    void sendMessage(const CXmppMessage &message);
    void sendPresence(const CXmppPresence &presence);
    void sendChatState(const CXmppChatState &chatState);

private:
    template <typename Stanza>
    void sendAsSelf(Stanza stanza);

    Q_DISABLE_COPY(CXmppClient)
};

#endif // CXMPPCLIENT_H
