#ifndef CTEAM_H
#define CTEAM_H

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <QString>

// A team (company): the employer side of a contract. Equal by id; valid when
// the id is not empty. The stream form is framed by "{" and "}" markers; the
// older two-field form (id, name) is still read.
class CTeam
{
public:
    CTeam(const QString &id = QString(), const QString &name = QString(), bool paused = false);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    bool isPaused() const { return m_paused; }
    bool isValid() const { return !m_id.isEmpty(); }
    bool isNull() const { return m_id.isEmpty(); }
    void clear();

    bool operator==(const CTeam &other) const { return m_id == other.m_id; }
    bool operator!=(const CTeam &other) const { return !(*this == other); }

private:
    friend QDataStream &operator>>(QDataStream &stream, CTeam &team);

    QString m_id;
    QString m_name;
    bool m_paused;
};

QDataStream &operator<<(QDataStream &stream, const CTeam &team);
QDataStream &operator>>(QDataStream &stream, CTeam &team);
QDebug operator<<(QDebug debug, const CTeam &team);

Q_DECLARE_METATYPE(CTeam)

#endif // CTEAM_H
