#include "abstractsuspendreminder.h"

AbstractSuspendReminder::AbstractSuspendReminder(QWidget *parent)
    : CAbstractReminder(parent)
{
}

CAbstractReminder::ReminderType AbstractSuspendReminder::readReminderType()
{
    return reminderType(readSetting(QStringLiteral("timeTrackerIsOffReminderType")));
}

int AbstractSuspendReminder::readRemindInterval()
{
    return readSetting(QStringLiteral("timeTrackerIsOffRemindInterval")).toInt();
}
