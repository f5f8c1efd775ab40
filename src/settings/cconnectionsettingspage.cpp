#include "cconnectionsettingspage.h"
#include "ui_cconnectionsettingspage.h"

#include <QHostInfo>

#include "core/cgivenupthreads.h"
#include "core/csecretvalues.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "settings/ctestconnectionresultsdialog.h"
#include "settings/ctestconnectionthread.h"

namespace {
const QString DisabledChars = QStringLiteral("~!@#$%^&*()=+[]{}/|;:'\",<>/?");

void enterGroup(CSettingsV2 &settings)
{
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Connection"));
}
} // namespace

CConnectionSettingsPage::CConnectionSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , ui(new Ui::CConnectionSettingsPage)
{
    ui->setupUi(this);
    mPasswords = {{QStringLiteral("Advanced/Connection/httpsProxyPassword"), ui->httpsProxyPassword, QString()},
                  {QStringLiteral("Advanced/Connection/persistentProxyPassword"), ui->proxyPassword, QString()}};
    connect(ui->testButton, &QPushButton::clicked, this, &CConnectionSettingsPage::slot_testConnection);
    connect(CSecretValues::notifier(), &CSecretValuesNotifier::answered, this,
            &CConnectionSettingsPage::showAnsweredPassword);
    readSettings(false);
    ui->computerName->setDisabledChars(DisabledChars);
}

CConnectionSettingsPage::~CConnectionSettingsPage()
{
    endLastTest();
}

int CConnectionSettingsPage::previousTestWait()
{
    return CZirko::threadStopTimeout();
}

void CConnectionSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    enterGroup(settings);
    // Always the user's own name, also among the defaults.
    ui->computerName->setText(CZirko::computerName());

    ui->httpsProxy->setChecked(settings.value(QStringLiteral("useHttpsProxy")).toBool());
    ui->httpsProxyHostName->setText(settings.value(QStringLiteral("httpsProxyAddress")).toString());
    ui->httpsProxyPort->setValue(boundedInt(settings, QStringLiteral("httpsProxyPort"), 0, 65535));
    ui->httpsProxyUserName->setText(settings.value(QStringLiteral("httpsProxyUserName")).toString());

    ui->proxy->setChecked(settings.value(QStringLiteral("usePersistentProxy")).toBool());
    ui->proxyAddress->setText(settings.value(QStringLiteral("persistentProxyAddress")).toString());
    ui->proxyPort->setValue(boundedInt(settings, QStringLiteral("persistentProxyPort"), 0, 65535));
    ui->proxyUserName->setText(settings.value(QStringLiteral("persistentProxyUserName")).toString());
    const int type = ui->proxyType->findText(settings.value(QStringLiteral("persistentProxyType")).toString(),
                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui->proxyType->setCurrentIndex(type < 0 ? 0 : type);

    ui->ssSpeedLimitCheck->setChecked(settings.value(QStringLiteral("uplSpeedLimit4ScreensnapUsing")).toBool());
    ui->ssUploadSpeedSpinBox->setValue(boundedInt(settings, QStringLiteral("uplSpeedLimit4ScreensnapValue"),
                                                  ui->ssUploadSpeedSpinBox->minimum(),
                                                  ui->ssUploadSpeedSpinBox->maximum()));
    ui->snapSpeedLimitCheck->setChecked(settings.value(QStringLiteral("uplSpeedLimit4SnapshotUsing")).toBool());
    ui->snapUploadSpeedSpinBox->setValue(boundedInt(settings, QStringLiteral("uplSpeedLimit4SnapshotValue"),
                                                    ui->snapUploadSpeedSpinBox->minimum(),
                                                    ui->snapUploadSpeedSpinBox->maximum()));
    // The defaults hold no passwords: the stored ones stay in their fields.
    for (PasswordField &field : mPasswords)
        showStoredPassword(field);
}

bool CConnectionSettingsPage::isChanged(const PasswordField &field)
{
    return field.edit->isModified() || field.edit->text() != field.shown;
}

void CConnectionSettingsPage::showStoredPassword(PasswordField &field)
{
    field.shown = CSecretValues::value(field.key);
    field.edit->setText(field.shown);
}

void CConnectionSettingsPage::showAnsweredPassword(const QString &key)
{
    for (PasswordField &field : mPasswords) {
        if (field.key == key && !isChanged(field))
            showStoredPassword(field);
    }
}

