#include "cmainwindow.h"
#include "ui_cmainwindow.h"

#include "camera/cdevicemanager.h"
#include "camera/cminicamdialog3.h"
#include "app/caboutdialog.h"
#include "app/cconfirmexitdialog.h"
#include "tracker/cexitprogressdialog.h"
#include "app/clastsnapshotdialog.h"
#include "core/clogger.h"
#include "core/cgivenupthreads.h"
#include "account/contractchangedevent.h"
#include "core/contractispausedevent.h"
#include "core/atcommandevent.h"
#include "core/ateventevent.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "app/ctraymanager.h"
#include "account/cuserdata.h"
#include "core/cwindowsystem.h"
#include "core/czirko.h"
#include "app/czirkotools.h"
#include "core/exitrequestevent.h"
#include "core/signedin.h"
#include "core/imagehelpers.h"
#include "network/lastsnapshotevent.h"
#include "core/signinevent.h"
#include "core/timetrackingevent.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "ffmpeg/cffmpeg.h"
#include "hotkeys/caction.h"
#include "hotkeys/chotkeysmanager.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkpipe.h"
#include "network/cproxyconnectiongetter.h"
#include "notifications/cusernotificator.h"
#include "notifications/abstractmemoreminder.h"
#include "notifications/abstractsuspendreminder.h"
#include "notifications/cmemoreminder.h"
#include "notifications/csetreminderdialog.h"
#include "notifications/csuspendreminder.h"
#include "notifications/memoballoonreminder.h"
#include "notifications/popupmanager.h"
#include "notifications/suspendballoonreminder.h"
#include "screensnap/cscreensnap.h"
#include "screensnap/cscreensnapsettingspage.h"
#include "shorturl/cshorturlsettingspage.h"
#include "settings/csettingswidget.h"
#include "shared/ccredentials.h"
#include "shared/cglobalnotificator.h"
#include "network/cuserprompts.h"
#include "shared/czirkoservice.h"
#include "shorturl/clongurldialog.h"
#include "shorturl/cshorturl.h"
#include "teamroom/cteamroom.h"
#include "teamroom/history/chistoryimportthread.h"
#include "tickets/cticketmanager.h"
#include "tracker/ccontractispauseddialog.h"
#include "tracker/cidlethread.h"
#include "tracker/ctimetracker.h"
#include "update/cautoupdaterinfo.h"
#include "update/cautoupdaterthread.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRegExp>
#include <QRegExpValidator>
#include <QShowEvent>
#include <QStyle>
#include <QStyleFactory>

CMainWindow::CMainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::CMainWindow)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CMainWindow"));
    ui->setupUi(this);
    mpTrayManager = new CTrayManager(this);
    setWindowFlags(windowFlags() | Qt::Window);
    setWindowIcon(applicationIcon());
    mpTimeTracker = new CTimeTracker(this);
    mpTeamRoom = new CTeamRoom(this);
    mpTeamRoom->setTrackingAction(mpTimeTracker->timeTrackingAction());
    mpTeamRoom->addMenuAction(mpTimeTracker->memoAction());
    mpScreensnap = new CScreensnap(this);
    mpIdleThread = new CIdleThread(this);
    mpShortUrl = new CShortUrl(this);
    PopupManager::instance();
    menuBar()->insertMenu(ui->menuTools->menuAction(), mpTeamRoom->viewMenu());

    makeTeamRoomMenuActions();
    makeStatusMenu();
    makeTrayIconMenu();
    makeToolsMenu();

    connect(mpTeamRoom, &CTeamRoom::contractsMenuUpdated, this, &CMainWindow::handleContractsLoaded);
    connect(mpScreensnap, &CScreensnap::settingsShowRequested, this, &CMainWindow::showSettingsWidget);
    connect(mpTimeTracker, &CTimeTracker::timeTrackingActionChanged, this, &CMainWindow::updateTTAction);
    connect(mpScreensnap, &CScreensnap::showPreferencesrequest, this, &CMainWindow::handleShowPreferencesRequest);
    connect(ui->actionHelp, &QAction::triggered, this, &CMainWindow::handleHelpAction);
    connect(ui->actionSubmit_a_support_ticket, &QAction::triggered, this, &CMainWindow::handleSendTicketRequest);
    connect(ui->actionAbout_Zirko_Team, &QAction::triggered, this, &CMainWindow::handleAboutAction);

    setCentralWidget(mpTeamRoom);
    mpIdleThread->start(QThread::InheritPriority);

    mpAutoUpdater = new CAutoUpdaterThread(this);
    connect(mpAutoUpdater.data(), &CAutoUpdaterThread::bangAutoUpdaterInfo, this, &CMainWindow::handleAutoUpdaterInfo);
    connect(ui->actionCheck_for_updates, &QAction::triggered, mpAutoUpdater.data(),
            &CAutoUpdaterThread::slot_run_manually);
    CUserPrompts::registerWindow(this);

    readPreferences();
    updateMenusState(false);
    using E = ZirkoEvent;
    ZirkoEventManager::instance()->registerReceiver(
        this, QList<E::ZirkoType>{E::LastSnapshot, E::SignIn, E::ExitRequest, E::TimeTracking, E::ContractIsPaused,
                                  E::ATcommand});
    CUserNotificator::instance();
}

