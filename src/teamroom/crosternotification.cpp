#include "crosternotification.h"

QDataStream &operator<<(QDataStream &out, const CRosterNotification &rule)
{
    return out << qint32(rule.events) << qint32(rule.actions) << rule.permanent;
}

QDataStream &operator>>(QDataStream &in, CRosterNotification &rule)
{
    qint32 events = 0;
    qint32 actions = 0;
    in >> events >> actions >> rule.permanent;
    rule.events = CRosterNotification::UserEvents(events);
    rule.actions = CRosterNotification::UserEventActions(actions);
    return in;
}
