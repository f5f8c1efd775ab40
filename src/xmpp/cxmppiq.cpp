#include "cxmppiq.h"

#include "xmpp/xmppmetatypes.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>
#include <QXmlStreamWriter>

#include <utility>

namespace {
const char *const typeWords[] = {"get", "set", "result", "error"};
} // namespace

CXmppIq::CXmppIq(Type type)
    : m_type(type)
{
    Xmpp::registerType<CXmppIq>("CXmppIq");
}

CXmppIq::~CXmppIq() = default;

void CXmppIq::addAttribute(const QString &name, const QString &value)
{
    m_attributes.insert(name, value);
}

bool CXmppIq::isIq(const QDomElement &element)
{
    return element.tagName() == QLatin1String("iq");
}

CXmppIq::Type CXmppIq::iqType(const QDomElement &element)
{
    return Type(Xmpp::indexOf(typeWords, element.attribute(QStringLiteral("type")), Error));
}

void CXmppIq::write(QIODevice *device) const
{
    QXmlStreamWriter writer(device);
    writer.writeStartElement(QStringLiteral("iq"));
    writer.writeAttribute(QStringLiteral("type"), QString::fromLatin1(typeWords[m_type & 3]));
    for (auto it = m_attributes.cbegin(); it != m_attributes.cend(); ++it)
        writer.writeAttribute(it.key(), it.value());
    const std::pair<Attribute, const char *> attributes[] = {{Id, "id"}, {To, "to"}, {From, "from"}};
    for (const auto &a : attributes) {
        if (!attribute(a.first).isEmpty())
            writer.writeAttribute(QLatin1String(a.second), attribute(a.first));
    }
    writePayload(&writer);
    writer.writeEndElement();
}

void CXmppIq::writePayload(QXmlStreamWriter *writer) const
{
    Q_UNUSED(writer);
}

QDebug operator<<(QDebug debug, const CXmppIq &iq)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CXmppIq(" << iq.toTraceBytes() << ')';
    return debug;
}

QDebug operator<<(QDebug debug, CXmppIq::Type type)
{
    static const char *const names[] = {"CXmppIq::Get", "CXmppIq::Set", "CXmppIq::Result", "CXmppIq::Error"};
    QDebugStateSaver saver(debug);
    debug.noquote() << Xmpp::nameOf(names, int(type));
    return debug;
}
