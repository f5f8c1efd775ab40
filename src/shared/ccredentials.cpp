#include "ccredentials.h"
#include "ui_ccredentials.h"

#include "core/trace.h"

CCredentials::CCredentials(QWidget *parent)
    : QDialog(parent, Qt::Dialog)
    , ui(new Ui::CCredentials)
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    connect(ui->pb_ok, &QPushButton::clicked, this, &CCredentials::handle_clicked_ok);
    connect(ui->pb_cancel, &QPushButton::clicked, this, &CCredentials::handle_clicked_cancel);
}

CCredentials::~CCredentials() = default;

void CCredentials::setCredentials(const QString &realm, QString *user, QString *password, bool *remember)
{
    m_user = user;
    m_password = password;
    m_remember = remember;
    // The realm comes from the proxy; the label shows it as plain text.
    ui->lb_label1->setText(tr("Realm '%1' requires the authentication").arg(realm));
    if (m_user)
        ui->le_username->setText(*m_user);
    if (m_password)
        ui->le_password->setText(*m_password);
    if (m_remember)
        ui->cb_remember->setChecked(*m_remember);
}

void CCredentials::handle_clicked_ok()
{
    qDebug() << Z_FUNC << ": at [0]";
    if (m_user)
        *m_user = ui->le_username->text();
    if (m_password)
        *m_password = ui->le_password->text();
    if (m_remember)
        *m_remember = ui->cb_remember->isChecked();
    done(QDialog::Accepted);
}

void CCredentials::handle_clicked_cancel()
{
    qDebug() << Z_FUNC << ": at [0]";
    done(QDialog::Rejected);
}