CMainWindow::~CMainWindow()
{
    // Gone first, then every tunnel still waiting for an answer from this
    // window is let go, so no worker thread waits for it during shutdown.
    CUserPrompts::unregisterWindow(this);
    CUserPrompts::cancelAll();
    if (isVisible())
        writeGeometry();
    // The end of the program has begun: these waits share its one bound.
    // One that does not end within it is given up (no longer ours, deleted
    // as it ends) and left to the end of the program.
    if (mpIdleThread && mpIdleThread->isRunning()) {
        CIdleThread *thread = mpIdleThread;
        thread->disconnect(this);
        thread->quit();
        if (!CGivenUpThreads::waitOrGiveUp(thread, CZirko::threadStopTimeout()))
            qWarning() << Z_FUNC << ": at [1] the idle watch did not stop in time, given up";
    }
    stopHistoryImport();
    if (CAutoUpdaterThread *thread = mpAutoUpdater.data()) {
        thread->disconnect(this);
        thread->quit();
        if (!CGivenUpThreads::waitOrGiveUp(thread, CZirko::threadStopTimeout()))
            qWarning() << Z_FUNC << ": at [2] the update check did not stop in time, given up";
    }
    delete ui;
    qDebug() << Z_FUNC << ": main window destroyed";
}

void CMainWindow::startUpdateChecks()
{
    // A start while the thread runs does nothing.
    if (mpAutoUpdater)
        mpAutoUpdater->start(QThread::InheritPriority);
}

QObject *CMainWindow::instance()
{
    return CUserPrompts::window();
}

void CMainWindow::setupApplicationStyle(const QString &style)
{
    const QStringList keys = QStyleFactory::keys();
    qDebug() << Z_FUNC << ": style =" << style << " avilableStyles =" << keys;
    QString name = style;
    if (name.isEmpty()) {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Zirko"));
        name = settings.value(QStringLiteral("style")).toString();
        settings.endGroup();
    }
    qDebug() << Z_FUNC << ": styleName =" << name;
    if (!name.isEmpty() && keys.contains(name, Qt::CaseInsensitive)) {
        qDebug() << qPrintable(Z_FUNC.text + QStringLiteral(" : setup style ") + name);
        QApplication::setStyle(name);
        return;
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

bool CMainWindow::isTimeTrackingActive() const
{
    return mpTimeTracker && mpTimeTracker->isActive();
}

// ---------------------------------------------------------------------------
// Exit

void CMainWindow::exit(bool forced)
{
    qDebug() << Z_FUNC << ": forced =" << forced << "  mConfirmExit =" << mConfirmExit;
    if (mConfirmExit && !forced) {
        if (mpConfirmExitDialog)
            return;
        mpConfirmExitDialog = new CConfirmExitDialog(this);
        mpConfirmExitDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(mpConfirmExitDialog.data(), &QDialog::accepted, this, &CMainWindow::quit);
        connect(mpConfirmExitDialog.data(), &QDialog::rejected, this, &CMainWindow::readPreferences);
        mpConfirmExitDialog->show();
        CZirko::centerOnCursorScreen(mpConfirmExitDialog.data());
        return;
    }
    if (mpTimeTracker && mpTimeTracker->prepareExit()) {
        // The snapshot on its way and the logout: answered, or kept in the
        // offline cache once the tracker stops waiting.
        connect(mpTimeTracker, &CTimeTracker::readyToExit, this, &CMainWindow::leave, Qt::UniqueConnection);
        if (!mpExitProgressDialog) {
            mpExitProgressDialog = new CExitProgressDialog(this);
            mpExitProgressDialog->setAttribute(Qt::WA_DeleteOnClose);
            mpExitProgressDialog->show();
            CZirko::centerOnCursorScreen(mpExitProgressDialog.data());
        }
        return;
    }
    leave();
}

void CMainWindow::leave()
{
    qDebug() << Z_FUNC << ": at [1] leaving";
    mpTrayManager = nullptr;
    CLogger::instance()->aboutToExit();
    QCoreApplication::quit();
}

void CMainWindow::exit()
{
    exit(false);
}

void CMainWindow::quit()
{
    exit(true);
}

void CMainWindow::readPreferences()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("General"));
    mConfirmExit = settings.value(QStringLiteral("confirmExit"), true).toBool();
}

