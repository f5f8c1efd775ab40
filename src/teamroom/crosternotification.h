#ifndef CROSTERNOTIFICATION_H
#define CROSTERNOTIFICATION_H

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <QPair>
#include <QString>

// One team member's event notification rule: which events fire it, what
// happens then, and whether it stays after it fired once.
class CRosterNotification
{
public:
    enum UserEvent { NoEvent = 0, SignsOn = 1, StartsLoggingTime = 2, ReturnsFromAway = 4, ReturnsFromBusy = 8 };
    Q_DECLARE_FLAGS(UserEvents, UserEvent)
    enum UserEventAction { NoAction = 0, PopupMessage = 1, OpenChat = 2, PlaySound = 4 };
    Q_DECLARE_FLAGS(UserEventActions, UserEventAction)

    CRosterNotification() = default;
    CRosterNotification(UserEvents events, UserEventActions actions, bool permanent)
        : events(events), actions(actions), permanent(permanent) {}

    // A rule without an event or without an action is no rule at all.
    bool isNull() const { return events == NoEvent || actions == NoAction; }

    bool operator==(const CRosterNotification &other) const
    {
        return events == other.events && actions == other.actions && permanent == other.permanent;
    }
    bool operator!=(const CRosterNotification &other) const { return !(*this == other); }

    UserEvents events = NoEvent;
    UserEventActions actions = NoAction;
    bool permanent = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CRosterNotification::UserEvents)
Q_DECLARE_OPERATORS_FOR_FLAGS(CRosterNotification::UserEventActions)

// The record of the rules file holds the actions word before the events word.
QDataStream &operator<<(QDataStream &out, const CRosterNotification &rule);
QDataStream &operator>>(QDataStream &in, CRosterNotification &rule);

QDebug operator<<(QDebug debug, CRosterNotification::UserEvents events);
QDebug operator<<(QDebug debug, CRosterNotification::UserEventActions actions);
QDebug operator<<(QDebug debug, const CRosterNotification &rule);

Q_DECLARE_METATYPE(CRosterNotification)
typedef QPair<QString, CRosterNotification> CRosterNotificationPair;
Q_DECLARE_METATYPE(CRosterNotificationPair)

#endif // CROSTERNOTIFICATION_H
