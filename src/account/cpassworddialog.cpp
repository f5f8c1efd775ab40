#include "cpassworddialog.h"

#include "ui_cpassworddialog.h"

#include <QPushButton>

CPasswordDialog::CPasswordDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CPasswordDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window);
    connect(ui->okButton, &QPushButton::clicked, this, &CPasswordDialog::accept);
    connect(ui->exitButton, &QPushButton::clicked, this, &CPasswordDialog::exitRequest);
    connect(ui->exitButton, &QPushButton::clicked, this, &CPasswordDialog::close);
    connect(ui->clearCacheButton, &QPushButton::clicked, this, &CPasswordDialog::clearCacheRequest);
    connect(ui->passwordLineEdit, &QLineEdit::textChanged, this, &CPasswordDialog::handlePasswordChanged);
    handlePasswordChanged(ui->passwordLineEdit->text());
}

CPasswordDialog::~CPasswordDialog() = default;

QString CPasswordDialog::password() const
{
    return ui->passwordLineEdit->text();
}

void CPasswordDialog::setClearCacheButtonVisible(bool visible)
{
    ui->clearCacheButton->setVisible(visible);
}

void CPasswordDialog::accept()
{
    // Also a slot of its own: an empty password is never accepted.
    if (password().isEmpty())
        return;
    emit passwordAccepted(password());
    QDialog::accept();
}

void CPasswordDialog::handlePasswordChanged(const QString &text)
{
    ui->okButton->setEnabled(!text.isEmpty());
}
