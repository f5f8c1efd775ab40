#ifndef CLOGINWIDGET_H
#define CLOGINWIDGET_H

#include <QFrame>
#include <QPointer>
#include <QScopedPointer>
#include <QString>

#include "xmpp/cxmpperror.h"

class CCredentialsVerificator;

namespace Ui {
class CLoginWidget;
}

// The sign-in form of the team room: user name, password, "Remember my
// password" and Sign In. Fills itself from the stored user data, signs in at
// start-up when "signInOnLaunch" says so, hands the credentials to a
// CCredentialsVerificator and stores the user data once they are sure. Takes
// the automation commands addressed to "login_widget".
//
// allIsOk() comes once per sign-in attempt, although an accepted
// verification goes on reporting later check results.
class CLoginWidget : public QFrame
{
    Q_OBJECT
public:
    explicit CLoginWidget(QWidget *parent = nullptr);
    ~CLoginWidget() override;

    // A user name, a saved password and cached teams are stored.
    bool canWorkOffline() const;
    // The verificator of the running attempt, if any.
    CCredentialsVerificator *verificator() const;
    // The web page behind a recovery link ("/reset/username", "/reset/password").
    static QString recoveryUrl(const QString &path);

signals:
    void tryToVerifyCredentials();
    void allIsOk();
    void verificationAbotred();
    void error(const QString &message);
    void serverMaintenance(bool maintenance);
    void bang_start_xmpp(const QString &userId, const QString &password);
    void authError();

public slots:
    void tryToSignIn();
    void processXmppTimeout();
    void processXmppGood();
    void processXmppError(const CXmppError &error);
    void abort();
    void initialize();
    void customEvent(QEvent *event) override;
    void handleSavePassState(int state);
    void handleSignIn();
    void disconnectVerificator();
    void handleSureCredentials(const QString &userIdEntered, const QString &userIdReceived, const QString &password);
    void slotVerificationError(const QString &message);
    void allRight();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void handleSavedPasswordLoaded();
    void handleCommand(const QStringList &words);
    static void postReport(const QStringList &words);

    QScopedPointer<Ui::CLoginWidget> ui;
    QPointer<CCredentialsVerificator> mVerificator;
    bool mInitialized = false;
    // A sign-in was started (by the user, a command or at launch).
    bool mAttempted = false;
    // The running attempt has already been reported as accepted.
    bool mAccepted = false;
};

#endif // CLOGINWIDGET_H
