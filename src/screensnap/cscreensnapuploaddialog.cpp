#include "cscreensnapuploaddialog.h"

#include "core/trace.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CScreensnapUploadDialog::CScreensnapUploadDialog(QWidget *parent)
    : QDialog(parent)
    , mpLabel(new QLabel(tr("Upload progress:"), this))
    , mpProgressBar(new QProgressBar(this))
    , mpErrorLabel(new QLabel(QStringLiteral("TextLabel"), this))
    , mpButtons(new QDialogButtonBox(this))
{
    setObjectName(QStringLiteral("CScreensnapUploadDialog"));
    setWindowTitle(tr("Uploading - Zirko Screensnap"));
    mpLabel->setObjectName(QStringLiteral("label"));
    mpProgressBar->setObjectName(QStringLiteral("progressBar"));
    mpErrorLabel->setObjectName(QStringLiteral("errorLabel"));
    mpErrorLabel->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    mpErrorLabel->setWordWrap(true);
    mpButtons->setObjectName(QStringLiteral("buttonBox"));
    mpButtons->setCenterButtons(true);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *column = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    row->addWidget(mpLabel);
    row->addWidget(mpProgressBar);
    column->addLayout(row);
    column->addWidget(mpErrorLabel);
    grid->addLayout(column, 0, 0);
    grid->addWidget(mpButtons, 1, 0);
    mpErrorLabel->hide();
    setButtons(false);
    connect(mpButtons, &QDialogButtonBox::clicked, this, &CScreensnapUploadDialog::handleButtonClicked);
    mpProgressBar->setRange(0, 100);
    mpProgressBar->setValue(0);
    resize(239, 103);
}

int CScreensnapUploadDialog::progress() const
{
    return mpProgressBar->value();
}

QString CScreensnapUploadDialog::errorText() const
{
    return mpErrorLabel->isHidden() ? QString() : mpErrorLabel->text();
}

void CScreensnapUploadDialog::setButtons(bool failed)
{
    mFailed = failed;
    mpButtons->clear();
    QPushButton *ok = failed ? mpButtons->addButton(QDialogButtonBox::Ok) : nullptr;
    mpButtons->addButton(QDialogButtonBox::Abort);
    // After an error Return gives it up: the new button would hold neither
    // the default nor the focus otherwise.
    if (ok) {
        ok->setDefault(true);
        ok->setFocus();
    }
}

void CScreensnapUploadDialog::setProgress(int value)
{
    mpProgressBar->setValue(value);
    if (mpProgressBar->value() == mpProgressBar->maximum() && !mFilled) {
        mFilled = true;
        emit uploadSuccess();
    } else if (mpProgressBar->value() < mpProgressBar->maximum()) {
        mFilled = false;
    }
}

void CScreensnapUploadDialog::setError(const QString &text)
{
    mpErrorLabel->setText(text);
    mpErrorLabel->setVisible(!text.isEmpty());
    setButtons(!text.isEmpty());
    setFixedSize(sizeHint());
}

void CScreensnapUploadDialog::clearError()
{
    mpErrorLabel->clear();
    mpErrorLabel->hide();
    setButtons(false);
}

void CScreensnapUploadDialog::handleButtonClicked(QAbstractButton *button)
{
    switch (mpButtons->standardButton(button)) {
    case QDialogButtonBox::Ok:
        // The failed upload is given up, its picture goes back to its window.
        qDebug() << Z_FUNC << ": at [1] OK";
        emit abortRequest();
        accept();
        break;
    case QDialogButtonBox::Abort:
        qDebug() << Z_FUNC << ": at [2] Abort";
        reject();
        break;
    default:
        break;
    }
}

void CScreensnapUploadDialog::reject()
{
    // Abort, Escape and the window's close button alike: whatever upload
    // the dialog shows is given up, never left running without a dialog.
    emit abortRequest();
    QDialog::reject();
}

void CScreensnapUploadDialog::closeEvent(QCloseEvent *event)
{
    // The base closes through reject(), which asks for the abort.
    qDebug() << Z_FUNC << ": at [1] progress" << mpProgressBar->value() << "failed" << mFailed;
    QDialog::closeEvent(event);
}

void CScreensnapUploadDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setFixedSize(sizeHint());
}
