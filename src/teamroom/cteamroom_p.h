#ifndef CTEAMROOM_P_H
#define CTEAMROOM_P_H

#include <QList>
#include <QPointer>
#include <QString>

#include "network/contract.h"
#include "core/zirko.h"
#include "network/cnetworkerror.h"
#include "network/czirkonetworkerror.h"
#include "xmpp/cxmpperror.h"

class CLoginWidget;
class CRosterFilterModel;
class CRosterModel;
class CTeamRoom;
class QAction;
class QActionGroup;
class QMenu;
class XmppChatClient;
namespace Ui {
class CTeamRoom;
}

class CTeamRoomPrivate
{
    Q_DECLARE_PUBLIC(CTeamRoom)
public:
    explicit CTeamRoomPrivate(CTeamRoom *q);
    ~CTeamRoomPrivate();

    void init();
    // Makes the sign-in form unless there is one, wires it and lets it fill
    // itself once the event loop runs.
    void createSignInWidget();
    void centerSignInWidget();
    void createViewMenu();
    void createChatStatusActions();
    void createMenus();
    void initModel();
    void readSettings();
    void writeSettings();
    void disconnectFromServer();
    void setContracts(const QList<Contract> &contracts);
    void checkActionForCurrentContract(const Contract &contract);

    void setChatStatus(Zirko::ChatStatus status);
    void setupChatStatus(Zirko::ChatStatus status);
    void restoreChatStatus();
    void showError(const QString &title, const QString &text);

    void _q_handleNetworkError(const CNetworkError &error);
    void _q_handleZirkoError(const CZirkoNetworkError &error);
    void _q_handleXmppError(const CXmppError &error);
    void _q_handleTimeoutExpired();
    void _q_handleProtocolError(const QString &text);
    void _q_handleClientConnected();
    void _q_handleClientDisconnected();
    void _q_handleChatStatusAction();
    void _q_handleSignoutAction();
    void _q_showWorkDiary(const QString &userId);
    void _q_showLogginWidget();
    void _q_showRoster();
    void _q_showOwnTile();
    void _q_connectToServer();
    void _q_handleCredentialsVerificationAborted();
    void _q_handleCredentialsVerificationError(const QString &message);
    void _q_sendMaintenanceEvent(bool on);
    void _q_sendSignInEvent();
    void _q_handleRosterEmpty(bool empty);

    CTeamRoom *q_ptr;
    QPointer<CRosterModel> mpRosterModel;
    QPointer<CRosterFilterModel> mpFilterModel;
    Ui::CTeamRoom *ui = nullptr;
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
    QPointer<CLoginWidget> mpLoginWidget;
    XmppChatClient *mpChatClient = nullptr;
};

#endif // CTEAMROOM_P_H