void CConnectionSettingsPage::writeSettings()
{
    CSettingsV2RW settings;
    enterGroup(settings);
    const QString name = ui->computerName->text();
    settings.setValue(QStringLiteral("computerName"), name.isEmpty() ? QHostInfo::localHostName() : name);

    settings.setValue(QStringLiteral("useHttpsProxy"), ui->httpsProxy->isChecked());
    settings.setValue(QStringLiteral("httpsProxyAddress"), ui->httpsProxyHostName->text());
    settings.setValue(QStringLiteral("httpsProxyPort"), ui->httpsProxyPort->value());
    settings.setValue(QStringLiteral("httpsProxyUserName"), ui->httpsProxyUserName->text());

    settings.setValue(QStringLiteral("usePersistentProxy"), ui->proxy->isChecked());
    settings.setValue(QStringLiteral("persistentProxyAddress"), ui->proxyAddress->text());
    settings.setValue(QStringLiteral("persistentProxyPort"), ui->proxyPort->value());
    settings.setValue(QStringLiteral("persistentProxyUserName"), ui->proxyUserName->text());
    settings.setValue(QStringLiteral("persistentProxyType"), ui->proxyType->currentText());

    settings.setValue(QStringLiteral("uplSpeedLimit4ScreensnapUsing"), ui->ssSpeedLimitCheck->isChecked());
    settings.setValue(QStringLiteral("uplSpeedLimit4ScreensnapValue"), ui->ssUploadSpeedSpinBox->value());
    settings.setValue(QStringLiteral("uplSpeedLimit4SnapshotUsing"), ui->snapSpeedLimitCheck->isChecked());
    settings.setValue(QStringLiteral("uplSpeedLimit4SnapshotValue"), ui->snapUploadSpeedSpinBox->value());

    // Writing an unchanged field would put an empty value over one the
    // Secret Service has not answered yet, and forget it there.
    for (PasswordField &field : mPasswords) {
        if (!isChanged(field))
            continue;
        CSecretValues::setValue(field.key, field.edit->text());
        field.shown = field.edit->text();
        field.edit->setModified(false);
    }
}

void CConnectionSettingsPage::endLastTest()
{
    if (!mpTestThread)
        return;
    CTestConnectionThread *thread = mpTestThread.data();
    mpTestThread.clear();
    thread->disconnect(this);
    if (mpResultsDialog)
        thread->disconnect(mpResultsDialog);
    thread->stop();
    thread->quit();
    // The worker ends its loop at once; one that hangs is given up rather
    // than waited for without end.
    if (!CGivenUpThreads::waitOrGiveUp(thread, previousTestWait())) {
        qWarning() << Z_FUNC << ": at [1] previous test still running, given up";
        return;
    }
    delete thread;
}

void CConnectionSettingsPage::slot_testConnection()
{
    ui->testButton->setEnabled(false);
    endLastTest();

    mpTestThread = new CTestConnectionThread();
    connect(mpTestThread.data(), &QThread::finished, this, &CConnectionSettingsPage::slot_testFinished);
    mpTestThread->setTestType(ui->connectionTypeComboBox->currentIndex());

    if (!mpResultsDialog) {
        mpResultsDialog = new CTestConnectionResultsDialog(this);
        mpResultsDialog->setWindowFlags(Qt::Window);
        mpResultsDialog->setModal(false);
        connect(mpResultsDialog.data(), &CTestConnectionResultsDialog::closed_signal, this,
                &CConnectionSettingsPage::slot_dialog_closed);
    }
    connect(mpTestThread.data(), &CTestConnectionThread::putline, mpResultsDialog.data(),
            &CTestConnectionResultsDialog::slot_putline);
    connect(mpTestThread.data(), &CTestConnectionThread::putlines, mpResultsDialog.data(),
            &CTestConnectionResultsDialog::slot_putlines);
    mpResultsDialog->show();
    // The soft thread's start clears its stop flag before the run begins,
    // so a stop right after the start is never undone.
    mpTestThread->start();
}

void CConnectionSettingsPage::slot_testFinished()
{
    ui->testButton->setEnabled(true);
}

void CConnectionSettingsPage::slot_dialog_closed()
{
    ui->testButton->setEnabled(true);
}
