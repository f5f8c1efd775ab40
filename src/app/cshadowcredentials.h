#ifndef CSHADOWCREDENTIALS_H
#define CSHADOWCREDENTIALS_H

#include <QString>

// Proxy credentials the user asked the main window to remember for a realm,
// for the life of the program; never written anywhere.
struct CShadowCredentials
{
    QString m_realm;
    QString m_username;
    QString m_password;
};

#endif // CSHADOWCREDENTIALS_H
