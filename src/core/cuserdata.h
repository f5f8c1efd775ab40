#ifndef CUSERDATA_H
#define CUSERDATA_H

#include <QString>

#include "core/cteam.h"

// Stored data of the signed-in user, read from group "UserSettings" of the
// settings store: the user id (the id the server sent wins over the one the
// user typed), the account password and the current company.
class CUserData
{
public:
    static QString userId();
    // The stored password in plain form (a scrambled one of 64 characters
    // or more is unscrambled); when none is stored, the one given for this run.
    static QString password();
    static void setPassword(const QString &password);
    // The stored current company; an empty team when none is stored.
    static CTeam currentCompany();

private:
    CUserData() = delete;
};

#endif // CUSERDATA_H
