#include "cmainwindow.h"

#include "core/csettingsv2ro.h"
#include "core/ctraymanager.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "network/cnetworkpipe.h"
#include "network/cproxyconnectiongetter.h"
#include "notifications/popupmanager.h"
#include "shared/ccredentials.h"
#include "shared/cglobalnotificator.h"
#include "shared/cuserprompts.h"
#include "teamroom/cteamroom.h"
#include "tickets/cticketmanager.h"
#include "tracker/cidlethread.h"
#include "update/cautoupdaterinfo.h"
#include "update/cautoupdaterthread.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

QAtomicPointer<CMainWindow> CMainWindow::s_instance;

CMainWindow::CMainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainWindow"));
    setWindowTitle(QStringLiteral("Zirko Team"));
    // Registered with the bus before the first events flow.
    PopupManager::instance();
    mpTrayManager = new CTrayManager(this);
    QMenu *menu = menuBar()->addMenu(tr("&File"));
    QAction *quit = menu->addAction(tr("&Quit"), this, &CMainWindow::exit);
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The tray menu holds Quit until the menus are built in full.
    mpTrayMenu = new QMenu(this);
    mpTrayMenu->setObjectName(QStringLiteral("trayMenu"));
    mpTrayMenu->addAction(quit);
    mpTrayManager->setContextMenu(mpTrayMenu);
    setCentralWidget(new CTeamRoom(this));
    mpIdleThread = new CIdleThread(this);
    mpIdleThread->start(QThread::InheritPriority);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    QAction *ticket = help->addAction(tr("Submit a support ticket"));
    ticket->setObjectName(QStringLiteral("actionSubmit_a_support_ticket"));
    QAction *checkForUpdates = help->addAction(tr("Check for updates"));
    checkForUpdates->setObjectName(QStringLiteral("actionCheck_for_updates"));
    connect(ticket, &QAction::triggered, this, &CMainWindow::handleSendTicketRequest);
    resize(360, 480);

    mpAutoUpdater = new CAutoUpdaterThread(this);
    connect(mpAutoUpdater.data(), &CAutoUpdaterThread::bangAutoUpdaterInfo, this, &CMainWindow::handleAutoUpdaterInfo);
    connect(checkForUpdates, &QAction::triggered, mpAutoUpdater.data(), &CAutoUpdaterThread::slot_run_manually);
    s_instance.storeRelease(this);
    mpAutoUpdater->start(QThread::InheritPriority);
}

CMainWindow::~CMainWindow()
{
    // Gone first, then every tunnel still waiting for an answer from this
    // window is let go, so no worker thread waits for it during shutdown.
    s_instance.testAndSetOrdered(this, nullptr);
    CUserPrompts::cancelAll();
    if (mpIdleThread && mpIdleThread->isRunning()) {
        mpIdleThread->quit();
        mpIdleThread->wait();
    }
    if (mpAutoUpdater) {
        mpAutoUpdater->quit();
        qDebug() << Z_FUNC << ": at [1] before mpAutoUpdater->wait();";
        mpAutoUpdater->wait();
        qDebug() << Z_FUNC << ": at [2] after mpAutoUpdater->wait();";
    }
    qDebug() << Z_FUNC << ": main window destroyed";
}

QObject *CMainWindow::instance()
{
    return s_instance.loadAcquire();
}

void CMainWindow::setupApplicationStyle(const QString &style)
{
    QString name = style;
    if (name.isEmpty()) {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Zirko"));
        name = settings.value(QStringLiteral("style")).toString();
        settings.endGroup();
    }
    for (const QString &key : QStyleFactory::keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            QApplication::setStyle(QStyleFactory::create(key));
            return;
        }
    }
    qDebug() << Z_FUNC << ": style" << name << "is not available";
}

CTrayManager *CMainWindow::trayManager() const
{
    return mpTrayManager;
}

bool CMainWindow::startMinimized() const
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    return settings.value(QStringLiteral("startMinimized")).toBool();
}

void CMainWindow::exit()
{
    qDebug() << Z_FUNC << ": at [1]";
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("General"));
    const bool confirm = settings.value(QStringLiteral("confirmExit")).toBool();
    if (confirm
        && QMessageBox::question(this, tr("Exit - Zirko Team"), tr("Do you really want to exit?"))
               != QMessageBox::Yes)
        return;
    QCoreApplication::exit(0);
}

