#include "contractsmodel.h"

#include "account/teamcache.h"
#include "core/trace.h"

ContractsModel::ContractsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QModelIndex ContractsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_contracts.size() || column != 0)
        return QModelIndex();
    return createIndex(row, column, const_cast<Contract *>(&m_contracts.at(row)));
}

int ContractsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_contracts.size();
}

int ContractsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ContractsModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_contracts.size()) {
        qDebug() << "ContractsModel: index row out of range";
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return m_contracts.at(index.row()).name();
    if (role == ContractRole)
        return QVariant::fromValue(contractAt(index.row()));
    return QVariant();
}

bool ContractsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid()) {
        qDebug() << Z_FUNC << ": index is invalid";
        return false;
    }
    if (role != Qt::EditRole) {
        qDebug() << Z_FUNC << ": role is not Qt::EditRole";
        return false;
    }
    const Contract contract = value.value<Contract>();
    qDebug() << Z_FUNC << ": row " << index.row() << "c " << contract;
    if (!contract.isValid()) {
        qDebug() << Z_FUNC << ": value is invalid contract!";
        return false;
    }
    m_contracts[index.row()] = contract;
    return true;
}

Contract ContractsModel::contractAt(int row) const
{
    return m_contracts.value(row);
}

QModelIndex ContractsModel::indexOf(const Contract &contract) const
{
    for (int row = 0; row < m_contracts.size(); ++row) {
        if (m_contracts.at(row).contractId() == contract.contractId())
            return index(row);
    }
    return QModelIndex();
}

void ContractsModel::loadCache()
{
    setContracts(TeamCache::contractList());
}

void ContractsModel::clear()
{
    beginResetModel();
    m_contracts.clear();
    endResetModel();
}

void ContractsModel::setContracts(const QList<Contract> &contracts)
{
    beginResetModel();
    m_contracts.clear();
    for (const Contract &contract : contracts) {
        if (!contract.isNull())
            m_contracts.append(contract);
    }
    endResetModel();
}
