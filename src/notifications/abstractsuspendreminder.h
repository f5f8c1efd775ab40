#ifndef ABSTRACTSUSPENDREMINDER_H
#define ABSTRACTSUSPENDREMINDER_H

#include "notifications/cabstractreminder.h"

// The tracking-is-off reminder: while tracking is stopped, reminds the user
// after the configured interval. Settings in "TimeTracking".
class AbstractSuspendReminder : public CAbstractReminder
{
    Q_OBJECT
public:
    explicit AbstractSuspendReminder(QWidget *parent = nullptr);

    static ReminderType readReminderType();
    static int readRemindInterval();

signals:
    void showMemoRequest();
    void startTrackingTimeRequest();

public slots:
    virtual void setMemo(const QString &memo) = 0;
    virtual void readSettings() = 0;
};

#endif // ABSTRACTSUSPENDREMINDER_H
