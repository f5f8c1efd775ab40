#include "cabstractreminder.h"

QDataStream &operator<<(QDataStream &out, const CAbstractReminder::ReminderType &type)
{
    return out << qint32(type);
}

QDataStream &operator>>(QDataStream &in, CAbstractReminder::ReminderType &type)
{
    qint32 value = 0;
    in >> value;
    type = CAbstractReminder::ReminderType(value);
    return in;
}
