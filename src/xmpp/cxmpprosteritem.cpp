#include "cxmpprosteritem.h"

#include "xmpp/xmppmetatypes.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>
#include <QHashFunctions>

namespace {
const char *const subscriptionWords[] = {"none", "to", "from", "both"};
} // namespace

CXmppRosterItem::CXmppRosterItem()
{
    Xmpp::registerType<CXmppRosterItem>("CXmppRosterItem");
}

CXmppRosterItem::CXmppRosterItem(const QDomElement &item)
    : CXmppRosterItem()
{
    m_subscription = Subscription(Xmpp::indexOf(subscriptionWords, item.attribute(QStringLiteral("subscription")), Unknown));
    m_name = item.attribute(QStringLiteral("name"));
    m_jid = item.attribute(QStringLiteral("jid"));
    for (QDomElement group = item.firstChildElement(QStringLiteral("group")); !group.isNull();
         group = group.nextSiblingElement(QStringLiteral("group"))) {
        const QString text = group.text();
        if (!text.isEmpty() && !m_groups.contains(text))
            m_groups.append(text);
    }
}

bool CXmppRosterItem::isEmpty() const
{
    return m_subscription == Unknown && m_groups.isEmpty() && m_name.isEmpty() && m_jid.isEmpty();
}

bool CXmppRosterItem::operator==(const CXmppRosterItem &other) const
{
    return m_subscription == other.m_subscription && m_groups == other.m_groups && m_name == other.m_name
        && m_jid == other.m_jid;
}

uint qHash(const CXmppRosterItem &item, uint seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, int(item.subscription()));
    seed = combine(seed, item.groups());
    seed = combine(seed, item.name());
    return combine(seed, item.jid());
}

QDebug operator<<(QDebug debug, const CXmppRosterItem &item)
{
    static const char *const names[] = {"CXmppRosterItem::None", "CXmppRosterItem::To", "CXmppRosterItem::From",
                                        "CXmppRosterItem::Both", "CXmppRosterItem::Unknown"};
    QDebugStateSaver saver(debug);
    debug.nospace() << "CXmppRosterItem(" << item.name() << ", " << item.groups() << ", " << item.jid() << ", "
                    << Xmpp::nameOf(names, int(item.subscription())).toLatin1().constData() << ')';
    return debug;
}
