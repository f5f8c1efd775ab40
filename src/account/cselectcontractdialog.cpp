#include "cselectcontractdialog.h"
#include "ui_cselectcontractdialog.h"

#include "account/contractsmodel.h"

#include <QAbstractItemView>

CSelectContractDialog::CSelectContractDialog(QWidget *parent)
    : QDialog(parent)
    , mspUi(new Ui::CSelectContractDialog)
    , mpModel(nullptr)
{
    mspUi->setupUi(this);
    mspUi->contractList->view()->setAlternatingRowColors(true);
    mpModel = new ContractsModel(this);
    mspUi->contractList->setModel(mpModel);
    setFixedSize(size());
}

CSelectContractDialog::~CSelectContractDialog() = default;

void CSelectContractDialog::setContracts(const QList<Contract> &contracts)
{
    mpModel->setContracts(contracts);
    mspUi->contractList->setCurrentIndex(0);
}

Contract CSelectContractDialog::currentContract() const
{
    return mpModel->contractAt(mspUi->contractList->currentIndex());
}
