#ifndef XMPPDELAYEDSTANZA_H
#define XMPPDELAYEDSTANZA_H

#include <QDateTime>

#include "xmpp/xmppstanza.h"

// A stanza that may carry a delayed-delivery stamp (XEP-0203 "delay" or the
// older XEP-0091 "x" in "jabber:x:delay").
class XmppDelayedStanza : public XmppStanza
{
public:
    XmppDelayedStanza();

    bool isDelayed() const { return m_delayed; }
    void setDelayed(bool delayed) { m_delayed = delayed; }
    // When the server says the stanza was first sent, in UTC.
    QDateTime stamp() const { return m_stamp; }
    void setStamp(const QDateTime &stamp) { m_stamp = stamp; }

    // Reads a delay element; false for any other element.
    bool parse(const QDomElement &element) override;

    // An XEP-0082 date-time; null for texts of 18 characters or fewer.
    static QDateTime dateTimeFromStringXep0082(const QString &text);
    // An XEP-0091 stamp, yyyyMMddThh:mm:ss in UTC.
    static QDateTime dateTimeFromStringXep0091(const QString &text);

protected:
    bool m_delayed = false;
    QDateTime m_stamp;
};

#endif // XMPPDELAYEDSTANZA_H
