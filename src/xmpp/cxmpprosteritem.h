#ifndef CXMPPROSTERITEM_H
#define CXMPPROSTERITEM_H

#include <QDebug>
#include <QMetaType>
#include <QStringList>

class QDomElement;

// One roster entry: the contact's address, display name, groups (document
// order, no duplicates) and subscription.
class CXmppRosterItem
{
public:
    enum Subscription { None = 0, To = 1, From = 2, Both = 3, Unknown = 4 };

    CXmppRosterItem();
    // Reads an "item" element.
    explicit CXmppRosterItem(const QDomElement &item);

    Subscription subscription() const { return m_subscription; }
    void setSubscription(Subscription subscription) { m_subscription = subscription; }
    QStringList groups() const { return m_groups; }
    void setGroups(const QStringList &groups) { m_groups = groups; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString jid() const { return m_jid; }
    void setJid(const QString &jid) { m_jid = jid; }

    bool isEmpty() const;
    bool operator==(const CXmppRosterItem &other) const;
    bool operator!=(const CXmppRosterItem &other) const { return !(*this == other); }

private:
    Subscription m_subscription = Unknown;
    QStringList m_groups;
    QString m_name;
    QString m_jid;
};

QDebug operator<<(QDebug debug, const CXmppRosterItem &item);
uint qHash(const CXmppRosterItem &item, uint seed = 0);

Q_DECLARE_METATYPE(CXmppRosterItem)

#endif // CXMPPROSTERITEM_H
