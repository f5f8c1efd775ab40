#ifndef CXMPPCONFIGURATION_H
#define CXMPPCONFIGURATION_H

#include <QDebug>
#include <QMetaType>
#include <QString>

#include "xmpp/cxmppjid.h"

// Everything the chat client needs to connect and sign in. Crosses to the
// client's thread as the argument of a queued call ("CXmppConfiguration").
// The password is never printed.
class CXmppConfiguration
{
public:
    enum TLSMode { TLSEnabled = 0, TLSDisabled = 1, TLSRequered = 2 };
    enum SASLMode { SASLDigestMd5 = 0, SASLPlain = 1 };

    CXmppConfiguration(const QString &user = QString(), const QString &password = QString(),
                       const QString &hostName = QString(), const QString &domain = QString(),
                       const QString &resource = QString(), quint16 port = 5222);
    CXmppConfiguration(const CXmppConfiguration &other);
    CXmppConfiguration &operator=(const CXmppConfiguration &other);
    ~CXmppConfiguration();

    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString hostName() const { return m_hostName; }
    QString domain() const { return m_domain; }
    QString resource() const { return m_resource; }
    quint16 port() const { return m_port; }
    TLSMode tlsMode() const { return m_tlsMode; }
    SASLMode saslMode() const { return m_saslMode; }
    // -129 when not set; stored as given.
    int priority() const { return m_priority; }

    void setUser(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    void setHostName(const QString &hostName) { m_hostName = hostName; }
    void setDomain(const QString &domain) { m_domain = domain; }
    void setResource(const QString &resource) { m_resource = resource; }
    void setPort(quint16 port) { m_port = port; }
    void setPriority(int priority) { m_priority = priority; }

    // User, password and host set and a port other than 0.
    bool isValid() const;
    // user@domain/resource, taken as they are.
    CXmppJid jid() const;

    bool operator==(const CXmppConfiguration &other) const;
    bool operator!=(const CXmppConfiguration &other) const { return !(*this == other); }

private:
    QString m_user;
    QString m_password;
    QString m_hostName;
    QString m_domain;
    QString m_resource;
    quint16 m_port;
    TLSMode m_tlsMode = TLSEnabled;
    SASLMode m_saslMode = SASLPlain;
    int m_priority = -129;
};

QDebug operator<<(QDebug debug, const CXmppConfiguration &configuration);

Q_DECLARE_METATYPE(CXmppConfiguration)

#endif // CXMPPCONFIGURATION_H
