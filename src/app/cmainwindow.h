#ifndef CMAINWINDOW_H
#define CMAINWINDOW_H

#include "app/cshadowcredentials.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "network/cnetworkrequest.h"
#include "network/csslerror.h"

class CAboutDialog;
class CAction;
class CAutoUpdaterInfo;
class CAutoUpdaterThread;
class CConfirmExitDialog;
class CContractIsPausedDialog;
class CExitProgressDialog;
class CHistoryImportThread;
class CIdleThread;
class CLastSnapshotDialog;
class CLongUrlDialog;
class CMinicamDialog3;
class CScreensnap;
class CSetReminderDialog;
class CSettingsWidget;
class CShortUrl;
class CTeamRoom;
class CTicketManager;
class CTimeTracker;
class CTrayManager;
class CZirkoTools;
class QAbstractButton;
class QMenu;
namespace Ui {
class CMainWindow;
}

// The program's one top-level window, where the program is put together:
// it makes the long-lived objects (tray manager, time tracker, team room as
// central widget, screensnap controller, idle-detection and update-check
// threads, short-link object), builds the menus and hotkey actions, reacts
// to the program-wide events (last snapshot, sign-in and sign-out, exit
// requests, tracking on and off, paused contract, automation commands),
// asks before the program exits, keeps its geometry and the reminders, and
// answers the certificate and proxy questions of lower layers on the GUI
// thread.
class CMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainWindow(QWidget *parent = nullptr);
    ~CMainWindow() override;

    // The window while it exists (registered with CUserPrompts, which
    // worker threads read).
    static QObject *instance();
    // The style named (else "style" of group "Zirko"), when the toolkit
    // offers it under any letter case.
    static void setupApplicationStyle(const QString &style);
    // The start-up check for updates and the periodic ones; once the first
    // window is on the screen, as its TLS set-up is not needed for that.
    void startUpdateChecks();
    bool startMinimized() const;
    bool isTimeTrackingActive() const;

    CTrayManager *trayManager() const;
    CTimeTracker *timeTracker() const { return mpTimeTracker; }
    CTeamRoom *teamRoom() const { return mpTeamRoom; }
    QMenu *trayMenu() const { return mpTrayMenu; }
    QMenu *contractMenu() const { return mpContractMenu; }
    CAction *minicamAction() const { return mpMinicamAction; }

signals:
    void bang_user_reaction(int answer);

public slots:
    // A proxy tunnel asks for credentials of realm; user and password are
    // those the proxy just refused. Answers the asking getter (the sender,
    // else source) once, from the credentials remembered for the realm or
    // from the credentials dialog.
    void handleProxyAuthenticationRequired(const QString &realm, const QString &username,
                                           const QString &password, QObject *source);
    // A certificate problem from a connection of any thread, queued here:
    // asks the user and queues the answer (1 proceed, 2 cancel) back to the
    // asker while it still waits for one (see CUserPrompts).
    void handle_ssl_error(const CSslError &error);
    void handleLoggedInSuccessfully();
    void handleContractsLoaded();
    void openTeamRoom();
    // Not forced and General/confirmExit on: one confirmation, and the exit
    // goes on only when it is accepted.
    // Tracking's last requests are waited for (CTimeTracker::prepareExit)
    // under the exit progress dialog before the program leaves.
    void exit(bool forced);
    void exit();
    void quit();
    void leave();
    void showSettingsWidget();
    void handleHelpAction();
    // "Submit a support ticket": the ticket manager, made on first use and
    // kept, shows its form.
    void handleSendTicketRequest();
    void handleShortUrlAction();
    void handleLongUrlDialogAccepted();
    void handleAboutAction();
    void handleTimeTracking(bool on);
    void createOrDeleteMemoReminder();
    void createOrDeleteSuspendReminder();
    void readRemindersSettings();
    void showLastSnapshotDetails();
    void setLastSnapshot(const CNetworkRequest &request);
    void handleMinicamAction();
    // The update check's lines, in one information dialog at a time.
    void handleAutoUpdaterInfo(const QStringList &lines);
    // After a required update, closing the information ends the program.
    void handleAutoUpdaterInfoClosed();
    void updateTTAction(QAction *old, QAction *current);
    void handleShowPreferencesRequest(const QString &page);
    void readPreferences();
    void updateMenusState(bool signedIn);
    void updateMenusState();
    void show_native_preferences();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    // A "Select contract" entry was chosen: the same as choosing it in the
    // own tile.
    void handleContractAction();

private:
    void makeTeamRoomMenuActions();
    void makeStatusMenu();
    void makeTrayIconMenu();
    void makeToolsMenu();
    CAction *makeHotkeyAction(const QString &text, const QString &defaultShortcut);
    void readGeometry();
    void writeGeometry();
    void stopHistoryImport();

    Ui::CMainWindow *ui;
    CTeamRoom *mpTeamRoom = nullptr;
    CTimeTracker *mpTimeTracker = nullptr;
    QPointer<CTrayManager> mpTrayManager;
    QMenu *mpContractMenu = nullptr;
    QMenu *mpTrayMenu = nullptr;
    CZirkoTools *mpZirkoTools = nullptr;
    QPointer<CSettingsWidget> mpSettingsWidget;
    QPointer<CTicketManager> mpTicketManager;
    QPointer<CLongUrlDialog> mpLongUrlDialog;
    CScreensnap *mpScreensnap = nullptr;
    QPointer<CAboutDialog> mpAboutDialog;
    QPointer<QObject> mpMemoReminder;
    QPointer<QObject> mpSuspendReminder;
    CIdleThread *mpIdleThread = nullptr;
    QAction *mpShortUrlAction = nullptr;
    QPointer<CLastSnapshotDialog> mpLastSnapshotDialog;
    CNetworkRequest mLastSnapshotRequest;
    QString mLastSnapshotStatus;
    QAction *mpLastSnapshotAction = nullptr;
    QAction *mpMeterAction = nullptr;
    QPointer<CMinicamDialog3> mpMinicamDialog;
    QPointer<CAutoUpdaterThread> mpAutoUpdater;
    QPointer<CAutoUpdaterInfo> mpAutoUpdaterInfo;
    QPointer<CSetReminderDialog> mpSetReminderDialog;
    CAction *mpMinicamAction = nullptr;
    QPointer<CHistoryImportThread> mpHistoryImportThread;
    QList<CShadowCredentials> mShadowCredentials;
    CShortUrl *mpShortUrl = nullptr;
    bool mConfirmExit = true;
    QPointer<CConfirmExitDialog> mpConfirmExitDialog;
    QPointer<CExitProgressDialog> mpExitProgressDialog;
    QPointer<CContractIsPausedDialog> mpContractIsPausedDialog;
    bool m_sslQuestionOpen = false;
};

#endif // CMAINWINDOW_H
