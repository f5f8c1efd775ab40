#include "cxmpppresence.h"

#include "xmpp/xmppmetatypes.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>
#include <QXmlStreamWriter>

#include <iterator>

namespace {
// Show words by type; Offline and Online have none.
const char *const showWords[] = {nullptr, nullptr, "away", "chat", "dnd", "xa"};
} // namespace

CXmppPresence::CXmppPresence(Type type, const QString &status)
    : m_type(type)
    , m_status(status)
{
    Xmpp::registerType<CXmppPresence>("CXmppPresence");
}

CXmppPresence::CXmppPresence(const CXmppPresence &other) = default;

CXmppPresence &CXmppPresence::operator=(const CXmppPresence &other)
{
    m_type = other.m_type;
    m_status = other.m_status;
    m_priority = other.m_priority;
    return *this;
}

CXmppPresence::~CXmppPresence() = default;

void CXmppPresence::setPriority(int priority)
{
    if ((priority >= -128 && priority <= 127) || priority == -129) {
        m_priority = priority;
        return;
    }
    qWarning("CXmppPresence: %d priority is bad,setup default priority (0)", priority);
    m_priority = 0;
}

bool CXmppPresence::isOnline() const
{
    return m_type != Offline && attribute(XmppStanza::Type) != QLatin1String("unavailable");
}

QVariant CXmppPresence::toVariant() const
{
    return QVariant::fromValue(*this);
}

bool CXmppPresence::isPresence(const QDomElement &element)
{
    return element.tagName() == QLatin1String("presence");
}

void CXmppPresence::write(QIODevice *device) const
{
    QXmlStreamWriter writer(device);
    writer.writeStartElement(QStringLiteral("presence"));
    const char *show = uint(m_type) < std::size(showWords) ? showWords[m_type] : nullptr;
    writer.writeTextElement(QStringLiteral("show"), show ? QString::fromLatin1(show) : QString());
    if (!m_status.isEmpty())
        writer.writeTextElement(QStringLiteral("status"), m_status);
    if (m_priority != -129)
        writer.writeTextElement(QStringLiteral("priority"), QString::number(m_priority));
    writer.writeEndElement();
}

bool CXmppPresence::parse(const QDomElement &element)
{
    if (!isPresence(element))
        return false;
    setAttribute(From, element.attribute(QStringLiteral("from")));
    setAttribute(To, element.attribute(QStringLiteral("to")));
    setAttribute(XmppStanza::Type, element.attribute(QStringLiteral("type")));

    const QDomElement show = element.firstChildElement(QStringLiteral("show"));
    if (!show.isNull())
        m_type = CXmppPresence::Type(Xmpp::indexOf(showWords, show.text(), Online));
    else
        m_type = attribute(XmppStanza::Type) == QLatin1String("unavailable") ? Offline : Online;

    const QDomElement status = element.firstChildElement(QStringLiteral("status"));
    if (!status.isNull())
        m_status = status.text();

    const QDomElement priority = element.firstChildElement(QStringLiteral("priority"));
    if (!priority.isNull() && !priority.text().isEmpty())
        setPriority(priority.text().toInt());

    QDomElement delay = element.firstChildElement();
    while (!delay.isNull()
           && (delay.tagName() == QLatin1String("show") || delay.tagName() == QLatin1String("status")
               || delay.tagName() == QLatin1String("priority")))
        delay = delay.nextSiblingElement();
    XmppDelayedStanza::parse(delay);
    return true;
}

QDebug operator<<(QDebug debug, const CXmppPresence &presence)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CXmppPresence(" << presence.toTraceBytes() << ')';
    return debug;
}

QDebug operator<<(QDebug debug, CXmppPresence::Type type)
{
    static const char *const names[] = {"CXmppPresence::Offline", "CXmppPresence::Online",
                                        "CXmppPresence::Away",    "CXmppPresence::Available",
                                        "CXmppPresence::Bussy",   "CXmppPresence::NotAvailable"};
    QDebugStateSaver saver(debug);
    debug.noquote() << Xmpp::nameOf(names, int(type));
    return debug;
}
