#include "ccacheremovedialog.h"

#include "ui_ccacheremovedialog.h"

#include "account/cuserdata.h"
#include "tracker/ccachemodel.h"

CCacheRemoveDialog::CCacheRemoveDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CCacheRemoveDialog)
    , mpModel(new CCacheModel(this))
{
    ui->setupUi(this);
    ui->userNameLabel->setTextFormat(Qt::PlainText);
    ui->cacheView->setModel(mpModel);
    connect(this, &QDialog::accepted, mpModel, &CCacheModel::removeSelectedCache);
}

CCacheRemoveDialog::~CCacheRemoveDialog() = default;

void CCacheRemoveDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    mpModel->readCache(QString());
    ui->userNameLabel->setText(tr("You (user: %1) are about clearing cache").arg(CUserData::userName()));
}
