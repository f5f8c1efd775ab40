#include "cconfirmexitdialog.h"
#include "ui_cconfirmexitdialog.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"

namespace {
const QString kGroup = QStringLiteral("General");
const QString kConfirmExit = QStringLiteral("confirmExit");
const QString kGeometry = QStringLiteral("geometry");
} // namespace

CConfirmExitDialog::CConfirmExitDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CConfirmExitDialog)
{
    ui->setupUi(this);
    readSettings();
}

CConfirmExitDialog::~CConfirmExitDialog() = default;

void CConfirmExitDialog::readSettings()
{
    CSettingsV2RO settings;
    settings.beginGroup(kGroup);
    const QByteArray geometry = settings.value(kGeometry).toByteArray();
    if (!geometry.isNull())
        restoreGeometry(geometry);
    ui->notAskAgainCheck->setChecked(!settings.value(kConfirmExit).toBool());
}

void CConfirmExitDialog::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(kGroup);
    settings.setValue(kConfirmExit, !ui->notAskAgainCheck->isChecked());
    settings.setValue(kGeometry, saveGeometry());
}

void CConfirmExitDialog::hideEvent(QHideEvent *event)
{
    writeSettings();
    QDialog::hideEvent(event);
}
