#include "csetreminderdialog.h"
#include "ui_csetreminderdialog.h"

#include "core/csettingsv2rw.h"
#include "core/trace.h"
#include "notifications/abstractsuspendreminder.h"
#include "notifications/ctimemodel.h"

CSetReminderDialog::CSetReminderDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CSetReminderDialog)
    , mpModel(new CTimeModel(this))
{
    ui->setupUi(this);
    for (int minutes : {2, 5, 10, 15, 30})
        mpModel->addMinute(minutes, CTimeModel::tr("minutes"), tr("in"));
    mpModel->addMinute(-1, tr("never"), QString());
    ui->intervalList->setModel(mpModel);
    ui->intervalList->setCurrentIndex(0);
    setWindowFlags(Qt::Dialog);
}

CSetReminderDialog::~CSetReminderDialog() = default;

void CSetReminderDialog::setSettingsGroups(const QStringList &groups)
{
    mGroups = groups;
}

void CSetReminderDialog::accept()
{
    CAbstractReminder::ReminderType type = AbstractSuspendReminder::readReminderType();
    // Picking a time here means a reminder is wanted.
    if (type == CAbstractReminder::None)
        type = CAbstractReminder::Dialog;
    const int ms = mpModel->value(mpModel->index(ui->intervalList->currentIndex()));
    {
        CSettingsV2RW settings;
        settings.beginGroup(QStringLiteral("TimeTracking"));
        settings.setValue(QStringLiteral("timeTrackerIsOffReminderType"), QVariant::fromValue(type));
        settings.setValue(QStringLiteral("timeTrackerIsOffRemindInterval"), ms);
    }
    qDebug() << Z_FUNC << ": time == " << ms;
    qDebug() << Z_FUNC << ": reminder type == " << type;
    QDialog::accept();
}

void CSetReminderDialog::showEvent(QShowEvent *event)
{
    setFixedSize(sizeHint());
    QDialog::showEvent(event);
}
