#ifndef TEAMSERVER_H
#define TEAMSERVER_H

#include <QString>
#include <QTemporaryDir>

#include "support/xmpppeers.h"

// Prosody with one team, "Design team (acme)": alice (the signed-in user,
// "Secr3t pass" as the web-API stand-in has her), John Smith (m1) and Mary
// Major (m2); "stranger" has an account but no team. Benches add members
// b01, b02... ("Member 01"...). On request alice shares a group without a
// team key, "Freelancers", with Nora Newman (m3): her rows have no team id.
class TeamServer : public ProsodyServer
{
public:
    static QString alicePassword() { return QStringLiteral("Secr3t pass"); }
    static QString memberPassword() { return QStringLiteral("memberpw"); }
    // Starts the server with the team's groups file and accounts.
    bool startTeam(int extraMembers = 0, bool freelancers = false);
    static QString extraMember(int n) { return QStringLiteral("b%1").arg(n, 2, 10, QLatin1Char('0')); }

private:
    QTemporaryDir m_groupsDir;
};

#endif // TEAMSERVER_H
