#include "ccrashdialog.h"
#include "ui_ccrashdialog.h"

CCrashDialog::CCrashDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CCrashDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    connect(ui->pb_restart, &QPushButton::clicked, this, &CCrashDialog::bang_restart);
    connect(ui->pb_exit, &QPushButton::clicked, this, &CCrashDialog::bang_exit);
    connect(ui->pb_restart, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->pb_exit, &QPushButton::clicked, this, &QDialog::close);
}

CCrashDialog::~CCrashDialog()
{
    delete ui;
}

void CCrashDialog::showEvent(QShowEvent *event)
{
    setFixedSize(sizeHint());
    QDialog::showEvent(event);
}
