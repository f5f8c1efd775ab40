#ifndef CTEAMSPARSER_H
#define CTEAMSPARSER_H

#include <QDebug>
#include <QList>
#include <QString>

#include "network/cteam.h"

// Reads a team list written as "name":id, entries: a doubled double quote
// inside a name stands for one; a name left empty takes the id.
class CTeamsParser
{
public:
    enum State { TeamNameStart = 0, TeamName = 1, TeamNameEnd = 2, TeamId = 3 };

    QList<CTeam> parse(const QString &text);
};

QDebug operator<<(QDebug debug, CTeamsParser::State state);

#endif // CTEAMSPARSER_H
