#include "cteamsparser.h"

#include "core/trace.h"

QList<CTeam> CTeamsParser::parse(const QString &text)
{
    QList<CTeam> teams;
    State state = TeamNameStart;
    QString name, id;
    auto endEntry = [&] {
        if (name.isEmpty())
            name = id;
        teams.append(CTeam(id, name, false));
        qDebug() << "name =" << name << " id =" << id;
        name.clear();
        id.clear();
        state = TeamNameStart;
    };

    const int last = text.size() - 1;
    for (int i = 0; i <= last; ++i) {
        const QChar c = text.at(i);
        if (i == last) {
            // The last entry needs no closing comma.
            if (state == TeamId) {
                if (c != QLatin1Char(',') && !c.isNull())
                    id += c;
                endEntry();
            }
            break;
        }
        const QChar next = text.at(i + 1);
        switch (state) {
        case TeamNameStart:
            if (c == QLatin1Char('"'))
                state = TeamName;
            break;
        case TeamName:
            if (c != QLatin1Char('"')) {
                name += c;
            } else if (next == QLatin1Char('"')) {
                name += c;
                ++i;
            } else if (next == QLatin1Char(':')) {
                state = TeamNameEnd;
            }
            break;
        case TeamNameEnd:
            if (c == QLatin1Char(':')) {
                state = TeamId;
            } else if (c == QLatin1Char(',')) {
                name.clear();
                state = TeamNameStart;
            }
            break;
        case TeamId:
            if (c != QLatin1Char(','))
                id += c;
            else
                endEntry();
            break;
        }
    }
    return teams;
}

QDebug operator<<(QDebug debug, CTeamsParser::State state)
{
    QDebugStateSaver saver(debug);
    switch (state) {
    case CTeamsParser::TeamName:
        debug.noquote() << "CTeamsParser::TeamName";
        break;
    case CTeamsParser::TeamNameEnd:
        debug.noquote() << "CTeamsParser::TeamNameEnd";
        break;
    case CTeamsParser::TeamId:
        debug.noquote() << "CTeamsParser::TeamId";
        break;
    default:
        debug.noquote() << "CTeamsParser::TeamNameStart";
    }
    return debug;
}
