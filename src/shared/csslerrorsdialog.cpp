#include "csslerrorsdialog.h"
#include "ui_csslerrorsdialog.h"

#include "shared/csslcertificateinfodialog.h"
#include "shared/csslerrormodel.h"

CSslErrorsDialog::CSslErrorsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CSslErrorsDialog)
    , m_model(new CSslErrorModel(this))
{
    ui->setupUi(this);
    ui->errorsView->setModel(m_model);
    connect(ui->viewButton, &QPushButton::clicked, this, &CSslErrorsDialog::showCertificateChain);
}

CSslErrorsDialog::~CSslErrorsDialog() = default;

void CSslErrorsDialog::setError(const CSslError &error)
{
    m_error = error;
    m_model->setModelData(m_error.errors());
    ui->errorsView->resizeColumnToContents(0);
    adjustSize();
}

void CSslErrorsDialog::showCertificateChain()
{
    if (!m_chainDialog) {
        m_chainDialog = new CSslCertificateInfoDialog(this);
        m_chainDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_chainDialog->setCertificates(m_error.configuration().peerCertificateChain());
    m_chainDialog->show();
}
