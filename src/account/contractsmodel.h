#ifndef CONTRACTSMODEL_H
#define CONTRACTSMODEL_H

#include "network/contract.h"

#include <QAbstractListModel>
#include <QList>

// The user's contracts as the contract choosers show them: one column, the
// name under the display role and the whole Contract under ContractRole.
// Null contracts are never held; the given order is kept.
class ContractsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // 33 is what the stored lists and their readers have always used (the
    // user role + 1 of older toolkits); Qt 5 leaves it free.
    enum { ContractRole = 33 };

    explicit ContractsModel(QObject *parent = nullptr);

    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Replaces a row's contract (edit role only) without a change signal:
    // the tile reads the contract again right after.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The empty contract for a row outside the list.
    Contract contractAt(int row) const;
    // First row with the same contract id; invalid when none.
    QModelIndex indexOf(const Contract &contract) const;

public Q_SLOTS:
    void loadCache();
    void clear();
    void setContracts(const QList<Contract> &contracts);

private:
    QList<Contract> m_contracts;
};

#endif // CONTRACTSMODEL_H
