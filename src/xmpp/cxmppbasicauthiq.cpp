#include "cxmppbasicauthiq.h"

#include "core/czirko.h"
#include "xmpp/xmppmetatypes.h"
#include "xmpp/xmppnames.h"

#include <QXmlStreamWriter>

#include <utility>

CXmppBasicAuthIq::CXmppBasicAuthIq(const CXmppJid &jid, const QString &password)
    : CXmppIq(Get)
    , m_username(jid.node())
    , m_password(password)
    , m_resource(jid.resource())
{
    Xmpp::registerType<CXmppBasicAuthIq>("CXmppBasicAuthIq");
    setAttribute(To, jid.domain());
}

CXmppBasicAuthIq::~CXmppBasicAuthIq() = default;

QByteArray CXmppBasicAuthIq::toTraceBytes() const
{
    CXmppBasicAuthIq masked(*this);
    masked.setPassword(CZirko::passwordMask(m_password));
    return masked.toByteArray();
}

void CXmppBasicAuthIq::writePayload(QXmlStreamWriter *writer) const
{
    writer->writeStartElement(QStringLiteral("query"));
    writer->writeAttribute(QStringLiteral("xmlns"), xmppName(XmppNsAuth));
    const std::pair<const char *, const QString *> fields[] = {
        {"username", &m_username}, {"password", &m_password}, {"resource", &m_resource}};
    for (const auto &field : fields) {
        if (!field.second->isEmpty())
            writer->writeTextElement(QLatin1String(field.first), *field.second);
    }
    writer->writeEndElement();
}