// ---------------------------------------------------------------------------
// Events

void CMainWindow::customEvent(QEvent *event)
{
    switch (int(event->type())) {
    case ZirkoEvent::LastSnapshot: {
        auto *snapshot = static_cast<LastSnapshotEvent *>(event);
        mLastSnapshotStatus = snapshot->status();
        setLastSnapshot(snapshot->request());
        break;
    }
    case ZirkoEvent::ExitRequest:
        if (static_cast<ExitRequestEvent *>(event)->kind() != 1) {
            quit();
            break;
        }
        qDebug() << Z_FUNC << ": at [1] before mpContractMenu->clear()";
        mpContractMenu->clear();
        mpContractMenu->setEnabled(false);
        if (mpSuspendReminder) {
            qDebug() << Z_FUNC << ": delete suspend reminder";
            delete mpSuspendReminder.data();
        }
        // Nothing of the user who left may start tracking again.
        if (mpSetReminderDialog)
            mpSetReminderDialog->close();
        updateMenusState(false);
        mpTeamRoom->signInOutAction()->trigger();
        if (!isActiveWindow())
            CWindowSystem::bringToFront(this);
        break;
    case ZirkoEvent::SignIn:
        if (static_cast<SignInEvent *>(event)->isSignedIn()) {
            handleLoggedInSuccessfully();
            updateMenusState(true);
        }
        break;
    case ZirkoEvent::TimeTracking:
        handleTimeTracking(static_cast<TimeTrackingEvent *>(event)->state() == 1);
        break;
    case ZirkoEvent::ContractIsPaused: {
        const QString message = static_cast<ContractIsPausedEvent *>(event)->message();
        if (mpContractIsPausedDialog) {
            mpContractIsPausedDialog->set_info_text(message);
            break;
        }
        mpContractIsPausedDialog = new CContractIsPausedDialog(nullptr);
        mpContractIsPausedDialog->set_info_text(message);
        mpContractIsPausedDialog->setAttribute(Qt::WA_DeleteOnClose);
        mpContractIsPausedDialog->show();
        break;
    }
    case ZirkoEvent::ATcommand: {
        const QStringList words = static_cast<ATcommandEvent *>(event)->command();
        qDebug() << Z_FUNC << ": at [9] sl==" << ATcommandEvent::shownCommand(words);
        if (words.isEmpty())
            break;
        if (words.first() == QLatin1String("exit")) {
            exit(true);
        } else if (words == QStringList{QStringLiteral("click"), QStringLiteral("main_window"), QStringLiteral("signout")}) {
            if (!isSignedIn())
                break;
            ZirkoEventManager::instance()->sendEvent(new ATeventEvent(
                {QStringLiteral("clicked"), QStringLiteral("main_window"), QStringLiteral("signout")}));
            mpTeamRoom->signInOutAction()->trigger();
        } else if (words.size() > 2 && words.at(0) == QLatin1String("activate")
                   && words.at(1) == QLatin1String("owntile") && words.at(2) == QLatin1String("memo")) {
            mpTimeTracker->memoAction()->trigger();
        }
        break;
    }
    default:
        QMainWindow::customEvent(event);
        break;
    }
}

