#ifndef CUSERDATA_H
#define CUSERDATA_H

#include <QString>

// Stored data of the signed-in user. Only the user id is offered here; it
// is read from group "UserSettings" of the settings store, the id the server
// sent winning over the one the user typed.
class CUserData
{
public:
    static QString userId();

private:
    CUserData() = delete;
};

#endif // CUSERDATA_H
