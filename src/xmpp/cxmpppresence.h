#ifndef CXMPPPRESENCE_H
#define CXMPPPRESENCE_H

#include <QMetaType>
#include <QVariant>

#include "xmpp/xmppdelayedstanza.h"

// A presence: the user's own availability or a contact's. Written without
// attributes; a copy keeps everything, the id included, while assignment
// takes only type, status and priority (the stream keeps its own stanza).
class CXmppPresence : public XmppDelayedStanza
{
public:
    enum Type { Offline = 0, Online = 1, Away = 2, Available = 3, Bussy = 4, NotAvailable = 5 };

    CXmppPresence(Type type = Offline, const QString &status = QString());
    CXmppPresence(const CXmppPresence &other);
    CXmppPresence &operator=(const CXmppPresence &other);
    ~CXmppPresence() override;

    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    QString status() const { return m_status; }
    void setStatus(const QString &status) { m_status = status; }
    // -128..127, or -129 for not set; anything else becomes 0 with a warning.
    void setPriority(int priority);
    int priority() const { return m_priority; }

    // Not Offline and not of type "unavailable".
    bool isOnline() const;
    QVariant toVariant() const;

    static bool isPresence(const QDomElement &element);

    using XmppPacket::write;
    void write(QIODevice *device) const override;
    bool parse(const QDomElement &element) override;

private:
    Type m_type;
    QString m_status;
    int m_priority = -129;
};

QDebug operator<<(QDebug debug, const CXmppPresence &presence);
QDebug operator<<(QDebug debug, CXmppPresence::Type type);

Q_DECLARE_METATYPE(CXmppPresence)

#endif // CXMPPPRESENCE_H
