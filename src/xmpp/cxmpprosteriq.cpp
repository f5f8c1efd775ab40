#include "cxmpprosteriq.h"

#include "xmpp/xmppmetatypes.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>
#include <QSet>
#include <QXmlStreamWriter>

CXmppRosterIq::CXmppRosterIq()
    : CXmppIq(Get)
{
    Xmpp::registerType<CXmppRosterIq>("CXmppRosterIq");
}

CXmppRosterIq::CXmppRosterIq(const CXmppRosterIq &other)
    : CXmppIq(other.type())
    , m_items(other.m_items)
{
}

CXmppRosterIq &CXmppRosterIq::operator=(const CXmppRosterIq &other)
{
    m_items = other.m_items;
    return *this;
}

CXmppRosterIq::~CXmppRosterIq() = default;

void CXmppRosterIq::addItem(const CXmppRosterItem &item)
{
    if (!m_items.contains(item))
        m_items.append(item);
}

void CXmppRosterIq::parseItems(const QDomElement &query)
{
    QDomElement item = query.firstChildElement(QStringLiteral("item"));
    m_items.clear();
    // A set keeps a long roster from costing a scan per entry.
    QSet<CXmppRosterItem> seen;
    for (; !item.isNull(); item = item.nextSiblingElement()) {
        const CXmppRosterItem entry(item);
        if (!seen.contains(entry)) {
            seen.insert(entry);
            m_items.append(entry);
        }
    }
}

void CXmppRosterIq::writePayload(QXmlStreamWriter *writer) const
{
    writer->writeEmptyElement(QStringLiteral("query"));
    writer->writeAttribute(QStringLiteral("xmlns"), xmppName(XmppNsRoster));
}

QDebug operator<<(QDebug debug, const CXmppRosterIq &iq)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CXmppRosterIq(" << iq.toTraceBytes() << ", ";
    debug.quote() << iq.items() << ')';
    return debug;
}