// The sign-in's import has no owner but this window: it is stopped and
// awaited before the window goes. One that does not end in time is given up
// rather than destroyed while it runs, and awaited before the application.
void CMainWindow::stopHistoryImport()
{
    CHistoryImportThread *thread = mpHistoryImportThread;
    if (!thread)
        return;
    mpHistoryImportThread.clear();
    thread->disconnect(this);
    thread->stop();
    CGivenUpThreads::deleteOrGiveUp(thread, "the history import");
}

void CMainWindow::handleLoggedInSuccessfully()
{
    if (!mpHistoryImportThread) {
        mpHistoryImportThread = new CHistoryImportThread(nullptr);
        connect(mpHistoryImportThread.data(), &QThread::finished, mpHistoryImportThread.data(), &QObject::deleteLater);
    }
    mpHistoryImportThread->setLocation(CZirko::location(CZirko::ChatLocation));
    mpHistoryImportThread->start(QThread::InheritPriority);
}

// ---------------------------------------------------------------------------
// Dialogs and links

void CMainWindow::openTeamRoom()
{
    CWindowSystem::bringToFront(this);
}

namespace {
template <class Page>
CSettingsPage *makeSettingsPage(QWidget *parent)
{
    return new Page(parent);
}
} // namespace

void CMainWindow::showSettingsWidget()
{
    if (!mpSettingsWidget) {
        // The dialog's area lies below the areas of these pages.
        CSettingsWidget::setPageMaker(QStringLiteral("Screensnap"), makeSettingsPage<CScreensnapSettingsPage>);
        CSettingsWidget::setPageMaker(QStringLiteral("ShortURL"), makeSettingsPage<CShortUrlSettingsPage>);
        mpSettingsWidget = new CSettingsWidget(this);
        connect(mpSettingsWidget.data(), &CSettingsWidget::settingsChanged, mpTeamRoom,
                &CTeamRoom::handleSettingsChanged);
        connect(mpSettingsWidget.data(), &CSettingsWidget::settingsChanged, this, &CMainWindow::readRemindersSettings);
        connect(mpSettingsWidget.data(), &CSettingsWidget::settingsChanged, mpTimeTracker,
                &CTimeTracker::readSettings);
        connect(mpSettingsWidget.data(), &CSettingsWidget::settingsChanged, CLogger::instance(),
                qOverload<>(&CLogger::readSettings));
        if (mpTrayManager)
            connect(mpSettingsWidget.data(), &CSettingsWidget::settingsChanged, mpTrayManager.data(),
                    &CTrayManager::readSettings);
        connect(mpSettingsWidget.data(), &CSettingsWidget::settingsChanged, this, &CMainWindow::readPreferences);
    }
    mpSettingsWidget->showNormal();
    CZirko::centerOnCursorScreen(mpSettingsWidget.data());
}

void CMainWindow::handleShowPreferencesRequest(const QString &page)
{
    showSettingsWidget();
    if (mpSettingsWidget)
        mpSettingsWidget->setCurrentPage(page);
}

void CMainWindow::show_native_preferences()
{
    qDebug() << Z_FUNC << ": at [0]";
    showSettingsWidget();
    if (mpSettingsWidget)
        mpSettingsWidget->showNativePage();
}

void CMainWindow::handleHelpAction()
{
    CZirkoService::openUrl(QUrl(CNetworkConfig::path(CNetworkConfig::HelpPath)));
}

void CMainWindow::handleSendTicketRequest()
{
    if (!mpTicketManager) {
        mpTicketManager = new CTicketManager(this);
        mpTicketManager->createSurfaceWidget(this);
    }
    mpTicketManager->doWork();
}

void CMainWindow::handleAboutAction()
{
    if (!mpAboutDialog) {
        mpAboutDialog = new CAboutDialog(this);
        connect(mpAboutDialog.data(), &QDialog::accepted, mpAboutDialog.data(), &QObject::deleteLater);
        connect(mpAboutDialog.data(), &QDialog::rejected, mpAboutDialog.data(), &QObject::deleteLater);
    }
    mpAboutDialog->show();
    CZirko::centerOnCursorScreen(mpAboutDialog.data());
}

