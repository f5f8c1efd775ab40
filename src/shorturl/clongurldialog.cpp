#include "clongurldialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CLongUrlDialog::CLongUrlDialog(QWidget *parent)
    : QDialog(parent)
    , mpEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CLongUrlDialog"));
    setWindowTitle(tr("Zirko ShortURL"));
    mpEdit->setObjectName(QStringLiteral("longUrlLineEdit"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Long URL:"), this), 0, 0);
    layout->addWidget(mpEdit, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(377, 67);
}

QString CLongUrlDialog::url() const
{
    return mpEdit->text();
}

void CLongUrlDialog::setUrl(const QString &url)
{
    mpEdit->setText(url);
}
