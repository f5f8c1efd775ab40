#ifndef CTEAMROOM_H
#define CTEAMROOM_H

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include "core/zirko.h"
#include "network/cnetworkerror.h"
#include "network/czirkonetworkerror.h"
#include "xmpp/cxmppconfiguration.h"
#include "xmpp/cxmpperror.h"

class CLoginWidget;
class CRosterFilterModel;
class CRosterModel;
class CRosterView;
class XmppChatClient;
class QAction;
class QMenu;
class CTeamRoomPrivate;

// The team room, the main window's centre: the sign-in form until the user
// is signed in, the "Logging in..." strip while the credentials are checked,
// then the own tile, the search line and the roster. It owns the chat client
// (on its worker thread, reached only by queued calls): connected with the
// configuration of the settings after sign-in, disconnected at sign-out. It
// keeps the user's chat status, sends it as presence and announces it on
// the event bus; idle time sends Away for a while. Errors of the chat client
// and of the roster's loading show in one box keyed "CTeamRoomPrivate".
// Its menus and actions are there for the main window: the View menu, the
// chat status actions, the sign-in/out action and the "Select team"
// actions built from each contract list.
class CTeamRoom : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamRoom(QWidget *parent = nullptr);
    ~CTeamRoom() override;

    CLoginWidget *loginWidget() const;

    QMenu *viewMenu() const;
    // The untitled menu: Chat status, Select team, the actions given below,
    // the sign-in/out action.
    QMenu *teamRoomMenu() const;
    QList<QAction *> teamActions() const;
    QList<QAction *> chatStatusActions() const;
    QAction *signInOutAction() const;
    // "Group users by team" of the View menu: not offered yet, so it stays
    // disabled whatever enables the menu's other entries.
    QAction *groupByTeamAction() const;
    // Puts action in front of the "Chat status" entry, in place of the one
    // given before.
    void setTrackingAction(QAction *action);
    // Puts action in front of the separator above the sign-in/out action.
    void addMenuAction(QAction *action);
    bool isChatClientConnected() const;

    CRosterView *rosterView() const;
    CRosterModel *rosterModel() const;
    CRosterFilterModel *filterModel() const;
    XmppChatClient *chatClient() const;

    // The chat connection as the settings describe it (Zirko/server with
    // the "Jabber" group); user and password are the caller's to add.
    static CXmppConfiguration readConfiguration();
    // The process-wide signed-in flag; the sign-in form sets it to 1 when
    // the credentials are sure.
    static void setSignedIn(int signedIn);
    static int signedIn();

signals:
    // "Sign In" was chosen.
    void signIn();
    // The user cancelled the sign-in.
    void sign_in_abort();
    // The "Select team" actions were built again.
    void contractsMenuUpdated();

public slots:
    void handleSettingsChanged();
    // Sends the status as presence and announces it; does not store it.
    void setChatStatus(Zirko::ChatStatus status);

protected:
    // Contract list and change, idle, a request to open the team room; an
    // exit request of kind 1 (sign-out) also clears the signed-in flag.
    void customEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QScopedPointer<CTeamRoomPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CTeamRoom)
    Q_DISABLE_COPY(CTeamRoom)
    Q_PRIVATE_SLOT(d_func(), void _q_handleNetworkError(const CNetworkError &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleZirkoError(const CZirkoNetworkError &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleXmppError(const CXmppError &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleTimeoutExpired())
    Q_PRIVATE_SLOT(d_func(), void _q_handleProtocolError(const QString &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleClientConnected())
    Q_PRIVATE_SLOT(d_func(), void _q_handleClientDisconnected())
    Q_PRIVATE_SLOT(d_func(), void _q_showWorkDiary(const QString &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleRosterEmpty(bool))
    Q_PRIVATE_SLOT(d_func(), void _q_showLogginWidget())
    Q_PRIVATE_SLOT(d_func(), void _q_handleCredentialsVerificationAborted())
    Q_PRIVATE_SLOT(d_func(), void _q_handleCredentialsVerificationError(const QString &))
    Q_PRIVATE_SLOT(d_func(), void _q_showOwnTile())
    Q_PRIVATE_SLOT(d_func(), void _q_connectToServer())
    Q_PRIVATE_SLOT(d_func(), void _q_showRoster())
    Q_PRIVATE_SLOT(d_func(), void _q_sendSignInEvent())
    Q_PRIVATE_SLOT(d_func(), void _q_sendMaintenanceEvent(bool))
    Q_PRIVATE_SLOT(d_func(), void _q_handleChatStatusAction())
    Q_PRIVATE_SLOT(d_func(), void _q_handleSignoutAction())
};

#endif // CTEAMROOM_H
