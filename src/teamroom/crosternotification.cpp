#include "crosternotification.h"

#include <QStringList>

QDataStream &operator<<(QDataStream &out, const CRosterNotification &rule)
{
    return out << qint32(rule.actions) << qint32(rule.events) << rule.permanent;
}

QDataStream &operator>>(QDataStream &in, CRosterNotification &rule)
{
    qint32 actions = 0;
    qint32 events = 0;
    bool permanent = false;
    in >> actions >> events >> permanent;
    rule.actions = CRosterNotification::UserEventActions(actions);
    rule.events = CRosterNotification::UserEvents(events);
    rule.permanent = permanent;
    return in;
}

namespace {
// "<type> (<flag>|<flag> )" with the names in the given order, or the name
// of the empty set.
template <typename Flags>
QDebug writeFlags(QDebug debug, Flags flags, const char *type, const char *none,
                  const QList<QPair<int, const char *>> &names)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    if (!flags) {
        debug << none;
        return debug;
    }
    QStringList set;
    for (const auto &name : names) {
        if (flags & name.first)
            set << QString::fromLatin1(name.second);
    }
    debug << type << " (" << set.join(QLatin1Char('|')) << " )";
    return debug;
}
} // namespace

QDebug operator<<(QDebug debug, CRosterNotification::UserEvents events)
{
    return writeFlags(debug, events, "CRosterNotification::UserEvents", "CRosterNotification::NoEvent",
                      {{CRosterNotification::ReturnsFromAway, "CRosterNotification::ReturnsFromAway"},
                       {CRosterNotification::ReturnsFromBusy, "CRosterNotification::ReturnsFromBusy"},
                       {CRosterNotification::SignsOn, "CRosterNotification::SignsOn"},
                       {CRosterNotification::StartsLoggingTime, "CRosterNotification::StartsLoggingTime"}});
}

QDebug operator<<(QDebug debug, CRosterNotification::UserEventActions actions)
{
    return writeFlags(debug, actions, "CRosterNotification::UserActions", "CRosterNotification::NoAction",
                      {{CRosterNotification::OpenChat, "CRosterNotification::OpenChat"},
                       {CRosterNotification::PlaySound, "CRosterNotification::PlaySound"},
                       {CRosterNotification::PopupMessage, "CRosterNotification::PopupMessage"}});
}

QDebug operator<<(QDebug debug, const CRosterNotification &rule)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "CRosterNotification(" << rule.events << ", " << rule.actions
                    << ", permanent " << rule.permanent << ')';
    return debug;
}
