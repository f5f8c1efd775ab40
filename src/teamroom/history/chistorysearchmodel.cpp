#include "chistorysearchmodel.h"

#include "teamroom/history/cjidmodel.h"

CHistorySearchModel::CHistorySearchModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CHistorySearchModel::rowCount(const QModelIndex &) const
{
    return m_hits.size();
}

int CHistorySearchModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant CHistorySearchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_hits.size())
        return QVariant();
    const HistorySearchData &hit = m_hits.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return CJidModel::userName(hit.jid);
        if (index.column() == 1)
            return hit.dateTime.toString(m_dateTimeFormat);
        return QVariant();
    case Qt::DecorationRole:
        if (index.column() == 0)
            return CJidModel::userAvatar(hit.jid, QSize(24, 24));
        return QVariant();
    case CJidModel::JidRole:
        return hit.jid;
    default:
        return QVariant();
    }
}

QVariant CHistorySearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("User name");
    if (section == 1)
        return tr("Date");
    return QVariant();
}

void CHistorySearchModel::sort(int, Qt::SortOrder)
{
}

QString CHistorySearchModel::fileName(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_hits.size())
        return QString();
    return m_hits.at(index.row()).fileName;
}

void CHistorySearchModel::setModelData(const QList<HistorySearchData> &hits)
{
    beginResetModel();
    m_hits = hits;
    endResetModel();
}

void CHistorySearchModel::setDateTimeFormat(const QString &format)
{
    m_dateTimeFormat = format;
}

void CHistorySearchModel::clear()
{
    beginResetModel();
    m_hits.clear();
    endResetModel();
}