void CMainWindow::handleShortUrlAction()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("ShortUrl"));
    const bool showLongUrlDialog = settings.value(QStringLiteral("showLongUrlDialog"), true).toBool();
    settings.endGroup();

    QString text = QApplication::clipboard()->text(QClipboard::Clipboard).trimmed();
    // QRegExp on purpose: a text that could still grow into a URL passes,
    // as the validator's partial match decides.
    QRegExpValidator validator(QRegExp(QStringLiteral("\\b((https?|ftp)://|www.)[^\\s]+\\b")), this);
    int position = 0;
    if (validator.validate(text, position) == QValidator::Invalid) {
        QMessageBox::information(this, tr("Zirko ShortURL"),
                                 tr("Clipboard does not contain a URL address,\nTo use Zirko ShortURL you must "
                                    "first\ncopy a URL to the clipboard"),
                                 QMessageBox::Ok);
        return;
    }
    const QString withoutScheme = QUrl(text).toString(QUrl::RemoveScheme);
    if (withoutScheme.startsWith(QStringLiteral("//") + CShortUrl::serviceHost())) {
        QMessageBox::information(this, tr("Zirko ShortURL"), tr("The item on the clipboard is already a Short URL"),
                                 QMessageBox::Ok);
        return;
    }
    if (!showLongUrlDialog) {
        mpShortUrl->createShortUrl(text);
        return;
    }
    if (!mpLongUrlDialog) {
        mpLongUrlDialog = new CLongUrlDialog(this);
        connect(mpLongUrlDialog.data(), &QDialog::rejected, mpLongUrlDialog.data(), &QObject::deleteLater);
        connect(mpLongUrlDialog.data(), &QDialog::accepted, this, &CMainWindow::handleLongUrlDialogAccepted);
    }
    mpLongUrlDialog->setUrl(text);
    mpLongUrlDialog->showNormal();
}

void CMainWindow::handleLongUrlDialogAccepted()
{
    if (!mpLongUrlDialog)
        return;
    mpShortUrl->createShortUrl(mpLongUrlDialog->url());
    mpLongUrlDialog->deleteLater();
}

void CMainWindow::showLastSnapshotDetails()
{
    if (!mpLastSnapshotDialog) {
        mpLastSnapshotDialog = new CLastSnapshotDialog(this);
        mpLastSnapshotDialog->setAttribute(Qt::WA_DeleteOnClose);
        if (!mLastSnapshotRequest.isEmpty())
            mpLastSnapshotDialog->setRequest(mLastSnapshotRequest, mLastSnapshotStatus);
    }
    mpLastSnapshotDialog->show();
}

void CMainWindow::setLastSnapshot(const CNetworkRequest &request)
{
    mLastSnapshotRequest = request;
    if (mpLastSnapshotDialog)
        mpLastSnapshotDialog->setRequest(mLastSnapshotRequest, mLastSnapshotStatus);
}

void CMainWindow::handleMinicamAction()
{
    if (mpMinicamDialog)
        return;
    if (CFFMpeg::instance()->libraryVersion(CFFMpeg::AvFormat) == 0) {
        qDebug() << Z_FUNC << ": can not find ffmpeg/avcodec/etc";
        return;
    }
    mpMinicamDialog = new CMinicamDialog3(this);
    mpMinicamDialog->setAttribute(Qt::WA_DeleteOnClose);
    mpMinicamDialog->show();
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

// ---------------------------------------------------------------------------
// Geometry and language

void CMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    readGeometry();
}

void CMainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    writeGeometry();
}

void CMainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void CMainWindow::readGeometry()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("MainWindow"));
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    settings.endGroup();
    qDebug() << Z_FUNC << ": array is empty " << geometry.isEmpty() << " array " << geometry.toBase64();
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
        return;
    }
    setGeometry(0, 0, 350, 480);
    CZirko::centerOnCursorScreen(this);
}

void CMainWindow::writeGeometry()
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("MainWindow"));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
}

// ---------------------------------------------------------------------------
// Certificate and proxy questions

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

// ---------------------------------------------------------------------------
// Menus and hotkey actions

