#ifndef CTEAMROOM_H
#define CTEAMROOM_H

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class CLoginWidget;
class QAction;
class QMenu;
class CTeamRoomPrivate;

// The team room: the own tile, the roster and, while nobody is signed in, the
// sign-in form with its "Logging in..." strip. So far it holds the sign-in
// flow and the own tile ("tileWidget", shown once signed in); the roster
// ("rosterView") is an empty place, and connecting to the chat server is
// only traced. Its menus and actions are there for the main window: the
// View menu, the chat status actions (no chat client yet, so never
// connected), the sign-in/out action and the "Select team" actions built
// from each contract list.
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
    // Puts action in front of the "Chat status" entry, in place of the one
    // given before.
    void setTrackingAction(QAction *action);
    // Puts action in front of the separator above the sign-in/out action.
    void addMenuAction(QAction *action);
    bool isChatClientConnected() const;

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

protected:
    // A sign-out (exit request of kind 1) clears the signed-in flag; a
    // request to open the team room brings its window to the front.
    void customEvent(QEvent *event) override;

private:
    QScopedPointer<CTeamRoomPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CTeamRoom)
    Q_DISABLE_COPY(CTeamRoom)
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
