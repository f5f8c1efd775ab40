#ifndef ZIRKOEVENT_H
#define ZIRKOEVENT_H

#include <QDebug>
#include <QEvent>
#include <QMetaType>

// Base of every application event carried by ZirkoEventManager.
//
// The toolkit type of an event is the number of its ZirkoType, so receivers
// compare QEvent::type() with the enumerators directly. An application event
// starts out not accepted; clone() makes a new event of the same class with the
// same payload and the same accepted flag, and is how the manager gives every
// receiver its own copy.
class ZirkoEvent : public QEvent
{
public:
    enum ZirkoType {
        Memo = 1000,
        Meter = 1001,
        TimeTracking = 1002,
        ChangeTTStateRequest = 1003,
        Snapshot = 1004,
        ShortUrl = 1005,
        Team = 1006,
        TeamList = 1007,
        UserInformation = 1008,
        DiscardCurrentSnapshot = 1009,
        UserApiData = 1010,
        ChatStatus = 1011,
        OpenTeamRoomWindowRequest = 1012,
        ServerResponseEvent = 1013,
        Cache = 1014,
        CacheFull = 1015,
        SnapshotCached = 1016,
        ExitRequest = 1017,
        LastSnapshot = 1018,
        Maintenance = 1019,
        Idle = 1020,
        SignIn = 1021,
        ShowMemoDialogRequest = 1022,
        SSClipboard = 1023,
        DelayedSS = 1024,
        SsSaved = 1025,
        DrawImageRequest = 1026,
        ShowTTIsOffBalloonRequest = 1027,
        ShowMemoChangeBalloonRequest = 1028,
        ChatAvailability = 1029,
        ContractIsPaused = 1030,
        ContractsListLodaed = 1031,
        ContractChanged = 1032,
        ATcommand = 1033,
        ATevent = 1034,
        CurrentActivityIsWrong = 1035,
        Null = 1100
    };

    explicit ZirkoEvent(ZirkoType type);
    ~ZirkoEvent() override;

    // A new heap copy with the same payload and accepted flag; the caller owns it.
    virtual ZirkoEvent *clone() const = 0;

    // The name under which a type appears in the trace log, or nullptr for a
    // number that is not an application event type.
    static const char *typeName(int type);

protected:
    // For clone(): gives the fresh copy this event's accepted flag.
    template<typename Event>
    Event *withAcceptedFlag(Event *copy) const
    {
        copy->setAccepted(isAccepted());
        return copy;
    }
};

// Writes the type's printed name, or nothing for a number outside the table.
inline QDebug operator<<(QDebug debug, ZirkoEvent::ZirkoType type)
{
    if (const char *name = ZirkoEvent::typeName(type))
        debug << name;
    return debug;
}

Q_DECLARE_METATYPE(ZirkoEvent::ZirkoType)

#endif // ZIRKOEVENT_H
