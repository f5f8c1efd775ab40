#ifndef CXMPPBASICAUTHIQ_H
#define CXMPPBASICAUTHIQ_H

#include "xmpp/cxmppiq.h"

// The legacy authentication query ("jabber:iq:auth"): a get with the user
// name asks for the fields, a set to the domain carries the credentials.
// Trace output shows the password masked.
class CXmppBasicAuthIq : public CXmppIq
{
public:
    // Username and resource from jid, addressed to its domain.
    CXmppBasicAuthIq(const CXmppJid &jid = CXmppJid(), const QString &password = QString());
    ~CXmppBasicAuthIq() override;

    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString resource() const { return m_resource; }
    void setResource(const QString &resource) { m_resource = resource; }

    QByteArray toTraceBytes() const override;

protected:
    void writePayload(QXmlStreamWriter *writer) const override;

private:
    QString m_username;
    QString m_password;
    QString m_resource;
};

Q_DECLARE_METATYPE(CXmppBasicAuthIq)

#endif // CXMPPBASICAUTHIQ_H
