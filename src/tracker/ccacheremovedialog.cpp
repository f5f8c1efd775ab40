#include "ccacheremovedialog.h"

#include "tracker/ccachemodel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CCacheRemoveDialog::CCacheRemoveDialog(QWidget *parent)
    : QDialog(parent)
    , mpModel(new CCacheModel(this))
    , mpLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("CCacheRemoveDialog"));
    setWindowTitle(tr("Clear cache - Zirko Team"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mpLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, mpModel, &CCacheModel::removeSelectedCache);
}

void CCacheRemoveDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    mpModel->readCache(QString());
    mpLabel->setText(tr("Your cache contains: %1\nClear cache?").arg(mpModel->cacheSize()));
}
