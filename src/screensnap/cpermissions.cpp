#include "cpermissions.h"

#include <QCoreApplication>

CPermissions::CPermissions(Type type)
    : m_type(type)
{
}

CPermissions::CPermissions(const QString &text)
    : m_type(Public)
{
    const QString word = text.toLower();
    if (word == QLatin1String("team"))
        m_type = Team;
    else if (word == QLatin1String("password"))
        m_type = Password;
}

QString CPermissions::toString() const
{
    switch (m_type) {
    case Public:
        return QStringLiteral("public");
    case Team:
        return QStringLiteral("team");
    case Password:
        return QStringLiteral("password:") + m_password;
    }
    return QString();
}

QString CPermissions::displayText() const
{
    switch (m_type) {
    case Public:
        return QCoreApplication::translate("CPermissions", "Public");
    case Team:
        return QCoreApplication::translate("CPermissions", "Team");
    case Password:
        return QCoreApplication::translate("CPermissions", "Password:");
    }
    return QString();
}

QDebug operator<<(QDebug debug, const CPermissions &permissions)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CPermissions ( ";
    switch (permissions.type()) {
    case CPermissions::Public:
        debug << "CPermissions::Public";
        break;
    case CPermissions::Team:
        debug << "CPermissions::Team";
        break;
    case CPermissions::Password:
        debug << "CPermissions::Password";
        break;
    default:
        debug << int(permissions.type());
        break;
    }
    debug << " )";
    return debug;
}
