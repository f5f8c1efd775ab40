#ifndef CABSTRACTREMINDER_H
#define CABSTRACTREMINDER_H

#include <QDataStream>
#include <QMetaType>
#include <QScopedPointer>
#include <QVariant>
#include <QWidget>

class CAbstractReminderPrivate;

// Base of the memo and tracking-is-off reminders: a widget (the window
// forms show it, the balloon forms never do) with a single-shot timer whose
// time-out calls remind(). Each arming fires once.
class CAbstractReminder : public QWidget
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(CAbstractReminder)
public:
    enum ReminderType { Dialog = 0, Balloon = 1, None = 2 };
    Q_ENUM(ReminderType)

    explicit CAbstractReminder(QWidget *parent = nullptr);
    ~CAbstractReminder() override;

    int interval() const;
    ReminderType reminderType() const;
    bool isTimerActive() const;
    // Milliseconds until the timer fires; -1 when it does not run.
    int remainingTime() const;

    // A stored kind: the type's own variant or a plain number (the older
    // client's import writes numbers). Anything else reads as Dialog.
    static ReminderType reminderType(const QVariant &stored);

public slots:
    // Shows the window and brings it to the front.
    virtual void show();
    virtual void remind() = 0;
    // Arms the timer for ms; below 1 it stays stopped, its interval kept.
    void setInterval(int ms);
    // Restarts the timer from zero when it has an interval.
    void startTime();
    void stopTime();
    void setReminderType(CAbstractReminder::ReminderType type);

protected:
    // A key of the group "TimeTracking", from a fresh read of the settings.
    static QVariant readSetting(const QString &key);

private:
    QScopedPointer<CAbstractReminderPrivate> d_ptr;
};

QDataStream &operator<<(QDataStream &out, const CAbstractReminder::ReminderType &type);
QDataStream &operator>>(QDataStream &in, CAbstractReminder::ReminderType &type);

Q_DECLARE_METATYPE(CAbstractReminder::ReminderType)

#endif // CABSTRACTREMINDER_H
