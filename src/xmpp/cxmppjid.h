#ifndef CXMPPJID_H
#define CXMPPJID_H

#include <QDebug>
#include <QString>

// A chat address node@domain/resource. It is either complete (node and domain
// set, resource optional) or empty; parsing never yields anything else.
class CXmppJid
{
public:
    CXmppJid();
    explicit CXmppJid(const QString &text);
    CXmppJid(const QString &node, const QString &domain, const QString &resource);

    QString node() const { return m_node; }
    QString domain() const { return m_domain; }
    QString resource() const { return m_resource; }
    void setResource(const QString &resource) { m_resource = resource; }

    // "node@domain"; the empty address gives a lone "@".
    QString bare() const;
    // The bare text, then "/resource" when there is one.
    QString full() const;

private:
    QString m_node;
    QString m_domain;
    QString m_resource;
};

QDebug operator<<(QDebug debug, const CXmppJid &jid);

#endif // CXMPPJID_H
