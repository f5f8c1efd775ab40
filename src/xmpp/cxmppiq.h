#ifndef CXMPPIQ_H
#define CXMPPIQ_H

#include <QMap>
#include <QMetaType>

#include "xmpp/xmppstanza.h"

class QXmlStreamWriter;

// A request or response ("iq"). Written as type, the additional attributes in
// name order, then id, to and from; the content comes from writePayload.
// A copy keeps everything, the id included.
class CXmppIq : public XmppStanza
{
public:
    enum Type { Get = 0, Set = 1, Result = 2, Error = 3 };

    CXmppIq(Type type = Get);
    ~CXmppIq() override;

    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    // Inserts or replaces an attribute written on the "iq" element.
    void addAttribute(const QString &name, const QString &value);

    static bool isIq(const QDomElement &element);
    // "result", "get" or "set"; anything else, a missing type too, is Error.
    static Type iqType(const QDomElement &element);

    using XmppPacket::write;
    void write(QIODevice *device) const override;

protected:
    virtual void writePayload(QXmlStreamWriter *writer) const;

private:
    Type m_type;
    QMap<QString, QString> m_attributes;
};

QDebug operator<<(QDebug debug, const CXmppIq &iq);
QDebug operator<<(QDebug debug, CXmppIq::Type type);

Q_DECLARE_METATYPE(CXmppIq)

#endif // CXMPPIQ_H
