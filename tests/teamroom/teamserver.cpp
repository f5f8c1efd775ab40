#include "teamserver.h"

#include <QFile>

bool TeamServer::startTeam()
{
    const QString groups = m_groupsDir.filePath(QStringLiteral("groups.txt"));
    QFile file(groups);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[Design team (acme)]\nalice@localhost=Alice Adams\nm1@localhost=John Smith\n"
               "m2@localhost=Mary Major\n");
    file.close();
    setGroups(groups);
    if (!start())
        return false;
    for (const QString &user : {"m1", "m2", "stranger"}) {
        if (!addUser(user, memberPassword()))
            return false;
    }
    return addUser(QStringLiteral("alice"), alicePassword());
}
