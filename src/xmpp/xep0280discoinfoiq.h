#ifndef XEP0280DISCOINFOIQ_H
#define XEP0280DISCOINFOIQ_H

#include "xmpp/cxmppiq.h"

// Asks the chat domain which features it offers (XEP-0030 disco#info).
class XEP0280DiscoInfoIq : public CXmppIq
{
public:
    XEP0280DiscoInfoIq(const CXmppJid &from, const QString &domain);
    ~XEP0280DiscoInfoIq() override;

protected:
    void writePayload(QXmlStreamWriter *writer) const override;
};

#endif // XEP0280DISCOINFOIQ_H
