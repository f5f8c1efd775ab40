#include "csslerrormodel.h"

CSslErrorModel::CSslErrorModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CSslErrorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_errors.size();
}

int CSslErrorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant CSslErrorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() < 0 || index.row() >= m_errors.size())
        return QVariant();
    const QString text = m_errors.at(index.row()).errorString();
    return text.isEmpty() ? tr("<error>") : text;
}

QSslCertificate CSslErrorModel::certificate(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_errors.size())
        return QSslCertificate();
    return m_errors.at(index.row()).certificate();
}

void CSslErrorModel::setModelData(const QList<QSslError> &errors)
{
    beginResetModel();
    m_errors = errors;
    endResetModel();
}
