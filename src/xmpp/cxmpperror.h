#ifndef CXMPPERROR_H
#define CXMPPERROR_H

#include "xmpp/cxmppiq.h"

// A stanza error read from a failed request, and the one error this client
// writes (always with the "bad-request" condition). A copy is a fresh error
// iq (new id, no addresses) with condition, type, text and code; assignment
// takes only those four.
class CXmppError : public CXmppIq
{
public:
    enum Condition {
        NoError = 0,
        BadRequest,
        Conflict,
        FeatureNotImplemented,
        Forbidden,
        Gone,
        InternalServerError,
        ItemNotFound,
        JidMalformed,
        NotAceptable,
        NotAllowed,
        NotAuthorized,
        PaymentRequired,
        RecipientUnavailable,
        Redirect,
        RegistrationRequired,
        RemoteServerNotFound,
        RemoteServerTimeout,
        ResourceConstraint,
        ServiceUnavailable,
        SubscriptionRequired,
        UndefinedCondition,
        UnecxpectedRequest
    };
    enum Type { NoErrorType = 0, Cancel = 1, Continue = 2, Modify = 3, Auth = 4, Wait = 5, UnknownType = 6 };

    CXmppError(Condition condition = NoError, Type type = NoErrorType, int code = -1);
    CXmppError(const CXmppError &other);
    CXmppError &operator=(const CXmppError &other);
    ~CXmppError() override;

    Condition condition() const { return m_condition; }
    void setCondition(Condition condition) { m_condition = condition; }
    Type errorType() const { return m_errorType; }
    void setErrorType(Type type) { m_errorType = type; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // The legacy numeric code; -1 when there is none.
    int code() const { return m_code; }
    void setCode(int code) { m_code = code; }

    bool isError() const { return m_condition != NoError; }

    // Reads the "error" child of an iq element; false when there is none.
    bool parse(const QDomElement &iq) override;

protected:
    void writePayload(QXmlStreamWriter *writer) const override;

private:
    Condition m_condition;
    Type m_errorType;
    QString m_text;
    int m_code;
};

QDebug operator<<(QDebug debug, const CXmppError &error);
QDebug operator<<(QDebug debug, CXmppError::Condition condition);
QDebug operator<<(QDebug debug, CXmppError::Type type);

Q_DECLARE_METATYPE(CXmppError)

#endif // CXMPPERROR_H
