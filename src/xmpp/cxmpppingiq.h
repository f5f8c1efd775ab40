#ifndef CXMPPPINGIQ_H
#define CXMPPPINGIQ_H

#include "xmpp/cxmppiq.h"

// An application-level ping (XEP-0199): an iq get from the user's full
// address holding an empty "ping" in "urn:xmpp:ping".
class CXmppPingIq : public CXmppIq
{
public:
    explicit CXmppPingIq(const CXmppJid &from = CXmppJid());
    ~CXmppPingIq() override;

protected:
    void writePayload(QXmlStreamWriter *writer) const override;
};

#endif // CXMPPPINGIQ_H
