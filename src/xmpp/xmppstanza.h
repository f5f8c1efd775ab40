#ifndef XMPPSTANZA_H
#define XMPPSTANZA_H

#include <QDebug>
#include <QMap>
#include <QString>

#include "xmpp/cxmppjid.h"
#include "xmpp/xmpppacket.h"

class QDomElement;

// A stanza: the five standard attributes (all present, empty until set) and a
// generated id. A copy keeps the id; some derived classes build their copies
// on a fresh base instead, which decides what survives a queued signal.
class XmppStanza : public XmppPacket
{
public:
    enum Attribute { To = 0, From = 1, Id = 2, Type = 3, Lang = 4 };

    XmppStanza();
    XmppStanza(const XmppStanza &other);
    XmppStanza &operator=(const XmppStanza &other);
    ~XmppStanza() override;

    // False, storing nothing, for a key that is not in the map.
    bool setAttribute(Attribute key, const QString &value);
    QString attribute(Attribute key) const;

    CXmppJid from() const;
    void setFrom(const CXmppJid &from);

    // A new id: "zirko", a process-wide counter and the Base64 of a random
    // decimal number. The random part comes from the system generator, so
    // ids cannot be guessed from the clock.
    void generateId();

    // Fills this object from a received element; false when it cannot.
    virtual bool parse(const QDomElement &element);

protected:
    QMap<Attribute, QString> m_attributes;
};

QDebug operator<<(QDebug debug, XmppStanza::Attribute attribute);

#endif // XMPPSTANZA_H
