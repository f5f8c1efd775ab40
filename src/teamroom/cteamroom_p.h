#ifndef CTEAMROOM_P_H
#define CTEAMROOM_P_H

#include <QList>
#include <QPointer>
#include <QString>

#include "core/contract.h"

class CLoginWidget;
class CLogginInWidget;
class CTeamRoom;
class OwnTile;
class QAction;
class QActionGroup;
class QMenu;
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
    void _q_handleChatStatusAction();
    void _q_handleSignoutAction();

    void createViewMenu();
    void createChatStatusActions();
    void createMenus();
    void setContracts(const QList<Contract> &contracts);
    void checkActionForCurrentContract(const Contract &contract);

    CTeamRoom *q_ptr;
    QVBoxLayout *mLayout = nullptr;
    OwnTile *tileWidget = nullptr;
    QWidget *rosterView = nullptr;
    QWidget *loggininplaceholder = nullptr;
    CLogginInWidget *widget = nullptr;
    QPointer<CLoginWidget> mpLoginWidget;

    QMenu *mpViewMenu = nullptr;
    QList<QAction *> mChatStatusActions;
    QActionGroup *mpChatStatusGroup = nullptr;
    QList<QAction *> mTeamActions;
    QList<Contract> mContracts;
    QPointer<QActionGroup> mpTeamGroup;
    QAction *mpSignInOutAction = nullptr;
    QMenu *mpTeamRoomMenu = nullptr;
    QMenu *mpChatStatusMenu = nullptr;
    QMenu *mpSelectTeamMenu = nullptr;
    QAction *mpChatStatusEntry = nullptr;
    QAction *mpSeparator = nullptr;
    QAction *mpShowOfflineAction = nullptr;
    QPointer<QAction> mpTrackingAction;
};

#endif // CTEAMROOM_P_H
