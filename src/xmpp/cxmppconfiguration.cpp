#include "cxmppconfiguration.h"

#include "xmpp/xmppmetatypes.h"

#include <QCoreApplication>

CXmppConfiguration::CXmppConfiguration(const QString &user, const QString &password, const QString &hostName,
                                       const QString &domain, const QString &resource, quint16 port)
    : m_user(user)
    , m_password(password)
    , m_hostName(hostName)
    , m_domain(domain)
    , m_resource(resource)
    , m_port(port)
{
    Xmpp::registerType<CXmppConfiguration>("CXmppConfiguration");
}

CXmppConfiguration::CXmppConfiguration(const CXmppConfiguration &other)
    : m_user(other.m_user)
    , m_password(other.m_password)
    , m_hostName(other.m_hostName)
    , m_domain(other.m_domain)
    , m_resource(other.m_resource)
    , m_port(other.m_port)
    , m_tlsMode(other.m_tlsMode)
    , m_saslMode(other.m_saslMode)
    , m_priority(other.m_priority)
{
    Xmpp::registerType<CXmppConfiguration>("CXmppConfiguration");
}

CXmppConfiguration &CXmppConfiguration::operator=(const CXmppConfiguration &other) = default;

CXmppConfiguration::~CXmppConfiguration() = default;

bool CXmppConfiguration::isValid() const
{
    return !m_user.isEmpty() && !m_password.isEmpty() && !m_hostName.isEmpty() && m_port != 0;
}

CXmppJid CXmppConfiguration::jid() const
{
    return CXmppJid(m_user, m_domain, m_resource);
}

bool CXmppConfiguration::operator==(const CXmppConfiguration &other) const
{
    return m_user == other.m_user && m_password == other.m_password && m_hostName == other.m_hostName
        && m_domain == other.m_domain && m_resource == other.m_resource && m_port == other.m_port
        && m_tlsMode == other.m_tlsMode && m_saslMode == other.m_saslMode && m_priority == other.m_priority;
}

static QString tlsModeName(CXmppConfiguration::TLSMode mode)
{
    switch (mode) {
    case CXmppConfiguration::TLSEnabled:
        return QStringLiteral("CXmppConfiguration::TLSEnabled");
    case CXmppConfiguration::TLSDisabled:
        return QStringLiteral("CXmppConfiguration::TLSDisabled");
    case CXmppConfiguration::TLSRequered:
        return QStringLiteral("CXmppConfiguration::TLSRequered");
    }
    return QCoreApplication::translate("CXmppConfiguration", "Unknown TLS mode");
}

static QString saslModeName(CXmppConfiguration::SASLMode mode)
{
    switch (mode) {
    case CXmppConfiguration::SASLDigestMd5:
        return QStringLiteral("CXmppConfiguration::SASLDigestMd5");
    case CXmppConfiguration::SASLPlain:
        return QStringLiteral("CXmppConfiguration::SASLPlain");
    }
    return QCoreApplication::translate("CXmppConfiguration", "Unknown SASL mode");
}

QDebug operator<<(QDebug debug, const CXmppConfiguration &configuration)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "CXmppConfiguration (" << configuration.user() << configuration.hostName()
                    << configuration.domain() << configuration.resource() << configuration.port()
                    << tlsModeName(configuration.tlsMode()) << saslModeName(configuration.saslMode())
                    << configuration.priority() << ")";
    return debug;
}
