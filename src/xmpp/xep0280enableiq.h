#ifndef XEP0280ENABLEIQ_H
#define XEP0280ENABLEIQ_H

#include "xmpp/cxmppiq.h"

// Turns message carbons on for this connection (XEP-0280).
class XEP0280EnableIq : public CXmppIq
{
public:
    explicit XEP0280EnableIq(const CXmppJid &from);
    ~XEP0280EnableIq() override;

protected:
    void writePayload(QXmlStreamWriter *writer) const override;
};

#endif // XEP0280ENABLEIQ_H
