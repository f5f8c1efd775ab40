#include "cxmpperror.h"

#include "xmpp/xmppmetatypes.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>
#include <QXmlStreamWriter>

#include <iterator>

namespace {
// Element names by condition (urn:ietf:params:xml:ns:xmpp-stanzas).
const char *const conditionWords[] = {
    nullptr,
    "bad-request",
    "conflict",
    "feature-not-implemented",
    "forbidden",
    "gone",
    "internal-server-error",
    "item-not-found",
    "jid-malformed",
    "not-acceptable",
    "not-allowed",
    "not-authorized",
    "payment-required",
    "recipient-unavailable",
    "redirect",
    "registration-required",
    "remote-server-not-found",
    "remote-server-timeout",
    "resource-constraint",
    "service-unavailable",
    "subscription-required",
    "undefined-condition",
    "unexpected-request",
};
const char *const typeWords[] = {nullptr, "cancel", "continue", "modify", "auth", "wait"};
const char *const typeNames[] = {"CXmppError::NoErrorType", "CXmppError::Cancel", "CXmppError::Continue",
                                 "CXmppError::Modify",      "CXmppError::Auth",   "CXmppError::Wait",
                                 "CXmppError::UnknownType"};
} // namespace

CXmppError::CXmppError(Condition condition, Type type, int code)
    : CXmppIq(CXmppIq::Error)
    , m_condition(condition)
    , m_errorType(type)
    , m_code(code)
{
    Xmpp::registerType<CXmppError>("CXmppError");
}

CXmppError::CXmppError(const CXmppError &other)
    : CXmppIq(CXmppIq::Error)
    , m_condition(other.m_condition)
    , m_errorType(other.m_errorType)
    , m_text(other.m_text)
    , m_code(other.m_code)
{
}

CXmppError &CXmppError::operator=(const CXmppError &other)
{
    m_condition = other.m_condition;
    m_errorType = other.m_errorType;
    m_text = other.m_text;
    m_code = other.m_code;
    return *this;
}

CXmppError::~CXmppError() = default;

bool CXmppError::parse(const QDomElement &iq)
{
    const QDomElement error = iq.firstChildElement(QStringLiteral("error"));
    if (error.isNull())
        return false;
    if (error.hasAttribute(QStringLiteral("code")))
        m_code = error.attribute(QStringLiteral("code")).toInt();
    m_errorType = Type(Xmpp::indexOf(typeWords, error.attribute(QStringLiteral("type")), UnknownType));
    m_condition = UndefinedCondition;
    for (QDomElement child = error.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const int condition = Xmpp::indexOf(conditionWords, child.tagName(), NoError);
        if (condition != NoError)
            m_condition = Condition(condition);
        else if (child.tagName() == QLatin1String("text"))
            m_text = child.text();
    }
    return true;
}

void CXmppError::writePayload(QXmlStreamWriter *writer) const
{
    const char *word = uint(m_errorType) < std::size(typeWords) ? typeWords[m_errorType] : nullptr;
    if (!word)
        qWarning().noquote() << "CXmppError: we don't write in xml" << Xmpp::nameOf(typeNames, m_errorType);
    writer->writeStartElement(QStringLiteral("error"));
    writer->writeAttribute(QStringLiteral("type"), word ? QString::fromLatin1(word) : QString());
    writer->writeEmptyElement(QStringLiteral("bad-request"));
    writer->writeAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas"));
    writer->writeEndElement();
}

QDebug operator<<(QDebug debug, const CXmppError &error)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "CXmppError(" << error.type() << error.condition() << error.text() << error.code() << ")";
    return debug;
}

QDebug operator<<(QDebug debug, CXmppError::Condition condition)
{
    static const char *const names[] = {
        "CXmppError::NoError",
        "CXmppError::BadRequest",
        "CXmppError::Conflict",
        "CXmppError::FeatureNotImplemented",
        "CXmppError::Forbidden",
        "CXmppError::Gone",
        "CXmppError::InternalServerError",
        "CXmppError::ItemNotFound",
        "CXmppError::JidMalformed",
        "CXmppError::NotAceptable",
        "CXmppError::NotAllowed",
        "CXmppError::NotAuthorized",
        "CXmppError::PaymentRequired",
        "CXmppError::RecipientUnavailable",
        "CXmppError::Redirect",
        "CXmppError::RegistrationRequired",
        "CXmppError::RemoteServerNotFound",
        "CXmppError::RemoteServerTimeout",
        "CXmppError::ResourceConstraint",
        "CXmppError::ServiceUnavailable",
        "CXmppError::SubscriptionRequired",
        "CXmppError::UndefinedCondition",
        "CXmppError::UnecxpectedRequest",
    };
    QDebugStateSaver saver(debug);
    debug.noquote() << Xmpp::nameOf(names, int(condition));
    return debug;
}

QDebug operator<<(QDebug debug, CXmppError::Type type)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << Xmpp::nameOf(typeNames, int(type));
    return debug;
}
