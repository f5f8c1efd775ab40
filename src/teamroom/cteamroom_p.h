#ifndef CTEAMROOM_P_H
#define CTEAMROOM_P_H

#include <QPointer>
#include <QString>

class CLoginWidget;
class CLogginInWidget;
class CTeamRoom;
class OwnTile;
class QVBoxLayout;
class QWidget;

class CTeamRoomPrivate
{
    Q_DECLARE_PUBLIC(CTeamRoom)
public:
    explicit CTeamRoomPrivate(CTeamRoom *q);

    void setupUi();
    // Makes the sign-in form unless there is one, wires it and lets it fill
    // itself once the event loop runs.
    void createSignInWidget();

    void _q_showLogginWidget();
    void _q_handleCredentialsVerificationAborted();
    void _q_handleCredentialsVerificationError(const QString &message);
    void _q_showOwnTile();
    void _q_connectToServer();
    void _q_showRoster();
    void _q_sendSignInEvent();
    void _q_sendMaintenanceEvent(bool on);

    CTeamRoom *q_ptr;
    QVBoxLayout *mLayout = nullptr;
    OwnTile *tileWidget = nullptr;
    QWidget *rosterView = nullptr;
    QWidget *loggininplaceholder = nullptr;
    CLogginInWidget *widget = nullptr;
    QPointer<CLoginWidget> mpLoginWidget;
};

#endif // CTEAMROOM_P_H
