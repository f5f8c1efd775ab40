#ifndef CSELECTCONTRACTDIALOG_H
#define CSELECTCONTRACTDIALOG_H

#include "core/contract.h"

#include <QDialog>
#include <QList>

class QComboBox;

// The modal contract chooser: a combo box of the user's contracts, the
// first one selected, with OK and Cancel.
class CSelectContractDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSelectContractDialog(QWidget *parent = nullptr);

    void setContracts(const QList<Contract> &contracts);
    Contract currentContract() const;

private:
    QComboBox *m_combo;
    QList<Contract> m_contracts;
};

#endif // CSELECTCONTRACTDIALOG_H
