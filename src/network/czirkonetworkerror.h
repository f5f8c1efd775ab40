#ifndef CZIRKONETWORKERROR_H
#define CZIRKONETWORKERROR_H

#include <QDebug>
#include <QMetaType>
#include <QString>

// The server's status word of a web-API answer as a code, with the server's
// message. Words are compared whole and case-sensitively; an empty or unknown
// word is NoError. The message is the one given, never derived from the code.
class CZirkoNetworkError
{
public:
    enum Code {
        NoError = 0,
        AuthenticationError = 1,   // "S_AUTHERR"
        AuthorizationError = 2,    // "S_AUTHZERR"
        VersionError = 3,          // "S_VERERR"
        SleepError = 4,            // "S_SLEEP"
        EndError = 5,              // "S_END"
        PausedContractError = 6,   // "S_PAUSE"
        UnknownError = 7           // "S_INVALID"
    };

    // NoError with the message "No error".
    CZirkoNetworkError();
    explicit CZirkoNetworkError(const QString &status);
    CZirkoNetworkError(const QString &status, const QString &message);

    Code code() const { return m_code; }
    QString message() const { return m_message; }
    bool isError() const { return m_code != NoError; }

private:
    Code m_code;
    QString m_message;
};

QDebug operator<<(QDebug debug, CZirkoNetworkError::Code code);

Q_DECLARE_METATYPE(CZirkoNetworkError)

#endif // CZIRKONETWORKERROR_H
