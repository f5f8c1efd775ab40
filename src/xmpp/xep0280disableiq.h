#ifndef XEP0280DISABLEIQ_H
#define XEP0280DISABLEIQ_H

#include "xmpp/cxmppiq.h"

// Turns message carbons off for this connection (XEP-0280).
class XEP0280DisableIq : public CXmppIq
{
public:
    explicit XEP0280DisableIq(const CXmppJid &from);
    ~XEP0280DisableIq() override;

protected:
    void writePayload(QXmlStreamWriter *writer) const override;
};

#endif // XEP0280DISABLEIQ_H