CAction *CMainWindow::makeHotkeyAction(const QString &text, const QString &defaultShortcut)
{
    auto *action = new CAction(text, this);
    action->setDefaultShortcut(CKeyComb(defaultShortcut));
    CHotkeysManager::instance()->addAction(action);
    return action;
}

void CMainWindow::makeTeamRoomMenuActions()
{
    QMenu *view = mpTeamRoom->viewMenu();
    mpMeterAction = view->addAction(tr("Meter"));
    auto *meter = new CAction(mpMeterAction->text(), this);
    meter->setAction(mpMeterAction);
    CHotkeysManager::instance()->addAction(meter);

    CAction *lastSnapshot = makeHotkeyAction(tr("Last snapshot"), tr("Ctrl+Alt+[L]"));
    mpLastSnapshotAction = lastSnapshot->action();
    connect(mpLastSnapshotAction, &QAction::triggered, this, &CMainWindow::showLastSnapshotDetails);
    view->addAction(mpLastSnapshotAction);
}

void CMainWindow::makeStatusMenu()
{
    if (mpContractMenu) {
        qDebug() << Z_FUNC << ": at [0] mpContractMenu==" << mpContractMenu;
        qDebug() << Z_FUNC << ": at [0.1] mpContractMenu->actions().size()==" << mpContractMenu->actions().size();
    }
    QMenu *status = ui->menuStatus;
    status->addAction(mpTimeTracker->memoAction());
    mpContractMenu = new QMenu(tr("Select contract"), this);
    mpContractMenu->setObjectName(QStringLiteral("contractMenu"));
    status->addMenu(mpContractMenu);
    status->addAction(mpTimeTracker->timeTrackingAction());
    connect(mpMeterAction, &QAction::triggered, PopupManager::instance(), &PopupManager::showMeter,
            Qt::QueuedConnection);
    status->addAction(mpTeamRoom->signInOutAction());
    QAction *close = status->addAction(tr("Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void CMainWindow::makeTrayIconMenu()
{
    mpTrayMenu = new QMenu(this);
    mpTrayMenu->setObjectName(QStringLiteral("trayMenu"));
    CAction *teamRoom = makeHotkeyAction(tr("Team Room"), tr("Ctrl+Alt+[T]"));
    connect(teamRoom, &CAction::triggered, this, &CMainWindow::openTeamRoom);
    mpTrayMenu->addAction(teamRoom->action());

    auto *chat = new QMenu(tr("Chat"), this);
    chat->addActions(mpTeamRoom->chatStatusActions());
    mpTrayMenu->addMenu(chat);
    mpTrayMenu->addSeparator();

    mpTrayMenu->addAction(mpTimeTracker->memoAction());
    mpTrayMenu->addAction(mpTimeTracker->timeTrackingAction());
    mpTrayMenu->addMenu(mpContractMenu);
    mpTrayMenu->addAction(mpMeterAction);
    mpTrayMenu->addAction(mpLastSnapshotAction);
    mpTrayMenu->addSeparator();

    mpTrayMenu->addMenu(mpScreensnap->menu());
    ui->menuTools->addMenu(mpScreensnap->menu());

    mpMinicamAction = new CAction(tr("Minicam"), this);
    mpTrayMenu->addAction(mpMinicamAction->action());
    mpTrayMenu->installEventFilter(this);
    ui->menuTools->addAction(mpMinicamAction->action());
    ui->menuTools->installEventFilter(this);
    connect(mpMinicamAction, &CAction::triggered, this, &CMainWindow::handleMinicamAction);
    mpMinicamAction->setDefaultShortcut(CKeyComb(tr("Ctrl+Alt+[M]")));
    CHotkeysManager::instance()->addAction(mpMinicamAction);

    auto *shortUrl = new CAction(tr("Short URL"), this);
    shortUrl->setDefaultShortcut(CKeyComb(tr("Ctrl+Alt+[U]")));
    mpShortUrlAction = shortUrl->action();
    CHotkeysManager::instance()->addAction(shortUrl);
    connect(shortUrl, &CAction::triggered, this, &CMainWindow::handleShortUrlAction);
    mpTrayMenu->addAction(mpShortUrlAction);
    ui->menuTools->addAction(mpShortUrlAction);
    mpTrayMenu->addSeparator();

    mpTrayMenu->addAction(mpTeamRoom->signInOutAction());
    QAction *exitAction = mpTrayMenu->addAction(tr("Exit"));
    connect(exitAction, &QAction::triggered, this, qOverload<>(&CMainWindow::exit));
    if (mpTrayManager)
        mpTrayManager->setContextMenu(mpTrayMenu);
}

void CMainWindow::makeToolsMenu()
{
    QMenu *tools = ui->menuTools;
    tools->addSeparator();
    mpZirkoTools = new CZirkoTools(this);
    tools->addActions(mpZirkoTools->actions());
    tools->addSeparator();
    CAction *preferences = makeHotkeyAction(tr("Preferences"), tr("Ctrl+Alt"));
    connect(preferences, &CAction::triggered, this, &CMainWindow::showSettingsWidget);
    tools->addAction(preferences->action());
}

void CMainWindow::updateTTAction(QAction *old, QAction *current)
{
    qDebug() << Z_FUNC << ": at [1] old: " << (old ? old->text() : QString()) << " current:"
             << (current ? current->text() : QString());
    for (QMenu *menu : {ui->menuStatus, mpTrayMenu}) {
        menu->insertAction(old, current);
        menu->removeAction(old);
    }
}

void CMainWindow::updateMenusState(bool signedIn)
{
    qDebug() << Z_FUNC << ": at [1] signedIn==" << signedIn
             << " mpContractMenu->actions().size()==" << mpContractMenu->actions().size();
    mpTimeTracker->memoAction()->setEnabled(signedIn);
    mpContractMenu->setEnabled(signedIn && !mpContractMenu->actions().isEmpty());
    mpTimeTracker->timeTrackingAction()->setEnabled(signedIn);
    for (QAction *action : mpTeamRoom->viewMenu()->actions())
        action->setEnabled(signedIn && action != mpTeamRoom->groupByTeamAction());
    mpLastSnapshotAction->setEnabled(signedIn);
    for (QAction *action : mpScreensnap->menu()->actions())
        action->setEnabled(signedIn);
    mpShortUrlAction->setEnabled(signedIn);
    const bool connected = mpTeamRoom->isChatClientConnected();
    for (QAction *action : mpTeamRoom->chatStatusActions()) {
        for (QWidget *widget : action->associatedWidgets())
            widget->setEnabled(connected);
    }
}

void CMainWindow::updateMenusState()
{
    updateMenusState(false);
}

void CMainWindow::handleContractsLoaded()
{
    if (!mpContractMenu)
        return;
    mpContractMenu->clear();
    const QList<QAction *> actions = mpTeamRoom->teamActions();
    mpContractMenu->addActions(actions);
    for (QAction *action : actions)
        connect(action, &QAction::triggered, this, &CMainWindow::handleContractAction, Qt::UniqueConnection);
    qDebug() << Z_FUNC << ": at [2] actions.size()==" << actions.size();
    qDebug() << Z_FUNC << ": Enable team menu" << " mpContractMenu->actions().size()=="
             << mpContractMenu->actions().size();
    mpContractMenu->setEnabled(true);
}

void CMainWindow::handleContractAction()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const Contract chosen = action->data().value<Contract>();
    const Contract stored = CUserData::currentContract();
    qDebug() << Z_FUNC << ": chosen" << chosen << "stored" << stored;
    if (!chosen.isValid() || chosen == stored)
        return;
    ZirkoEventManager::instance()->sendEvent(new ContractChangedEvent(chosen, stored));
}

bool CMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == mpTrayMenu || watched == ui->menuTools) && event->type() == QEvent::Show) {
        qDebug() << Z_FUNC << ": at[0]";
        const bool present = !CDeviceManager::devices().isEmpty();
        qDebug() << Z_FUNC << ": at[1]";
        mpMinicamAction->setEnabled(present);
        qDebug() << Z_FUNC << ": at[2]";
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Reminders

void CMainWindow::handleTimeTracking(bool on)
{
    if (on) {
        if (mpSuspendReminder)
            delete mpSuspendReminder.data();
        createOrDeleteMemoReminder();
        if (mpSetReminderDialog)
            mpSetReminderDialog->close();
        return;
    }
    if (!isSignedIn()) {
        // Stopped by the sign-out: no reminder to start again.
        qDebug() << Z_FUNC << ": signed out, no reminders";
        if (mpSuspendReminder)
            delete mpSuspendReminder.data();
        return;
    }
    createOrDeleteSuspendReminder();
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("TimeTracking"));
    const bool setReminderOnStop = settings.value(QStringLiteral("setReminderOnStop")).toBool();
    settings.endGroup();
    qDebug() << Z_FUNC << ": setReminderOnStop =" << setReminderOnStop;
    if (!setReminderOnStop) {
        qDebug() << Z_FUNC << ": do not create suspend reminder";
        return;
    }
    if (!mpSetReminderDialog) {
        mpSetReminderDialog = new CSetReminderDialog(this);
        mpSetReminderDialog->setAttribute(Qt::WA_DeleteOnClose);
        mpSetReminderDialog->setWindowFlags(Qt::Window);
        mpSetReminderDialog->setModal(false);
        connect(mpSetReminderDialog.data(), &QDialog::accepted, this, &CMainWindow::createOrDeleteSuspendReminder);
    }
    mpSetReminderDialog->show();
    CZirko::centerOnCursorScreen(mpSetReminderDialog.data());
}

