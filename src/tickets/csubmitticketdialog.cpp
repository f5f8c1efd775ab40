#include "csubmitticketdialog.h"
#include "ui_csubmitticketdialog.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/trace.h"

#include <QEvent>

namespace {
const QString Group = QStringLiteral("SubmitSupportTicketDialog");
const QString IncludeLogs = QStringLiteral("includeLogs");
} // namespace

CSubmitTicketDialog::CSubmitTicketDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CSubmitTicketDialog)
{
    ui->setupUi(this);
    mEmailRegExp = QRegExp(QStringLiteral("\\b([a-zA-Z0-9_\\.\\-])+\\@(([a-zA-Z0-9\\-])+\\.)+([a-zA-Z0-9]{2,4})+\\b"),
                           Qt::CaseInsensitive, QRegExp::RegExp);

    connect(ui->userName, &QLineEdit::textChanged, this, &CSubmitTicketDialog::controlSubmitButton);
    connect(ui->email, &QLineEdit::textChanged, this, &CSubmitTicketDialog::controlSubmitButton);
    connect(ui->team, &QLineEdit::textChanged, this, &CSubmitTicketDialog::controlSubmitButton);
    connect(ui->includeLogsCheck, &QCheckBox::stateChanged, this, &CSubmitTicketDialog::handleIncludeLogsStateChanged);
    // After controlSubmitButton: the check still sees the e-mail field as it was.
    connect(ui->userName, &QLineEdit::textChanged, this, &CSubmitTicketDialog::handleUserNameChanged);
    connect(ui->submitButton, &QPushButton::clicked, this, &CSubmitTicketDialog::submit);

    ui->progressBar->setRange(0, 100);
    ui->progressBar->hide();
    ui->errorLabel->hide();
    ui->errorLabel->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
}

CSubmitTicketDialog::~CSubmitTicketDialog()
{
    delete ui;
}

bool CSubmitTicketDialog::includeLogs() const
{
    return ui->includeLogsCheck->isChecked();
}

QString CSubmitTicketDialog::team() const
{
    return CUserData::currentContract().contractId();
}

QString CSubmitTicketDialog::comment() const
{
    return ui->commentEdit->toPlainText();
}

QString CSubmitTicketDialog::email() const
{
    return ui->email->text();
}

void CSubmitTicketDialog::setProgress(int value)
{
    if (ui->progressBar->isHidden())
        ui->progressBar->show();
    if (!ui->errorLabel->isHidden())
        ui->errorLabel->hide();
    ui->progressBar->setValue(value);
    if (mCloseAfterCurrentRequest) {
        if (value == ui->progressBar->maximum())
            ui->progressBar->hide();
        close();
    }
}

void CSubmitTicketDialog::setCloseAfterCurrentRequest(bool close)
{
    mCloseAfterCurrentRequest = close;
}

void CSubmitTicketDialog::setError(const QString &text)
{
    ui->errorLabel->setText(tr("Error: ") + text);
    ui->progressBar->hide();
    ui->errorLabel->show();
}

void CSubmitTicketDialog::setEnabledControls(bool enabled)
{
    ui->submitButton->setEnabled(enabled);
    ui->cancelButton->setEnabled(enabled);
}

void CSubmitTicketDialog::controlSubmitButton(const QString &)
{
    const bool emailAcceptable = !ui->email->isEnabled() || mEmailRegExp.exactMatch(ui->email->text());
    ui->submitButton->setEnabled(!ui->userName->text().isEmpty() && !ui->team->text().isEmpty() && emailAcceptable);
}

void CSubmitTicketDialog::handleIncludeLogsStateChanged(int)
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(IncludeLogs, ui->includeLogsCheck->isChecked());
    settings.endGroup();
}

void CSubmitTicketDialog::handleUserNameChanged(const QString &text)
{
    ui->email->setEnabled(text.isEmpty());
}

void CSubmitTicketDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void CSubmitTicketDialog::showEvent(QShowEvent *event)
{
    bool includeLogs = true;
    {
        CSettingsV2RO settings;
        settings.beginGroup(Group);
        includeLogs = settings.value(IncludeLogs).toBool();
        settings.endGroup();
    }
    ui->includeLogsCheck->setChecked(includeLogs);

    const QString name = CUserData::userName();
    ui->userName->setText(name);
    ui->userName->setReadOnly(!name.isEmpty());
    ui->team->setText(CUserData::currentContract().contractId());
    qDebug() << Z_FUNC << ": user name known" << !name.isEmpty() << "team" << ui->team->text();

    if (ui->userName->text().isEmpty())
        ui->userName->setFocus();
    else if (ui->team->text().isEmpty())
        ui->team->setFocus();
    else if (ui->email->isEnabled() && ui->email->text().isEmpty())
        ui->email->setFocus();
    else
        ui->commentEdit->setFocus();
    QDialog::showEvent(event);
}
