#include "cautoupdaterinfo.h"
#include "ui_autoupdaterinfo.h"

#include "core/trace.h"

#include <QCloseEvent>
#include <QKeyEvent>

CAutoUpdaterInfo::CAutoUpdaterInfo(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AutoUpdaterInfo)
{
    ui->setupUi(this);
    connect(ui->pb_close, &QPushButton::clicked, this, &QWidget::close);
}

CAutoUpdaterInfo::~CAutoUpdaterInfo()
{
    delete ui;
}

void CAutoUpdaterInfo::set_info(const QStringList &lines, bool required)
{
    qDebug() << Z_FUNC << ": lines" << lines << "required" << required;
    QLabel *const labels[] = {ui->lb1, ui->lb2, ui->lb3};
    for (int i = 0; i < 3; ++i)
        labels[i]->setText(i < lines.size() ? lines.at(i) : QString());
    if (lines.size() == 4) {
        ui->lb4->setText(lines.at(3));
    } else if (lines.size() > 4) {
        QString rest;
        for (int i = 3; i < lines.size(); ++i)
            rest += lines.at(i) + QLatin1Char('\n');
        ui->lb4->setText(rest);
    } else {
        ui->lb4->setText(QString());
    }
    if (required)
        ui->pb_close->setText(tr("Exit"));
}

void CAutoUpdaterInfo::closeEvent(QCloseEvent *event)
{
    emit bangAutoUpdaterInfoClosed();
    QDialog::closeEvent(event);
}

void CAutoUpdaterInfo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