void CMainWindow::handleProxyAuthenticationRequired(const QString &realm, const QString &username,
                                                   const QString &password, QObject *source)
{
    bool remember = !password.isEmpty();
    // Looked up by address only: a queued prompt may name a getter that has
    // been cancelled and destroyed meanwhile.
    // sender() is read once: the getter disconnects right after its queued
    // emission, and from then on sender() answers null.
    const QObject *signalSender = sender();
    const QObject *asker = nullptr;
    const auto bySender = CProxyConnectionGetter::takeCredentialsRequest(signalSender);
    auto bySource = CProxyConnectionGetter::NoCredentialsRequest;
    if (bySender == CProxyConnectionGetter::PendingCredentialsRequest) {
        asker = signalSender;
    } else if (source != signalSender) {
        bySource = CProxyConnectionGetter::takeCredentialsRequest(source);
        if (bySource == CProxyConnectionGetter::PendingCredentialsRequest)
            asker = source;
    }
    if (!asker && (bySender == CProxyConnectionGetter::CancelledCredentialsRequest
                   || bySource == CProxyConnectionGetter::CancelledCredentialsRequest)) {
        qDebug() << Z_FUNC << ": at [0] the tunnel cancelled its request, nothing to ask";
        return;
    }
    if (!asker)
        qDebug() << Z_FUNC
                 << ": at [1] warning: sender_source is NULL, sending username and password back is not possible";

    for (const CShadowCredentials &record : qAsConst(mShadowCredentials)) {
        if (record.m_realm != realm)
            continue;
        if (record.m_username != username || record.m_password != password) {
            CProxyConnectionGetter::deliverCredentials(asker, true, record.m_username, record.m_password);
            qDebug() << Z_FUNC << ": at [1] realm()==" << realm
                     << " (*i).m_username==" << CZirko::passwordMask(record.m_username)
                     << " (*i).m_password==" << CZirko::passwordMask(record.m_password) << " return;";
            return;
        }
        break;
    }

    QString user = username;
    QString secret = password;
    CCredentials dialog;
    dialog.setCredentials(realm, &user, &secret, &remember);
    const int result = dialog.exec();
    qDebug() << Z_FUNC << ": at [2] res=" << result;

    if (remember) {
        bool updated = false;
        for (CShadowCredentials &record : mShadowCredentials) {
            if (record.m_realm != realm)
                continue;
            record.m_username = user;
            record.m_password = secret;
            updated = true;
            qDebug() << Z_FUNC << ": at [2.1] updated" << CZirko::passwordMask(user) << CZirko::passwordMask(secret);
            break;
        }
        if (!updated) {
            mShadowCredentials.append(CShadowCredentials{realm, user, secret});
            qDebug() << Z_FUNC << ": at [2.2] new shadow" << " r.m_realm==" << realm
                     << " r.m_username==" << CZirko::passwordMask(user)
                     << " r.m_password==" << CZirko::passwordMask(secret);
        }
    }
    if (asker
        && !CProxyConnectionGetter::deliverCredentials(asker, result == QDialog::Accepted, user, secret))
        qDebug() << Z_FUNC << ": at [3] the tunnel no longer waits for the answer";
}

void CMainWindow::handle_ssl_error(const CSslError &error)
{
    qDebug() << Z_FUNC << ": at [0] host ==" << error.hostName();
    // By address only: the asker may be gone by the time its question is here.
    const QObject *asker = sender();
    switch (CUserPrompts::take(asker)) {
    case CUserPrompts::Cancelled:
        qDebug() << Z_FUNC << ": at [0.0] the asker withdrew its question, nothing to ask";
        return;
    case CUserPrompts::NotListed:
        qWarning() << Z_FUNC << ": at [0.0] nobody waits for this answer";
        return;
    case CUserPrompts::Pending:
        break;
    }
    int answer = CNetworkPipe::Cancel;
    if (m_sslQuestionOpen) {
        // The user is deciding on another warning. This question is
        // cancelled without asking, so the asker must not remember it as the
        // user's rejection.
        qDebug() << Z_FUNC << ": at [0.1] another warning is open";
        answer = CNetworkPipe::NotAsked;
    } else {
        const QPointer<CMainWindow> self(this);
        m_sslQuestionOpen = true;
        const int result = CGlobalNotificator::instance()->displaySecurityWarning(error);
        if (!self) {
            // Gone while the warning was open; the asker was told meanwhile.
            return;
        }
        m_sslQuestionOpen = false;
        answer = result != 0 ? CNetworkPipe::Proceed : CNetworkPipe::Cancel;
    }
    qDebug() << Z_FUNC << ": at [0.3] answer ==" << answer;

    // Queued into the asker's thread, and only while it still waits.
    const bool delivered = CUserPrompts::deliver(asker, [asker, answer] {
        QObject *target = const_cast<QObject *>(asker);
        const QMetaObject *meta = target->metaObject();
        const char *slot = meta->indexOfMethod("_q_handle_user_reaction(int)") >= 0 ? "_q_handle_user_reaction"
                                                                                   : "handle_user_reaction";
        QMetaObject::invokeMethod(target, slot, Qt::QueuedConnection, Q_ARG(int, answer));
    });
    if (!delivered)
        qDebug() << Z_FUNC << ": at [2] the asker no longer waits for the answer";
    qDebug() << Z_FUNC << ": at [3] return";
}

void CMainWindow::handleSendTicketRequest()
{
    if (!mpTicketManager) {
        mpTicketManager = new CTicketManager(this);
        mpTicketManager->createSurfaceWidget(this);
    }
    mpTicketManager->doWork();
}

void CMainWindow::handleAutoUpdaterInfo(const QStringList &lines)
{
    qDebug() << Z_FUNC << ": at [0] list=" << lines;
    if (!mpAutoUpdaterInfo) {
        qDebug() << Z_FUNC << ": at [1] create new AutoUpdaterInfo";
        mpAutoUpdaterInfo = new CAutoUpdaterInfo(this);
        mpAutoUpdaterInfo->setAttribute(Qt::WA_DeleteOnClose);
        connect(mpAutoUpdaterInfo.data(), &CAutoUpdaterInfo::bangAutoUpdaterInfoClosed, this,
                &CMainWindow::handleAutoUpdaterInfoClosed);
    }
    mpAutoUpdaterInfo->set_info(lines, mpAutoUpdater && mpAutoUpdater->result() == CAutoUpdaterThread::REQUIRED);
    mpAutoUpdaterInfo->show();
    CZirko::centerOnCursorScreen(mpAutoUpdaterInfo.data());
}

void CMainWindow::handleAutoUpdaterInfoClosed()
{
    qDebug() << Z_FUNC << ": at [1] mpAutoUpdaterInfo.isNull()==" << mpAutoUpdaterInfo.isNull();
    if (mpAutoUpdater && mpAutoUpdater->result() == CAutoUpdaterThread::REQUIRED) {
        qDebug() << Z_FUNC << ": at [2] our version is out of date, exiting";
        QCoreApplication::exit(0);
    }
}
