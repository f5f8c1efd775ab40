#include "cselectcontractdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CSelectContractDialog::CSelectContractDialog(QWidget *parent)
    : QDialog(parent)
    , m_combo(new QComboBox(this))
{
    setObjectName(QStringLiteral("CSelectContractDialog"));
    setWindowTitle(tr("Select contract - Zirko Team"));
    m_combo->setObjectName(QStringLiteral("contractsCombo"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Choose the contract to track time for:"), this));
    layout->addWidget(m_combo);
    layout->addWidget(buttons);
}

void CSelectContractDialog::setContracts(const QList<Contract> &contracts)
{
    m_contracts = contracts;
    m_combo->clear();
    for (const Contract &contract : contracts)
        m_combo->addItem(contract.name());
    if (!contracts.isEmpty())
        m_combo->setCurrentIndex(0);
}

Contract CSelectContractDialog::currentContract() const
{
    const int index = m_combo->currentIndex();
    if (index < 0 || index >= m_contracts.size())
        return Contract();
    return m_contracts.at(index);
}
