#include "cxmppjid.h"

CXmppJid::CXmppJid() = default;

CXmppJid::CXmppJid(const QString &text)
{
    // Parts are taken by position only: nothing is trimmed or folded.
    const int at = text.indexOf(QLatin1Char('@'));
    if (at < 0)
        return;
    const QString node = text.left(at);
    const QString rest = text.mid(at + 1);
    const int slash = rest.indexOf(QLatin1Char('/'));
    const QString domain = slash < 0 ? rest : rest.left(slash);
    if (node.isEmpty() || domain.isEmpty())
        return;
    m_node = node;
    m_domain = domain;
    if (slash >= 0)
        m_resource = rest.mid(slash + 1);
}

CXmppJid::CXmppJid(const QString &node, const QString &domain, const QString &resource)
    : m_node(node)
    , m_domain(domain)
    , m_resource(resource)
{
}

QString CXmppJid::bare() const
{
    return m_node + QLatin1Char('@') + m_domain;
}

QString CXmppJid::full() const
{
    return m_resource.isEmpty() ? bare() : bare() + QLatin1Char('/') + m_resource;
}

QDebug operator<<(QDebug debug, const CXmppJid &jid)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CXmppJid(" << jid.full() << ')';
    return debug;
}
