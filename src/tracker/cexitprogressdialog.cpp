#include "cexitprogressdialog.h"
#include "ui_cexitprogressdialog.h"

#include <QTimerEvent>

namespace {
int s_stepInterval = 0;
}

CExitProgressDialog::CExitProgressDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CExitProgressDialog)
{
    ui->setupUi(this);
    ui->progressBar->setRange(0, 5);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

CExitProgressDialog::~CExitProgressDialog() = default;

int CExitProgressDialog::stepInterval()
{
    return s_stepInterval > 0 ? s_stepInterval : 1000;
}

void CExitProgressDialog::setStepInterval(int msec)
{
    s_stepInterval = msec;
}

void CExitProgressDialog::showEvent(QShowEvent *event)
{
    freeTimer();
    mTimerId = startTimer(stepInterval());
    ui->progressBar->setValue(0);
    QDialog::showEvent(event);
}

void CExitProgressDialog::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != mTimerId) {
        QDialog::timerEvent(event);
        return;
    }
    const int value = ui->progressBar->value() + 1;
    ui->progressBar->setValue(value);
    if (value >= ui->progressBar->maximum()) {
        freeTimer();
        emit finished();
    }
}

void CExitProgressDialog::closeEvent(QCloseEvent *event)
{
    freeTimer();
    QDialog::closeEvent(event);
}

void CExitProgressDialog::freeTimer()
{
    if (mTimerId != -1) {
        killTimer(mTimerId);
        mTimerId = -1;
    }
}
