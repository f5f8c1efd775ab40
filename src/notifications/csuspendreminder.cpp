#include "csuspendreminder.h"
#include "ui_csuspendreminder.h"

#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "notifications/ctimemodel.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>

CSuspendReminder::CSuspendReminder(QWidget *parent)
    : AbstractSuspendReminder(parent)
    , ui(new Ui::CSuspendReminder)
{
    ui->setupUi(this);
    mpModel = createTimeModel(this);
    mpModel->addMinute(-1, tr("never"), QString());
    ui->timeComboBox->setModel(mpModel);
    connect(ui->startButton, &QPushButton::clicked, this, &CSuspendReminder::startTrackingTimeRequest);
    connect(ui->startButton, &QPushButton::clicked, this, &CSuspendReminder::close);
    connect(ui->startButton, &QPushButton::clicked, this, &CSuspendReminder::startTime);
    connect(ui->memoButton, &QPushButton::clicked, this, &CSuspendReminder::showMemoRequest);
    connect(ui->memoButton, &QPushButton::clicked, this, &CSuspendReminder::close);
    connect(ui->memoButton, &QPushButton::clicked, this, &CSuspendReminder::startTime);
    connect(ui->snoozeButton, &QPushButton::clicked, this, &CSuspendReminder::handleSnooze);
    connect(ui->timeComboBox, QOverload<int>::of(&QComboBox::activated), this, &CSuspendReminder::writeSettings);
    setWindowFlags(Qt::Window);
    setFixedSize(623, 113);
    setReminderType(readReminderType());
    qDebug() << "requestedType " << reminderType();
}

CSuspendReminder::~CSuspendReminder() = default;

CTimeModel *CSuspendReminder::createTimeModel(QObject *parent)
{
    auto *model = new CTimeModel(parent);
    model->addMinutes({2, 5, 10, 15, 30});
    return model;
}

void CSuspendReminder::setMemo(const QString &memo)
{
    ui->memoLabel->setText(memo);
}

void CSuspendReminder::logNextReminder(int ms) const
{
    qDebug() << "CSuspendReminder: remind interval == " << ms << " ms" << " remind in "
             << QDateTime::currentDateTime().addMSecs(ms).toString(QStringLiteral("hh:mm:ss"));
}

void CSuspendReminder::stopAndDelete()
{
    qDebug() << "CSuspendReminder: stop time and delete myself after accepting of close event";
    stopTime();
    if (isVisible())
        setAttribute(Qt::WA_DeleteOnClose);
    else
        deleteLater();
}

void CSuspendReminder::readSettings()
{
    if (readReminderType() == None) {
        ui->timeComboBox->setCurrentIndex(mpModel->rowCount() - 1);
        stopAndDelete();
        return;
    }
    const int configured = readRemindInterval();
    ui->timeComboBox->setCurrentIndex(mpModel->indexOfValue(configured).row());
    if (configured != interval()) {
        setInterval(configured);
        if (configured > 0)
            logNextReminder(configured);
    }
}

void CSuspendReminder::writeSettings(int row)
{
    const QModelIndex index = mpModel->index(row);
    const int ms = mpModel->value(index);
    ReminderType type = None;
    if (index.isValid() && ms > 0) {
        stopTime();
        type = Dialog;
    }
    qDebug() << "CSuspendReminder: set reminder type to " << type;
    setReminderType(type);
    {
        CSettingsV2RW settings;
        settings.beginGroup(QStringLiteral("TimeTracking"));
        settings.setValue(QStringLiteral("timeTrackerIsOffReminderType"), QVariant::fromValue(type));
        settings.setValue(QStringLiteral("timeTrackerIsOffRemindInterval"), ms);
    }
    if (type == None) {
        stopAndDelete();
        return;
    }
    setInterval(ms);
    logNextReminder(ms);
}

void CSuspendReminder::remind()
{
    show();
    CZirko::centerOnCursorScreen(this);
}

void CSuspendReminder::handleSnooze()
{
    close();
    startTime();
}

void CSuspendReminder::showEvent(QShowEvent *event)
{
    AbstractSuspendReminder::showEvent(event);
    setMemo(CUserData::memo());
}

void CSuspendReminder::closeEvent(QCloseEvent *event)
{
    startTime();
    AbstractSuspendReminder::closeEvent(event);
}
