#include "cquestiondialog.h"
#include "ui_cquestiondialog.h"

#include "core/csettingsv2rw.h"
#include "core/trace.h"

#include <QStyle>

CQuestionDialog::CQuestionDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CQuestionDialog)
{
    ui->setupUi(this);
    const QPixmap pixmap = style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                               .pixmap(32, 32, QIcon::Normal, QIcon::Off);
    if (pixmap.isNull())
        ui->pixmapLabel->hide();
    else
        ui->pixmapLabel->setPixmap(pixmap);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &CQuestionDialog::handleButtonClicked);
}

CQuestionDialog::~CQuestionDialog() = default;

bool CQuestionDialog::askAgain() const
{
    return !ui->askAgainCheck->isChecked();
}

void CQuestionDialog::setText(const QString &text)
{
    ui->textLabel->setText(text);
    setFixedSize(sizeHint());
}

void CQuestionDialog::handleButtonClicked(QAbstractButton *button)
{
    // Stored first, so the answer is in the settings before the result
    // reaches whoever asked.
    writeSettings();
    switch (ui->buttonBox->buttonRole(button)) {
    case QDialogButtonBox::RejectRole:
        qDebug() << Z_FUNC << ": reject";
        reject();
        break;
    case QDialogButtonBox::DestructiveRole:
        qDebug() << Z_FUNC << ": accept";
        accept();
        break;
    default:
        break;
    }
}

void CQuestionDialog::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    settings.setValue(QStringLiteral("confirmSnapshotRemoval"), !ui->askAgainCheck->isChecked());
}

void CQuestionDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
