#include "ctimemodel.h"

CTimeModel::CTimeModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CTimeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : mItems.size();
}

int CTimeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QModelIndex CTimeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= mItems.size())
        return QModelIndex();
    return createIndex(row, column);
}

QVariant CTimeModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= mItems.size())
        return QVariant();
    const Item &item = mItems.at(index.row());
    if (item.value < 0)
        return QString(item.prefix + item.word);
    return QString::number(item.value) + QLatin1Char(' ') + item.word;
}

int CTimeModel::value(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= mItems.size())
        return 0;
    return milliseconds(mItems.at(index.row()));
}

QModelIndex CTimeModel::indexOfValue(int milliseconds) const
{
    for (int row = 0; row < mItems.size(); ++row) {
        if (CTimeModel::milliseconds(mItems.at(row)) == milliseconds)
            return index(row);
    }
    return QModelIndex();
}

void CTimeModel::addValue(int value, const QString &word, CTimeModel::ItemType type, const QString &prefix)
{
    beginResetModel();
    bool present = false;
    for (const Item &item : qAsConst(mItems))
        present = present || (item.word == word && item.value == value && item.type == type);
    if (!present)
        mItems.append(Item{word, value, type, prefix});
    endResetModel();
}

void CTimeModel::addMinute(int value, const QString &word, const QString &prefix)
{
    addValue(value, word, Minute, prefix);
}

void CTimeModel::addMinute(int value, const QString &word)
{
    addValue(value, word, Minute);
}

void CTimeModel::addMinute(int value)
{
    addValue(value, tr("minutes"), Minute);
}

void CTimeModel::addMinutes(const QVector<int> &values)
{
    for (int value : values)
        addMinute(value, tr("minutes"), QString());
}

void CTimeModel::addHour(int value, const QString &word)
{
    addValue(value, word, Hour);
}

void CTimeModel::addHour(int value)
{
    addValue(value, tr("hours"), Hour);
}

void CTimeModel::addHours(const QVector<int> &values)
{
    for (int value : values)
        addHour(value, tr("hours"));
}

void CTimeModel::clear()
{
    beginResetModel();
    mItems.clear();
    endResetModel();
}

int CTimeModel::milliseconds(const Item &item)
{
    if (item.value <= 0)
        return 0;
    return item.value * (item.type == Hour ? 3600000 : 60000);
}
