#include "ccachecorrupteddialog.h"

#include "ui_ccachecorrupteddialog.h"

CCacheCorruptedDialog::CCacheCorruptedDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CCacheCorruptedDialog)
{
    ui->setupUi(this);
}

CCacheCorruptedDialog::~CCacheCorruptedDialog() = default;
