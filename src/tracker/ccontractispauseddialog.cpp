#include "ccontractispauseddialog.h"
#include "ui_ccontractispauseddialog.h"

#include <QPointer>

CContractIsPausedDialog::CContractIsPausedDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ContractIsPausedDialog)
{
    ui->setupUi(this);
}

CContractIsPausedDialog::~CContractIsPausedDialog() = default;

QString CContractIsPausedDialog::infoText() const
{
    return ui->label->text();
}

void CContractIsPausedDialog::set_info_text(const QString &text)
{
    ui->label->setText(text);
}

CContractIsPausedDialog *CContractIsPausedDialog::showMessage(const QString &message)
{
    static QPointer<CContractIsPausedDialog> s_open;
    if (!s_open) {
        s_open = new CContractIsPausedDialog();
        s_open->setAttribute(Qt::WA_DeleteOnClose);
        s_open->set_info_text(message);
        s_open->show();
    } else {
        s_open->set_info_text(message);
    }
    return s_open;
}
