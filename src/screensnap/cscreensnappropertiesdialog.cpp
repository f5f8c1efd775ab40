#include "cscreensnappropertiesdialog.h"

#include "account/cuserdata.h"
#include "core/formhelpers.h"
#include "core/trace.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

CScreensnapPropertiesDialog::CScreensnapPropertiesDialog(QWidget *parent)
    : QDialog(parent)
    , mpUserName(named(new QLabel(QStringLiteral("TextLabel"), this), "userNameLabel"))
    , mpCreatedOn(named(new QLabel(QStringLiteral("TextLabel"), this), "createdOnLabel"))
    , mpTitle(new QLineEdit(this))
    , mpDescription(new QTextEdit(this))
    , mpButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("CScreensnapPropertiesDialog"));
    setWindowTitle(tr("Properties - Zirko Screensnap"));
    // Names and titles are the user's own text, never markup.
    mpUserName->setTextFormat(Qt::PlainText);
    mpTitle->setObjectName(QStringLiteral("titleLineEdit"));
    mpDescription->setObjectName(QStringLiteral("descriptionTextEdit"));
    mpDescription->setAcceptRichText(false);
    mpDescription->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mpDescription->setMinimumHeight(78);
    mpDescription->setMaximumHeight(78);
    mpButtons->setObjectName(QStringLiteral("buttonBox"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSizeConstraint(QLayout::SetFixedSize);
    auto *fields = new QGridLayout;
    fields->addWidget(named(new QLabel(tr("Created by:"), this), "label"), 0, 0);
    fields->addWidget(mpUserName, 0, 1);
    fields->addWidget(named(new QLabel(tr("Created on:"), this), "label_2"), 1, 0);
    fields->addWidget(mpCreatedOn, 1, 1);
    fields->addWidget(named(new QLabel(tr("Title:"), this), "label_3"), 2, 0);
    fields->addWidget(mpTitle, 2, 1);
    QLabel *descriptionLabel = named(new QLabel(tr("Description:"), this), "label_4");
    descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fields->addWidget(descriptionLabel, 3, 0);
    fields->addWidget(mpDescription, 3, 1);
    grid->addLayout(fields, 0, 0);
    grid->addWidget(mpButtons, 1, 0);
    resize(369, 214);

    connect(mpButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mpButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CScreensnapPropertiesDialog::~CScreensnapPropertiesDialog() = default;

void CScreensnapPropertiesDialog::setCreatedOn(const QDateTime &createdOn)
{
    const QString text = createdOn.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    qDebug() << Z_FUNC << ": at [1]" << text;
    mpCreatedOn->setText(text);
}

void CScreensnapPropertiesDialog::setTitle(const QString &title)
{
    mpTitle->setText(title);
}

QString CScreensnapPropertiesDialog::title() const
{
    return mpTitle->text();
}

QString CScreensnapPropertiesDialog::description() const
{
    return mpDescription->toPlainText();
}

void CScreensnapPropertiesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    mpUserName->setText(CUserData::userName());
}
