#ifndef ABSTRACTMEMOREMINDER_H
#define ABSTRACTMEMOREMINDER_H

#include "notifications/cabstractreminder.h"

// The memo reminder: while time is tracked, asks after the configured
// interval whether the memo is still right. Settings in "TimeTracking".
class AbstractMemoReminder : public CAbstractReminder
{
    Q_OBJECT
public:
    explicit AbstractMemoReminder(QWidget *parent = nullptr);

    QString memo() const { return mMemo; }
    static ReminderType readReminderType();

signals:
    void changeMemoRequest();

public slots:
    // Keeps the memo; with restart, arms the timer anew.
    virtual void setMemo(const QString &memo, bool restart);
    void setMemo(const QString &memo) { setMemo(memo, true); }
    // Type None stops the timer and lets the window go when next closed;
    // otherwise arms the timer with the configured interval.
    virtual void readSettings();
    int readRemindInterval();

protected:
    void logNextReminder(const QString &memoPart = QString()) const;

private:
    QString mMemo;
};

#endif // ABSTRACTMEMOREMINDER_H
