#include "cscreensnapdelaydialog.h"
#include "ui_cscreensnapdelaydialog.h"

CScreensnapDelayDialog::CScreensnapDelayDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CScreensnapDelayDialog)
{
    ui->setupUi(this);
}

CScreensnapDelayDialog::~CScreensnapDelayDialog() = default;

int CScreensnapDelayDialog::delay() const
{
    return ui->delaySpinBox->value();
}

void CScreensnapDelayDialog::setDelay(int seconds)
{
    ui->delaySpinBox->setValue(seconds);
}
