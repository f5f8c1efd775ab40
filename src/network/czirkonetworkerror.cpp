#include "czirkonetworkerror.h"

#include <QCoreApplication>

namespace {

struct StatusWord
{
    const char *word;
    CZirkoNetworkError::Code code;
};

const StatusWord kStatusWords[] = {
    {"S_OK", CZirkoNetworkError::NoError},
    {"S_AUTHERR", CZirkoNetworkError::AuthenticationError},
    {"S_AUTHZERR", CZirkoNetworkError::AuthorizationError},
    {"S_VERERR", CZirkoNetworkError::VersionError},
    {"S_SLEEP", CZirkoNetworkError::SleepError},
    {"S_END", CZirkoNetworkError::EndError},
    {"S_PAUSE", CZirkoNetworkError::PausedContractError},
    {"S_INVALID", CZirkoNetworkError::UnknownError},
};

const char *const kCodeNames[] = {
    "NoError", "AuthenticationError", "AuthorizationError", "VersionError",
    "SleepError", "EndError", "PausedContractError", "UnknownError",
};

void registerType()
{
    static const int type = qRegisterMetaType<CZirkoNetworkError>("CZirkoNetworkError");
    Q_UNUSED(type)
}

} // namespace

CZirkoNetworkError::CZirkoNetworkError()
    : CZirkoNetworkError(QStringLiteral("S_OK"),
                         QCoreApplication::translate("CZirkoNetworkError", "No error"))
{
}

CZirkoNetworkError::CZirkoNetworkError(const QString &status)
    : CZirkoNetworkError(status, QCoreApplication::translate("CZirkoNetworkError", "No error"))
{
}

CZirkoNetworkError::CZirkoNetworkError(const QString &status, const QString &message)
    : m_code(NoError)
    , m_message(message)
{
    registerType();
    if (status.isEmpty())
        return;
    for (const StatusWord &entry : kStatusWords) {
        if (status == QLatin1String(entry.word)) {
            m_code = entry.code;
            break;
        }
    }
}

QDebug operator<<(QDebug debug, CZirkoNetworkError::Code code)
{
    const int index = (code >= 0 && code < int(sizeof(kCodeNames) / sizeof(kCodeNames[0]))) ? code : 0;
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CZirkoNetworkError::" << kCodeNames[index];
    return debug;
}
