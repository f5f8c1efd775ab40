#include "cmemoreminder.h"
#include "ui_cmemoreminder.h"

#include "core/czirko.h"
#include "notifications/ctimemodel.h"

#include <QCloseEvent>

CMemoReminder::CMemoReminder(QWidget *parent)
    : AbstractMemoReminder(parent)
    , ui(new Ui::CMemoReminder)
{
    ui->setupUi(this);
    connect(ui->acceptButton, &QPushButton::clicked, this, &CMemoReminder::readSettings);
    connect(ui->acceptButton, &QPushButton::clicked, this, &CMemoReminder::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &CMemoReminder::readSettings);
    connect(ui->cancelButton, &QPushButton::clicked, this, &CMemoReminder::reject);
    setWindowFlags(Qt::Window);
    setReminderType(readReminderType());
}

CMemoReminder::~CMemoReminder() = default;

CTimeModel *CMemoReminder::createTimeModel(QObject *parent)
{
    auto *model = new CTimeModel(parent);
    model->addMinute(15, CTimeModel::tr("minutes"));
    model->addMinute(30, CTimeModel::tr("minutes"));
    model->addHour(1, CTimeModel::tr("hour"));
    model->addHour(2, CTimeModel::tr("hours"));
    return model;
}

void CMemoReminder::setMemo(const QString &memo, bool restart)
{
    ui->memoEdit->setPlainText(memo);
    AbstractMemoReminder::setMemo(memo, restart);
}

void CMemoReminder::remind()
{
    setFocusPolicy(Qt::NoFocus);
    show();
    CZirko::centerOnCursorScreen(this);
}

void CMemoReminder::accept()
{
    emit changeMemoRequest();
    close();
}

void CMemoReminder::reject()
{
    emit rejected();
    close();
}

void CMemoReminder::closeEvent(QCloseEvent *event)
{
    if (reminderType() == None)
        deleteLater();
    AbstractMemoReminder::closeEvent(event);
}
