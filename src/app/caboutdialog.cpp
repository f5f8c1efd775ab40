#include "caboutdialog.h"
#include "ui_caboutdialog.h"

#include "core/buildconstants.h"

#include <QLayout>

CAboutDialog::CAboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CAboutDialog)
{
    ui->setupUi(this);
    mVersionText = BuildConstants::applicationName() + QLatin1Char(' ') + BuildConstants::applicationVersion();
    ui->versionLabel->setText(mVersionText);
    QString copyright = ui->copyrightLabel->text();
    copyright.replace(QLatin1String("%1"), QString::number(copyrightYear()));
    ui->copyrightLabel->setText(copyright);
    setFixedSize(sizeHint());
}

CAboutDialog::~CAboutDialog() = default;

int CAboutDialog::copyrightYear()
{
    return 2026;
}

void CAboutDialog::showEvent(QShowEvent *event)
{
    // Once per dialog: showing it again after a minimise keeps the text.
    if (!mVersionCompleted) {
        mVersionText += QStringLiteral(" Revision: ") + QString::number(BuildConstants::revision())
            + QStringLiteral(" Build: ") + QString::number(BuildConstants::buildNumber());
        mVersionCompleted = true;
        ui->versionLabel->setText(mVersionText);
        // Fixed again for the longer text, which would be cut off otherwise.
        ui->verticalLayout->invalidate();
        layout()->invalidate();
        setFixedSize(sizeHint());
    }
    QDialog::showEvent(event);
}