void CMainWindow::createOrDeleteMemoReminder()
{
    const CAbstractReminder::ReminderType kind = AbstractMemoReminder::readReminderType();
    qDebug() << Z_FUNC << ": memo reminder requested type == " << int(kind);
    qDebug() << Z_FUNC << ": memo reminder is null == " << mpMemoReminder.isNull();
    if (mpMemoReminder) {
        qDebug() << Z_FUNC << ": delete memo reminder";
        delete mpMemoReminder.data();
    }
    if (kind == CAbstractReminder::None)
        return;
    qDebug() << Z_FUNC << ": create memo reminder";
    AbstractMemoReminder *reminder = nullptr;
    if (kind == CAbstractReminder::Balloon) {
        reminder = new MemoBalloonReminder(this);
    } else {
        auto *dialog = new CMemoReminder(this);
        connect(dialog, &AbstractMemoReminder::changeMemoRequest, mpTimeTracker, &CTimeTracker::showMemoDialog);
        reminder = dialog;
    }
    mpMemoReminder = reminder;
    reminder->readSettings();
    reminder->setMemo(mpTimeTracker->memo(), true);
}

void CMainWindow::createOrDeleteSuspendReminder()
{
    qDebug() << Z_FUNC << ": delete suspend reminder";
    if (mpSuspendReminder)
        delete mpSuspendReminder.data();
    const CAbstractReminder::ReminderType kind = AbstractSuspendReminder::readReminderType();
    qDebug() << Z_FUNC << ": suspend reminder requested type == " << int(kind);
    qDebug() << Z_FUNC << ": suspend reminder is null == " << mpSuspendReminder.isNull();
    if (kind == CAbstractReminder::None)
        return;
    AbstractSuspendReminder *reminder = nullptr;
    if (kind == CAbstractReminder::Balloon) {
        reminder = new SuspendBalloonReminder(this);
    } else {
        qDebug() << Z_FUNC << ": create suspend reminder";
        reminder = new CSuspendReminder(this);
        connect(reminder, &AbstractSuspendReminder::showMemoRequest, mpTimeTracker, &CTimeTracker::showMemoDialog);
        connect(reminder, &AbstractSuspendReminder::startTrackingTimeRequest, mpTimeTracker,
                &CTimeTracker::switchTimeTrackerState);
    }
    mpSuspendReminder = reminder;
    reminder->readSettings();
}

void CMainWindow::readRemindersSettings()
{
    const bool on = isTimeTrackingActive();
    qDebug() << Z_FUNC << ": TT is on == " << on;
    if (auto *suspend = qobject_cast<AbstractSuspendReminder *>(mpSuspendReminder.data()))
        suspend->readSettings();
    else if (!on)
        createOrDeleteSuspendReminder();
    if (auto *memo = qobject_cast<AbstractMemoReminder *>(mpMemoReminder.data()))
        memo->readSettings();
    else if (on)
        createOrDeleteMemoReminder();
}
