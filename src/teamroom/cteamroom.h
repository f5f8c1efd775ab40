#ifndef CTEAMROOM_H
#define CTEAMROOM_H

#include <QScopedPointer>
#include <QString>
#include <QWidget>

class CLoginWidget;
class CTeamRoomPrivate;

// The team room: the own tile, the roster and, while nobody is signed in, the
// sign-in form with its "Logging in..." strip. So far it holds the sign-in
// flow and the own tile ("tileWidget", shown once signed in); the roster
// ("rosterView") is an empty place, and connecting to the chat server is
// only traced.
class CTeamRoom : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamRoom(QWidget *parent = nullptr);
    ~CTeamRoom() override;

    CLoginWidget *loginWidget() const;

    // The process-wide signed-in flag; the sign-in form sets it to 1 when
    // the credentials are sure.
    static void setSignedIn(int signedIn);
    static int signedIn();

signals:
    // The user cancelled the sign-in.
    void sign_in_abort();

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
};

#endif // CTEAMROOM_H
