#include "zirkoeventregistration.h"

ZirkoEventRegistration::ZirkoEventRegistration(ZirkoEvent::ZirkoType type, const QString &logName)
    : m_type(type)
    , m_logName(logName)
{
}

QString ZirkoEventRegistration::logText() const
{
    if (m_type == ZirkoEvent::ATevent)
        return QStringLiteral("ZirkoEvent: register %1: ").arg(m_logName);
    return QStringLiteral("ZirkoEvent: register %1 event: ").arg(m_logName);
}

QList<ZirkoEventRegistration> ZirkoEventRegistration::all()
{
    using E = ZirkoEvent;
    static const QList<ZirkoEventRegistration> table{
        {E::Memo, QStringLiteral("ChangeMemo")},
        {E::Meter, QStringLiteral("Meter")},
        {E::TimeTracking, QStringLiteral("StartTrackingTime")},
        {E::ChangeTTStateRequest, QStringLiteral("TTChangeStateRequest")},
        {E::Snapshot, QStringLiteral("Snapshot")},
        {E::ShortUrl, QStringLiteral("ShortUrl")},
        {E::Team, QStringLiteral("Team")},
        {E::TeamList, QStringLiteral("TeamList")},
        {E::UserInformation, QStringLiteral("UserInformation")},
        {E::DiscardCurrentSnapshot, QStringLiteral("DiscardCurrentSnapshot")},
        {E::UserApiData, QStringLiteral("UserApiData")},
        {E::ChatStatus, QStringLiteral("ChatStatus")},
        {E::OpenTeamRoomWindowRequest, QStringLiteral("OpenTeamRoomWindowRequest")},
        {E::ServerResponseEvent, QStringLiteral("ServerResponse")},
        {E::Cache, QStringLiteral("Cache")},
        {E::CacheFull, QStringLiteral("CacheFull")},
        {E::SnapshotCached, QStringLiteral("SnapshotCached")},
        {E::ExitRequest, QStringLiteral("ExitRequest")},
        {E::LastSnapshot, QStringLiteral("LastSnapshot")},
        {E::Maintenance, QStringLiteral("Maintenance")},
        {E::Idle, QStringLiteral("Idle")},
        {E::SignIn, QStringLiteral("SignIn")},
        {E::ShowMemoDialogRequest, QStringLiteral("ShowMemoDialogRequest")},
        // DelayedSS has always been registered before SSClipboard.
        {E::DelayedSS, QStringLiteral("DelayedSS")},
        {E::SSClipboard, QStringLiteral("SSClipboard")},
        {E::SsSaved, QStringLiteral("SsSaved")},
        {E::DrawImageRequest, QStringLiteral("DrawImageRequest")},
        {E::ShowTTIsOffBalloonRequest, QStringLiteral("ShowTTIsOffBalloonRequest")},
        {E::ShowMemoChangeBalloonRequest, QStringLiteral("ShowMemoChangeBalloonRequest")},
        {E::ChatAvailability, QStringLiteral("ChatAvailability")},
        {E::ContractIsPaused, QStringLiteral("ContractIsPaused")},
        {E::ContractsListLodaed, QStringLiteral("ContractsListLodaed")},
        {E::ContractChanged, QStringLiteral("ContractChanged")},
        {E::ATcommand, QStringLiteral("ATcommand")},
        {E::ATevent, QStringLiteral("ATevent")},
        {E::CurrentActivityIsWrong, QStringLiteral("CurrentActivityIsWrong")},
        {E::Null, QStringLiteral("Null")},
    };
    return table;
}
