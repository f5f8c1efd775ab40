#include "zirkoevent.h"

ZirkoEvent::ZirkoEvent(ZirkoType type)
    : QEvent(QEvent::Type(type))
{
    // A toolkit event starts out accepted; the accepted flag of an application
    // event is payload, set only by a sender that means it.
    setAccepted(false);
}

ZirkoEvent::~ZirkoEvent() = default;

const char *ZirkoEvent::typeName(int type)
{
    switch (type) {
    case Memo: return "ZirkoEvent::Memo";
    case Meter: return "ZirkoEvent::Meter";
    case TimeTracking: return "ZirkoEvent::TimeTracking";
    case ChangeTTStateRequest: return "ZirkoEvent::ChangeTTStateRequest";
    case Snapshot: return "ZirkoEvent::Snapshot";
    case ShortUrl: return "ZirkoEvent::ShortUrl";
    case Team: return "ZirkoEvent::Team";
    case TeamList: return "ZirkoEvent::TeamList";
    case UserInformation: return "ZirkoEvent::UserInformation";
    case DiscardCurrentSnapshot: return "ZirkoEvent::DiscardCurrentSnapshot";
    // This one has always been logged without "Event".
    case UserApiData: return "Zirko::UserApiData";
    case ChatStatus: return "ZirkoEvent::ChatStatus";
    case OpenTeamRoomWindowRequest: return "ZirkoEvent::OpenTeamRoomWindowRequest";
    case ServerResponseEvent: return "ZirkoEvent::ServerResponseEvent";
    case Cache: return "ZirkoEvent::Cache";
    case CacheFull: return "ZirkoEvent::CacheFull";
    case SnapshotCached: return "ZirkoEvent::SnapshotCached";
    case ExitRequest: return "ZirkoEvent::ExitRequest";
    case LastSnapshot: return "ZirkoEvent::LastSnapshot";
    case Maintenance: return "ZirkoEvent::Maintenance";
    case Idle: return "ZirkoEvent::Idle";
    case SignIn: return "ZirkoEvent::SignIn";
    case ShowMemoDialogRequest: return "ZirkoEvent::ShowMemoDialogRequest";
    case SSClipboard: return "ZirkoEvent::SSClipboard";
    case DelayedSS: return "ZirkoEvent::DelayedSS";
    case SsSaved: return "ZirkoEvent::SsSaved";
    case DrawImageRequest: return "ZirkoEvent::DrawImageRequest";
    case ShowTTIsOffBalloonRequest: return "ZirkoEvent::ShowTTIsOffBalloonRequest";
    case ShowMemoChangeBalloonRequest: return "ZirkoEvent::ShowMemoChangeBalloonRequest";
    case ChatAvailability: return "ZirkoEvent::ChatAvailability";
    case ContractIsPaused: return "ZirkoEvent::ContractIsPaused";
    case ContractsListLodaed: return "ZirkoEvent::ContractsListLodaed";
    case ContractChanged: return "ZirkoEvent::ContractChanged";
    case ATcommand: return "ZirkoEvent::ATcommand";
    case ATevent: return "ZirkoEvent::ATevent";
    case CurrentActivityIsWrong: return "ZirkoEvent::CurrentActivityIsWrong";
    case Null: return "ZirkoEvent::Null";
    }
    return nullptr;
}
