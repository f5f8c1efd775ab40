#ifndef CABSTRACTREMINDER_P_H
#define CABSTRACTREMINDER_P_H

#include <QTimer>

#include "notifications/cabstractreminder.h"

class CAbstractReminderPrivate
{
public:
    QTimer timer;
    CAbstractReminder::ReminderType reminderType = CAbstractReminder::None;
};

#endif // CABSTRACTREMINDER_P_H
