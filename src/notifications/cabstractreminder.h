#ifndef CABSTRACTREMINDER_H
#define CABSTRACTREMINDER_H

#include <QDataStream>
#include <QMetaType>
#include <QObject>

// Base of the memo and suspend reminders. Only the reminder kind lives here
// for now; it is a settings value, streamed as one 32-bit integer.
class CAbstractReminder : public QObject
{
    Q_OBJECT
public:
    enum ReminderType { None = 0, Dialog = 1, Balloon = 2 };
    Q_ENUM(ReminderType)

    using QObject::QObject;
};

QDataStream &operator<<(QDataStream &out, const CAbstractReminder::ReminderType &type);
QDataStream &operator>>(QDataStream &in, CAbstractReminder::ReminderType &type);

Q_DECLARE_METATYPE(CAbstractReminder::ReminderType)

#endif // CABSTRACTREMINDER_H
