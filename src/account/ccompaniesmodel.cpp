#include "ccompaniesmodel.h"

#include "core/trace.h"

#include <algorithm>

CCompaniesModel::CCompaniesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CCompaniesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_teams.size();
}

int CCompaniesModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool CCompaniesModel::inRange(const QModelIndex &index) const
{
    return index.column() >= 0 && index.column() < columnCount(QModelIndex()) && index.row() >= 0
        && index.row() < m_teams.size();
}

QVariant CCompaniesModel::data(const QModelIndex &index, int role) const
{
    if (!inRange(index)) {
        qDebug() << Z_FUNC << " row " << index.row() << " out of range";
        return QVariant();
    }
    const CTeam &team = m_teams.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return team.name();
    if (role == IdRole)
        return team.id();
    return QVariant();
}

void CCompaniesModel::setCompanies(QList<CTeam> teams)
{
    beginResetModel();
    m_hasNullElement = false;
    m_teams.clear();
    for (const CTeam &team : qAsConst(teams)) {
        if (team.isValid())
            m_teams.append(team);
    }
    std::sort(m_teams.begin(), m_teams.end(), [](const CTeam &a, const CTeam &b) {
        return QString::localeAwareCompare(a.name(), b.name()) < 0;
    });
    endResetModel();
}

void CCompaniesModel::setNullElement(QString text)
{
    beginResetModel();
    m_hasNullElement = true;
    m_teams.prepend(CTeam(QString(), text, false));
    endResetModel();
}

void CCompaniesModel::removeNullElement()
{
    if (m_teams.isEmpty() || !m_hasNullElement)
        return;
    beginResetModel();
    m_teams.removeFirst();
    m_hasNullElement = false;
    endResetModel();
}

void CCompaniesModel::clear()
{
    beginResetModel();
    m_hasNullElement = false;
    m_teams.clear();
    endResetModel();
}

CTeam CCompaniesModel::at(int row, bool *ok) const
{
    const bool inside = row >= 0 && row < m_teams.size();
    if (ok)
        *ok = inside;
    if (inside)
        return m_teams.at(row);
    qDebug() << Z_FUNC << ": index " << row << " out of range";
    return CTeam();
}

QModelIndex CCompaniesModel::indexOf(const QString &id) const
{
    CTeam found;
    for (const CTeam &team : m_teams) {
        if (team.id() == id) {
            found = team;
            break;
        }
    }
    if (!found.isValid())
        return QModelIndex();
    return index(m_teams.indexOf(found), 0);
}

CTeam CCompaniesModel::team(const QModelIndex &index) const
{
    return inRange(index) ? m_teams.at(index.row()) : CTeam();
}

QString CCompaniesModel::id(const QModelIndex &index) const
{
    return team(index).id();
}

QString CCompaniesModel::name(const QModelIndex &index) const
{
    return team(index).name();
}

bool CCompaniesModel::isNullElement(const QModelIndex &index) const
{
    return inRange(index) && m_teams.at(index.row()).id().isEmpty();
}

bool CCompaniesModel::isNullElement(int row) const
{
    return at(row).id().isEmpty();
}
