#ifndef CXMPPCLIENTSTREAM_H
#define CXMPPCLIENTSTREAM_H

#include "xmpp/cxmpprosteriq.h"
#include "xmpp/cxmppstream.h"

class CDroppedStanzas;
class CXmppClientStreamPrivate;

// The client side of the stream: STARTTLS, legacy log-in ("jabber:iq:auth"),
// the roster request and the initial presence; afterwards it turns incoming
// stanzas into messages, chat states, presences, snapshots and errors.
// Answers count only from the server or the user's own account, and
// snapshots only from the service account (setting Jabber/serviceJid).
// Forged carbon copies and roster pushes from strangers are dropped with a
// trace (droppedStanzas()).
class CXmppClientStream : public CXmppStream
{
    Q_OBJECT
public:
    explicit CXmppClientStream(QObject *parent = nullptr);
    ~CXmppClientStream() override;

    CDroppedStanzas *droppedStanzas() const;

signals:
    void rosterReceived(const CXmppRosterIq &roster);
    void bang_xmpp_ok();

public slots:
    virtual void getRoster();

protected:
    // After a successful log-in: requests the roster.
    virtual void processAuthenticated();
    void processStanza(const QDomElement &element) override;

private:
    QScopedPointer<CXmppClientStreamPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CXmppClientStream)
    Q_DISABLE_COPY(CXmppClientStream)
};

#endif // CXMPPCLIENTSTREAM_H
