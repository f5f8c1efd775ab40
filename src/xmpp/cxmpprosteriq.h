#ifndef CXMPPROSTERIQ_H
#define CXMPPROSTERIQ_H

#include <QList>

#include "xmpp/cxmppiq.h"
#include "xmpp/cxmpprosteritem.h"

// The roster request ("jabber:iq:roster") and the items of its result. Items
// are never written. A copy is a fresh iq of the same type (new id, no
// addresses) with the items; assignment takes only the items.
class CXmppRosterIq : public CXmppIq
{
public:
    CXmppRosterIq();
    CXmppRosterIq(const CXmppRosterIq &other);
    CXmppRosterIq &operator=(const CXmppRosterIq &other);
    ~CXmppRosterIq() override;

    QList<CXmppRosterItem> items() const { return m_items; }
    // Appends item unless an equal one is already there.
    void addItem(const CXmppRosterItem &item);
    // Replaces the items with those of a roster "query" element: the first
    // "item" child and every element after it.
    void parseItems(const QDomElement &query);
    void clearItems() { m_items.clear(); }

protected:
    void writePayload(QXmlStreamWriter *writer) const override;

private:
    QList<CXmppRosterItem> m_items;
};

QDebug operator<<(QDebug debug, const CXmppRosterIq &iq);

Q_DECLARE_METATYPE(CXmppRosterIq)

#endif // CXMPPROSTERIQ_H
