#include "teamserver.h"

#include <QFile>
#include <QStringList>

bool TeamServer::startTeam(int extraMembers, bool freelancers)
{
    const QString groups = m_groupsDir.filePath(QStringLiteral("groups.txt"));
    QFile file(groups);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[Design team (acme)]\nalice@localhost=Alice Adams\nm1@localhost=John Smith\n"
               "m2@localhost=Mary Major\n");
    for (int n = 1; n <= extraMembers; ++n)
        file.write(QStringLiteral("%1@localhost=Member %2\n").arg(extraMember(n)).arg(n, 2, 10, QLatin1Char('0')).toUtf8());
    if (freelancers)
        file.write("[Freelancers]\nalice@localhost=Alice Adams\nm3@localhost=Nora Newman\n");
    file.close();
    setGroups(groups);
    if (!start())
        return false;
    QStringList users{"m1", "m2", "stranger"};
    if (freelancers)
        users << QStringLiteral("m3");
    for (int n = 1; n <= extraMembers; ++n)
        users << extraMember(n);
    for (const QString &user : users) {
        if (!addUser(user, memberPassword()))
            return false;
    }
    return addUser(QStringLiteral("alice"), alicePassword());
}
