#ifndef CMAINWINDOW_H
#define CMAINWINDOW_H

#include "core/cshadowcredentials.h"

#include <QAtomicPointer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "network/csslerror.h"

class CAutoUpdaterInfo;
class CAutoUpdaterThread;
class CIdleThread;
class CTicketManager;
class CTrayManager;
class QMenu;

// The program's main window. For now a plain top-level window with a Quit
// action, a Help menu, the team room (its sign-in flow and own tile) as
// central widget, and the tray manager, made first, whose menu
// holds Quit only: it owns the exit path that start-up and the signal relay use, runs
// the update check and the support-ticket form, and answers the proxy
// tunnels' credentials prompts on the GUI thread.
class CMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainWindow(QWidget *parent = nullptr);
    ~CMainWindow() override;

    static QObject *instance();
    static void setupApplicationStyle(const QString &style);
    bool startMinimized() const;
    CTrayManager *trayManager() const;

public slots:
    // The ordinary, not forced exit request: asks first when "confirmExit"
    // of group "General" is on, then ends the event loop.
    void exit();
    // A certificate problem from a connection of any thread, queued here:
    // asks the user and queues the answer (1 proceed, 2 cancel) back to the
    // asker while it still waits for one (see CUserPrompts).
    void handle_ssl_error(const CSslError &error);

    // A proxy tunnel asks for credentials of realm; user and password are
    // those the proxy just refused. Answers the asking getter (the sender,
    // else source) once, from the credentials remembered for the realm or
    // from the credentials dialog.
    void handleProxyAuthenticationRequired(const QString &realm, const QString &username,
                                           const QString &password, QObject *source);

    // "Submit a support ticket": the ticket manager, made on first use and
    // kept, shows its form.
    void handleSendTicketRequest();
    // The update check's lines, in one information dialog at a time.
    void handleAutoUpdaterInfo(const QStringList &lines);
    // After a required update, closing the information ends the program.
    void handleAutoUpdaterInfoClosed();

private:
    // Read by worker threads (the proxy tunnels), hence atomic.
    static QAtomicPointer<CMainWindow> s_instance;
    QList<CShadowCredentials> mShadowCredentials;
    bool m_sslQuestionOpen = false;
    QPointer<CTrayManager> mpTrayManager;
    QMenu *mpTrayMenu = nullptr;
    QPointer<CTicketManager> mpTicketManager;
    QPointer<CAutoUpdaterThread> mpAutoUpdater;
    QPointer<CIdleThread> mpIdleThread;
    QPointer<CAutoUpdaterInfo> mpAutoUpdaterInfo;
};

#endif // CMAINWINDOW_H
