#ifndef CMAINWINDOW_H
#define CMAINWINDOW_H

#include "core/cshadowcredentials.h"

#include <QAtomicPointer>
#include <QList>
#include <QMainWindow>

#include "network/csslerror.h"

// The program's main window. For now a plain top-level window with a Quit
// action: it owns the exit path that start-up and the signal relay use, and
// answers the proxy tunnels' credentials prompts on the GUI thread.
class CMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainWindow(QWidget *parent = nullptr);
    ~CMainWindow() override;

    static QObject *instance();
    static void setupApplicationStyle(const QString &style);
    bool startMinimized() const;

public slots:
    // The ordinary, not forced exit request: asks first when "confirmExit"
    // of group "General" is on, then ends the event loop.
    void exit();
    // A certificate problem from a connection of any thread: asks the user
    // and hands the answer (1 proceed, 2 cancel) straight to the asker, whose
    // thread waits for it without running its event loop.
    void handle_ssl_error(const CSslError &error);

    // A proxy tunnel asks for credentials of realm; user and password are
    // those the proxy just refused. Answers the asking getter (the sender,
    // else source) once, from the credentials remembered for the realm or
    // from the credentials dialog.
    void handleProxyAuthenticationRequired(const QString &realm, const QString &username,
                                           const QString &password, QObject *source);

private:
    // Read by worker threads (the proxy tunnels), hence atomic.
    static QAtomicPointer<CMainWindow> s_instance;
    QList<CShadowCredentials> mShadowCredentials;
    bool m_sslQuestionOpen = false;
};

#endif // CMAINWINDOW_H
