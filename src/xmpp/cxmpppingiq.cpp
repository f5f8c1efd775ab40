#include "cxmpppingiq.h"

#include "xmpp/xmppnames.h"

#include <QXmlStreamWriter>

CXmppPingIq::CXmppPingIq(const CXmppJid &from)
    : CXmppIq(Get)
{
    setFrom(from);
}

CXmppPingIq::~CXmppPingIq() = default;

void CXmppPingIq::writePayload(QXmlStreamWriter *writer) const
{
    writer->writeEmptyElement(QStringLiteral("ping"));
    writer->writeAttribute(QStringLiteral("xmlns"), xmppName(XmppNsPing));
}
