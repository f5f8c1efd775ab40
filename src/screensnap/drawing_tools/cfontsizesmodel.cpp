#include "cfontsizesmodel.h"

#include <QFontDatabase>

CFontSizesModel::CFontSizesModel(QObject *parent)
    : QAbstractListModel(parent)
    , mSizes(QFontDatabase::standardSizes())
{
}

int CFontSizesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : mSizes.size();
}

int CFontSizesModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant CFontSizesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= mSizes.size() || role != Qt::DisplayRole)
        return QVariant();
    return QString::number(mSizes.at(index.row()));
}

void CFontSizesModel::setFont(const QFont &font)
{
    mFont = font;
}
