#include "xep0280discoinfoiq.h"
#include "xep0280disableiq.h"
#include "xep0280enableiq.h"

#include "xmpp/xmppnames.h"

#include <QXmlStreamWriter>

namespace {
void writeEmpty(QXmlStreamWriter *writer, const char *name, XmppName ns)
{
    writer->writeEmptyElement(QLatin1String(name));
    writer->writeAttribute(QStringLiteral("xmlns"), xmppName(ns));
}
} // namespace

XEP0280DiscoInfoIq::XEP0280DiscoInfoIq(const CXmppJid &from, const QString &domain)
    : CXmppIq(Get)
{
    setFrom(from);
    setAttribute(To, domain);
}

XEP0280DiscoInfoIq::~XEP0280DiscoInfoIq() = default;

void XEP0280DiscoInfoIq::writePayload(QXmlStreamWriter *writer) const
{
    writeEmpty(writer, "query", XmppNsDiscoInfo);
}

XEP0280EnableIq::XEP0280EnableIq(const CXmppJid &from)
    : CXmppIq(Set)
{
    setFrom(from);
}

XEP0280EnableIq::~XEP0280EnableIq() = default;

void XEP0280EnableIq::writePayload(QXmlStreamWriter *writer) const
{
    writeEmpty(writer, "enable", XmppNsCarbons);
}

XEP0280DisableIq::XEP0280DisableIq(const CXmppJid &from)
    : CXmppIq(Set)
{
    setFrom(from);
}

XEP0280DisableIq::~XEP0280DisableIq() = default;

void XEP0280DisableIq::writePayload(QXmlStreamWriter *writer) const
{
    writeEmpty(writer, "disable", XmppNsCarbons);
}
