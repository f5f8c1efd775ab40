#include "clongurldialog.h"

#include "core/csettingsv2rw.h"
#include "core/trace.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

CLongUrlDialog::CLongUrlDialog(QWidget *parent)
    : QDialog(parent)
    , mpLabel(new QLabel(this))
    , mpEdit(new QLineEdit(this))
    , mpShowCheck(new QCheckBox(this))
    , mpButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("CLongUrlDialog"));
    mpLabel->setObjectName(QStringLiteral("label"));
    mpEdit->setObjectName(QStringLiteral("longUrlLineEdit"));
    mpShowCheck->setObjectName(QStringLiteral("showCheck"));
    mpButtons->setObjectName(QStringLiteral("buttonBox"));
    auto *layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    auto *top = new QHBoxLayout;
    top->addWidget(mpLabel);
    top->addWidget(mpEdit);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(mpShowCheck);
    bottom->addWidget(mpButtons);
    layout->addLayout(top, 0, 0);
    layout->addLayout(bottom, 1, 0);
    retranslate();
    resize(377, 67);
    // QRegExp on purpose: the validator's partial match lets a text that
    // could still grow into a URL be typed.
    mpEdit->setValidator(new QRegExpValidator(QRegExp(urlExpression()), mpEdit));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(mpButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mpButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mpEdit, &QLineEdit::textChanged, this, &CLongUrlDialog::handleUrlChanged);
    connect(mpShowCheck, &QCheckBox::stateChanged, this, &CLongUrlDialog::saveSettings);
    mpButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
}

QString CLongUrlDialog::urlExpression()
{
    return QStringLiteral("\\b((https?|ftp)://|www.)[^\\s]+\\b");
}

QString CLongUrlDialog::url() const
{
    return mpEdit->text();
}

void CLongUrlDialog::setUrl(const QString &url)
{
    mUrl = url;
    QString text = url;
    int position = 0;
    if (mpEdit->validator()->validate(text, position) != QValidator::Invalid)
        mpEdit->setText(url);
    mpEdit->setToolTip(url);
}

void CLongUrlDialog::handleUrlChanged(const QString &text)
{
    mpButtons->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

void CLongUrlDialog::saveSettings(int state)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("ShortUrl"));
    settings.setValue(QStringLiteral("showLongUrlDialog"), state == Qt::Unchecked);
    settings.endGroup();
    qDebug() << Z_FUNC << ": at [1] showLongUrlDialog" << (state == Qt::Unchecked);
}

void CLongUrlDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CLongUrlDialog::retranslate()
{
    setWindowTitle(tr("Zirko ShortURL"));
    mpLabel->setText(tr("Long URL:"));
    mpShowCheck->setText(tr("Do not show this window"));
}
