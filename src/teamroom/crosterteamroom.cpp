#include "crosterteamroom.h"

#include <QDomDocument>

#include "core/trace.h"
#include "network/cxmlflattener.h"

CRosterSnapshot::CRosterSnapshot()
{
    if (!QMetaType::isRegistered(QMetaType::type("CRosterSnapshot")))
        qRegisterMetaType<CRosterSnapshot>("CRosterSnapshot");
}

CRosterSnapshot::CRosterSnapshot(const QDomElement &element)
    : CRosterSnapshot()
{
    QMap<QString, QString>::operator=(CXmlFlattener::flatten(element));
}

void CRosterTeamRoom::clear()
{
    m_id.clear();
    m_name.clear();
    m_companyName.clear();
    m_snapshots.clear();
}

void CRosterTeamRoom::parseSnapshots(const QString &xml)
{
    QDomDocument document;
    // Bounded before the DOM recurses through it.
    if (!CXmlFlattener::depthWithinBound(xml) || !document.setContent(xml, false)) {
        qWarning() << "CRosterTeamRoom: xml parse error";
        return;
    }
    QDomElement snapshot = document.documentElement().firstChildElement(QStringLiteral("teamroom"));
    if (!snapshot.isNull())
        snapshot = snapshot.firstChildElement(QStringLiteral("snapshot"));
    m_snapshots.clear();
    for (; !snapshot.isNull(); snapshot = snapshot.nextSiblingElement(QStringLiteral("snapshot")))
        m_snapshots << CRosterSnapshot(snapshot);
}

CRosterTeamRoom CRosterTeamRoom::fromDomNode(const QDomNode &node)
{
    CRosterTeamRoom room;
    room.m_id = node.firstChildElement(QStringLiteral("id")).text();
    room.m_name = node.firstChildElement(QStringLiteral("name")).text();
    room.m_companyName = node.firstChildElement(QStringLiteral("company_name")).text();
    return room;
}

bool CRosterTeamRoom::operator==(const CRosterTeamRoom &other) const
{
    return m_id == other.m_id && m_companyName == other.m_companyName && m_name == other.m_name
        && m_snapshots == other.m_snapshots;
}

QDebug operator<<(QDebug debug, const CRosterTeamRoom &room)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "CRosterTeamRoom ( " << room.id() << ", " << room.name() << ", " << room.companyName() << ", "
                    << room.snapshots() << " )";
    return debug;
}
