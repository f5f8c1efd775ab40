#include "cteam.h"

static const QString kOpenMarker = QStringLiteral("{");
static const QString kCloseMarker = QStringLiteral("}");

CTeam::CTeam(const QString &id, const QString &name, bool paused)
    : m_id(id)
    , m_name(name)
    , m_paused(paused)
{
}

void CTeam::clear()
{
    m_id.clear();
    m_name.clear();
    m_paused = false;
}

QDataStream &operator<<(QDataStream &stream, const CTeam &team)
{
    stream << kOpenMarker << team.id() << team.name() << team.isPaused() << kCloseMarker;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, CTeam &team)
{
    QString first;
    stream >> first;
    if (first == kOpenMarker) {
        QString closing;
        stream >> team.m_id >> team.m_name >> team.m_paused >> closing;
    } else {
        // Two-field form of earlier builds: id, name.
        team.m_id = first;
        stream >> team.m_name;
        team.m_paused = false;
    }
    return stream;
}

QDebug operator<<(QDebug debug, const CTeam &team)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "CTeam( " << team.id() << ":" << team.name() << ")";
    return debug;
}
