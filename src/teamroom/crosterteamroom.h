#ifndef CROSTERTEAMROOM_H
#define CROSTERTEAMROOM_H

#include <QDebug>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

class QDomElement;
class QDomNode;

// One member's latest activity record from the web API: tag name to text,
// flattened from a "snapshot" element (a nested element gives its whole
// text under its own tag and its children's under theirs; of two elements
// with one tag the later wins; empty texts are not stored).
class CRosterSnapshot : public QMap<QString, QString>
{
public:
    CRosterSnapshot();
    CRosterSnapshot(const CRosterSnapshot &other) = default;
    CRosterSnapshot &operator=(const CRosterSnapshot &other) = default;
    explicit CRosterSnapshot(const QDomElement &element);
};

// A team room of the web API with one activity record per member.
class CRosterTeamRoom
{
public:
    CRosterTeamRoom() = default;

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    QString companyName() const { return m_companyName; }
    QList<CRosterSnapshot> snapshots() const { return m_snapshots; }

    void setId(const QString &id) { m_id = id; }
    void setName(const QString &name) { m_name = name; }
    void setCompanyName(const QString &name) { m_companyName = name; }
    void addSnapshot(const CRosterSnapshot &snapshot) { m_snapshots << snapshot; }
    void clear();

    // Reads the records of a room answer ("teamroom" with "snapshot"
    // children); an answer that does not parse leaves the room unchanged.
    void parseSnapshots(const QString &xml);
    // A room of the list answer: the texts of "id", "name", "company_name".
    static CRosterTeamRoom fromDomNode(const QDomNode &node);

    bool operator==(const CRosterTeamRoom &other) const;
    bool operator!=(const CRosterTeamRoom &other) const { return !(*this == other); }

private:
    QString m_id;
    QString m_name;
    QString m_companyName;
    QList<CRosterSnapshot> m_snapshots;
};

QDebug operator<<(QDebug debug, const CRosterTeamRoom &room);

Q_DECLARE_METATYPE(CRosterSnapshot)
Q_DECLARE_METATYPE(CRosterTeamRoom)

#endif // CROSTERTEAMROOM_H
