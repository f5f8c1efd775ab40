#ifndef CXMPPMESSAGE_H
#define CXMPPMESSAGE_H

#include <QMetaType>

#include "xmpp/xmppdelayedstanza.h"

class QXmlStreamWriter;

// A message stanza. Addresses are kept as the full text of a CXmppJid (a lone
// "@" for one that does not parse). A copy is built on a fresh stanza (new
// id, no subject) but keeps the delay stamp, so an offline message keeps its
// sending time across threads. Assignment takes type, subject, body, thread
// and the carbon flag only.
class CXmppMessage : public XmppDelayedStanza
{
public:
    enum Type { Chat = 0, Error = 1, GroupChat = 2, Headline = 3, Normal = 4, Unknown = 5 };

    // Note the order: recipient first.
    CXmppMessage(const CXmppJid &to = CXmppJid(), const CXmppJid &from = CXmppJid(),
                 const QString &body = QString(), const QString &thread = QString());
    CXmppMessage(const CXmppMessage &other);
    CXmppMessage &operator=(const CXmppMessage &other);
    ~CXmppMessage() override;

    CXmppJid to() const;
    void setTo(const CXmppJid &to);
    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    QString subject() const { return m_subject; }
    void setSubject(const QString &subject) { m_subject = subject; }
    QString body() const { return m_body; }
    void setBody(const QString &body) { m_body = body; }
    QString thread() const { return m_thread; }
    void setThread(const QString &thread) { m_thread = thread; }
    // True when read out of a carbon copy of the user's own traffic.
    bool isCarbon() const { return m_carbon; }
    // True when parse() met a carbon copy from anybody but the own account:
    // what it wraps was not read. Not copied.
    bool isForgedCarbon() const { return m_forgedCarbon; }

    static bool isMessage(const QDomElement &element);

    using XmppPacket::write;
    void write(QIODevice *device) const override;

    // Reads a received message. A carbon copy ("sent" or "received" in
    // urn:xmpp:carbons:2 holding "forwarded" in urn:xmpp:forward:0) is
    // unwrapped only when the outer "from" is absent or own's bare address;
    // anything else reads as a plain message.
    bool parse(const QDomElement &element, const CXmppJid &own);
    // As above with no own address known: only a carbon without "from" unwraps.
    bool parse(const QDomElement &element) override;

    // The language for "xml:lang": the input method's, empty when unknown.
    static QString inputLanguage();

protected:
    // The content after the body: the "active" chat state.
    virtual void writePayload(QXmlStreamWriter *writer) const;
    void writeChatState(QXmlStreamWriter *writer, const QString &state) const;

private:
    Type m_type = Chat;
    QString m_subject;
    QString m_body;
    QString m_thread;
    bool m_carbon = false;
    bool m_forgedCarbon = false;
};

QDebug operator<<(QDebug debug, const CXmppMessage &message);
QDebug operator<<(QDebug debug, CXmppMessage::Type type);

Q_DECLARE_METATYPE(CXmppMessage)

#endif // CXMPPMESSAGE_H
