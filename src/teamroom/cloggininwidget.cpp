#include "cloggininwidget.h"

#include "ui_cloggininwidget.h"

CLogginInWidget::CLogginInWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::FramelessWindowHint)
    , ui(new Ui::LoggingInWidget)
{
    // The form names the widget "LoggingInWidget" only when its owner did not.
    ui->setupUi(this);
    connect(ui->pushButton, &QPushButton::clicked, this, &CLogginInWidget::cancel_the_connection);
}

CLogginInWidget::~CLogginInWidget() = default;
