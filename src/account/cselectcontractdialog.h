#ifndef CSELECTCONTRACTDIALOG_H
#define CSELECTCONTRACTDIALOG_H

#include "network/contract.h"

#include <QDialog>
#include <QList>
#include <QScopedPointer>

class ContractsModel;
namespace Ui {
class CSelectContractDialog;
}

// The modal contract chooser: a combo box of the user's contracts, the
// first one selected, and OK. Fixed at the form's size.
class CSelectContractDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSelectContractDialog(QWidget *parent = nullptr);
    ~CSelectContractDialog() override;

    // The empty contract when the combo box holds none.
    Contract currentContract() const;

public Q_SLOTS:
    void setContracts(const QList<Contract> &contracts);

private:
    QScopedPointer<Ui::CSelectContractDialog> mspUi;
    ContractsModel *mpModel;
};

#endif // CSELECTCONTRACTDIALOG_H
