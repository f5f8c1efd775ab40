#include "ctimetracker.h"
#include "ctimetracker_p.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <limits>

#include "camera/ccamerafactory.h"
#include "core/buildconstants.h"
#include "core/cbiasedtime.h"
#include "core/cgivenupthreads.h"
#include "tracker/cexitprogressdialog.h"
#include "core/crandom.h"
#include "core/csettingsv2ro.h"
#include "account/cuserdata.h"
#include "core/cwindowsystem.h"
#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "tasks/memodialog.h"
#include "core/signedin.h"
#include "account/teamcache.h"
#include "core/texthelpers.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "account/contractchangedevent.h"
#include "account/contratslistevent.h"
#include "account/memoevent.h"
#include "network/lastsnapshotevent.h"
#include "network/serverresponseevent.h"
#include "core/zirkoevents.h"
#include "hotkeys/caction.h"
#include "hotkeys/chotkeysmanager.h"
#include "network/cacceptedcertificates.h"
#include "network/cdiskcache.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworksession.h"
#include "ffmpeg/cffmpeg.h"
#include "shared/czirkoservice.h"
#include "tracker/ccachemanager.h"
#include "tracker/ccontractverificator.h"
#include "tracker/cloginrequest.h"
#include "tracker/ceventcollector.h"
#include "tracker/ceventgrabber.h"
#include "tracker/cscheduler.h"
#include "tracker/cscreengrabber.h"
#include "tracker/csscatcher.h"
#include "tracker/ctimemanager.h"
#include "tracker/ctrackingtimes.h"

namespace {
const QString SnapshotId = QStringLiteral("snapshot");

int countValue(qint64 count)
{
    return int(qBound<qint64>(0, count, std::numeric_limits<int>::max()));
}

void post(ZirkoEvent *event, QObject *sender = nullptr)
{
    ZirkoEventManager::instance()->sendEvent(event, sender);
}
} // namespace

// ---------------------------------------------------------------------------
// Construction

CTimeTrackerPrivate::CTimeTrackerPrivate(CTimeTracker *owner)
    : q_ptr(owner)
{
    mCameraTimer.setSingleShot(true);
    mCameraTimer.setInterval(CTrackingTimes::current().cameraWaitMs);
    mExitTimer.setSingleShot(true);
}

void CTimeTrackerPrivate::init()
{
    Q_Q(CTimeTracker);
    mpTimeManager = new CTimeManager(q);
    createActions();
    mpCacheManager = new CCacheManager(q);
    mpCacheManager->setParentWidget(parentWidget());
    QObject::connect(mpCacheManager, &CAbstractCoreObject::exitRequest, q, &CAbstractCoreObject::emitExitRequest);
    // An exit asked for here (the update box, the cache manager's dialogs)
    // leaves through the program's ordinary way out: the main window quits
    // on an ExitRequestEvent of kind 0.
    QObject::connect(q, SIGNAL(exitRequest()), q, SLOT(_q_sendExitRequest()));
    // Connected once, so that one expiry runs the time-out handling once.
    QObject::connect(&mCameraTimer, SIGNAL(timeout()), q, SLOT(_q_handleTimeOut()));
    QObject::connect(&mExitTimer, SIGNAL(timeout()), q, SLOT(_q_cacheExitRequests()));
    readSettings();
}

CTimeTrackerPrivate::~CTimeTrackerPrivate()
{
    // The owner (the main window) is half gone: it must not hear of the
    // tracking action changing back.
    const QSignalBlocker blocker(q_ptr);
    // Going away without prepareExit() (or before its wait is over): the
    // stop runs without the "Stopping" box, nobody could answer it, and
    // nothing on its way can be waited for any more: it is kept in the
    // offline cache.
    prepareExit();
    cacheUnfinished();
    delete mspStoppingDialog.data();
    delete mspUpdateDialog.data();
    if (mspContractVerificator) {
        // A check still waiting for its answer is given up; the thread ends
        // at once even when its loop has yet to start.
        // At the end of the program the wait shares the end's one bound; one
        // that outlasts it is the end's to await.
        CContractVerificator *verificator = mspContractVerificator.data();
        mspContractVerificator = nullptr;
        verificator->disconnect(q_ptr);
        verificator->cancel();
        CGivenUpThreads::deleteOrGiveUp(verificator, "the contract check");
    }
    stopScreenSaverWatcher();
}

QWidget *CTimeTrackerPrivate::parentWidget() const
{
    Q_Q(const CTimeTracker);
    return qobject_cast<QWidget *>(q->parent());
}

void CTimeTrackerPrivate::createActions()
{
    Q_Q(CTimeTracker);
    CHotkeysManager *hotkeys = CHotkeysManager::instance();

    mpStartAction = new CAction(CTimeTracker::tr("Start tracking time"), q);
    mpTimeTrackingAction = mpStartAction->action();
    mpStartAction->setDefaultShortcut(CKeyComb(CTimeTracker::tr("Ctrl+Alt+<Page Up>")));
    QObject::connect(mpStartAction, SIGNAL(triggered()), q, SLOT(_q_switchTimeTrackerState()));
    hotkeys->addAction(mpStartAction);

    mpStopAction = new CAction(CTimeTracker::tr("Stop tracking time"), q);
    mpStopAction->setDefaultShortcut(CKeyComb(CTimeTracker::tr("Ctrl+Alt+<Page Down>")));
    QObject::connect(mpStopAction->action(), SIGNAL(triggered()), q, SLOT(_q_switchTimeTrackerState()));
    hotkeys->addAction(mpStopAction);

    mpMemoAction = new CAction(CTimeTracker::tr("Memo"), q);
    mpMemoAction->setDefaultShortcut(CKeyComb(QStringLiteral("Ctrl+Alt+[E]")));
    QObject::connect(mpMemoAction, &CAction::triggered, q, &CTimeTracker::showMemoDialog);
    hotkeys->addAction(mpMemoAction);
}

// ---------------------------------------------------------------------------
// States

void CTimeTrackerPrivate::setActive(bool on)
{
    Q_Q(CTimeTracker);
    if (mActive == on)
        return;
    if (on && !isSignedIn()) {
        // Nothing starts for a user who has signed out: a memo dialog or a
        // contract check of theirs may still end now.
        qWarning() << Z_FUNC << ": at [0] signed out: tracking stays off";
        return;
    }
    mActive = on;
    qDebug() << Z_FUNC << ": at [1] tracking" << (on ? "on" : "off");

    if (on) {
        mpTimeManager->syncWithNtp();
        if (!mspEventCollector) {
            mspEventCollector = new CEventCollector(q);
            QObject::connect(CEventGrabber::instance(), &CEventGrabber::collected, mspEventCollector,
                             &CEventCollector::appendEvents);
        }
        if (!mspScheduler) {
            mspScheduler = new CScheduler(q);
            QObject::connect(mspScheduler, SIGNAL(timeForSnapshot()), q, SLOT(_q_createSamplingSnapshot()));
        }
        if (mSettings.stopWhileComputerIsLockedOrScreensaverIsOn)
            startScreenSaverWatcher();
        mStoppingDialogAllowed = true;
        // A stop still waiting for its upload is given up: tracking goes on.
        mStopWaitsForUpload = false;
        setTimeTrakingAction(mpTimeTrackingAction, mpStopAction->action());
        CEventGrabber::instance()->start_collect();
        login(CUserData::currentContract());
        QTimer::singleShot(delay(), q, SLOT(_q_createFirstSnapshot()));
    } else if (mspSession && mspSession->isRunning()) {
        // The box is made only when an upload is under way, so that none is
        // left behind unshown.
        createStoppingDialog();
        if (mspStoppingDialog) {
            mspStoppingDialog->show();
            CZirko::centerOnCursorScreen(mspStoppingDialog);
            mStopWaitsForUpload = true;
            postAutomationEvent({QStringLiteral("event"), QStringLiteral("stopping_dialog"), QStringLiteral("opened")});
        } else {
            _q_stopTrackingTime();
        }
    } else {
        _q_stopTrackingTime();
    }
    sendTimeTrackingEvent();
}

void CTimeTrackerPrivate::startScreenSaverWatcher()
{
    Q_Q(CTimeTracker);
    if (mspSSCatcher)
        return;
    mspSSCatcher = new CSSCatcher();
    QObject::connect(mspSSCatcher, &CSSCatcher::screensaverOn, q, &CTimeTracker::stop);
    QObject::connect(mspSSCatcher, &QThread::finished, mspSSCatcher, &QObject::deleteLater);
    mspSSCatcher->start(QThread::InheritPriority);
}

// Tracking never stops the watcher; the tracker's end does, so that no
// thread of it outlives the application object.
void CTimeTrackerPrivate::stopScreenSaverWatcher()
{
    CSSCatcher *watcher = mspSSCatcher;
    if (!watcher)
        return;
    mspSSCatcher = nullptr;
    watcher->disconnect(q_ptr);
    watcher->quit();
    // Given up when a bus does not answer its subscriptions.
    CGivenUpThreads::deleteOrGiveUp(watcher, "the screen-saver watcher");
}

void CTimeTrackerPrivate::_q_switchTimeTrackerState()
{
    if (mActive) {
        setActive(false);
        return;
    }
    if (!isSignedIn()) {
        qDebug() << Z_FUNC << ": at [1] signed out: nothing to start";
        return;
    }
    const Contract contract = CUserData::currentContract();
    if (contract.isValid())
        showMemoDialogOrStartTrackingTime();
    else
        login(contract);
}

void CTimeTrackerPrivate::setTimeTrakingAction(QAction *from, QAction *to)
{
    Q_Q(CTimeTracker);
    if (mpTimeTrackingAction != from)
        return;
    mpTimeTrackingAction = to;
    emit q->timeTrackingActionChanged(from, to);
}

int CTimeTrackerPrivate::delay() const
{
    CRandom::seed(quint32(CBiasedTime::currentDateTimeUtc().toSecsSinceEpoch()));
    const int r = int(CRandom::generate() & 0x7fffffffu);
    const int most = qMax(1, CTrackingTimes::current().firstSnapshotMaxDelay);
    return (r % most + 1) * 1000;
}

void CTimeTrackerPrivate::initialize()
{
    // Every user has an offline cache of its own; an id that cannot be a
    // folder name gets none.
    const QString userId = CZirko::idForFileName(CUserData::userId(), "user id");
    if (userId.isEmpty()) {
        qWarning() << Z_FUNC << ": at [1] no offline cache folder for this user";
    } else {
        CDiskCache::setCacheDirectory(CZirko::location(CZirko::SnapshotsCacheLocation) + QDir::separator()
                                      + userId);
    }
    mpCacheManager->showCachePresenceDialog();
}

void CTimeTrackerPrivate::readSettings()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("TimeTracking"));
    mSettings.stopWhileComputerIsLockedOrScreensaverIsOn =
        settings.value(QStringLiteral("stopWhileComputerIsLockedOrScreensaverIsOn")).toBool();
    mSettings.askForNewMemoEveryStart = settings.value(QStringLiteral("askForNewMemoEveryStart")).toBool();
    settings.endGroup();
    settings.beginGroup(QStringLiteral("Snapshots"));
    mCameraSettings.captureImageFromCamera = settings.value(QStringLiteral("captureImageFromCamera")).toBool();
    // Nothing stored (the camera was never set up in the preferences) keeps
    // the 640 x 480 default: an invalid size made every camera picture fail.
    const QSize resolution = settings.value(QStringLiteral("cameraResolution")).toSize();
    if (resolution.isValid() && !resolution.isEmpty())
        mCameraSettings.cameraResolution = resolution;
    mSettings.userSound = settings.value(QStringLiteral("userSound")).toBool();
    mSettings.soundFileName = settings.value(QStringLiteral("soundFileName")).toString();
    settings.endGroup();
    settings.beginGroup(QStringLiteral("CCameraSettingsDialog"));
    mCameraSettings.mirrorMode = settings.value(QStringLiteral("mirrorMode")).toBool();
    settings.endGroup();
}

void CTimeTrackerPrivate::sendTimeTrackingEvent()
{
    post(new TimeTrackingEvent(mActive ? 1 : 0));
    postAutomationEvent({QStringLiteral("event"), QStringLiteral("timetracker"),
                         mActive ? QStringLiteral("on") : QStringLiteral("off")});
}

void CTimeTrackerPrivate::sendContractChangedEvent(const Contract &contract)
{
    Q_Q(CTimeTracker);
    post(new ContractChangedEvent(contract, CUserData::currentContract()), q);
}

void CTimeTrackerPrivate::appendCurrentActivity()
{
    if (mspEventCollector) {
        CEventGrabber *grabber = CEventGrabber::instance();
        mspEventCollector->appendEvents(grabber->keyboardEvents(), grabber->mouseEvents());
    }
}

bool CTimeTrackerPrivate::isSnapshotNotificationEnabled() const
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    return settings.value(QStringLiteral("enableSnapshotNotification")).toBool();
}

bool CTimeTrackerPrivate::isSnapshotRequest(const CNetworkRequest &request)
{
    return request.requestId() == SnapshotId;
}

void CTimeTrackerPrivate::handleContractChanged(const Contract &current, const Contract &previous)
{
    qDebug() << Z_FUNC << ": at [1]" << previous << "->" << current;
    // The company as the team list names it (the tray and the balloons show
    // its name); a team the list does not hold keeps an empty name.
    CTeam company(current.teamId(), QString(), false);
    for (const CTeam &team : TeamCache::teamList()) {
        if (team.id() == current.teamId())
            company = team;
    }
    CUserData::setCurrentCompany(company);
    mTaskId.clear();
    mMemo.clear();
    if (mActive) {
        logout(previous);
        _q_showMemoDialog();
    }
}

// ---------------------------------------------------------------------------
// Start, memo and stopping

void CTimeTrackerPrivate::showMemoDialogOrStartTrackingTime()
{
    if (mSettings.askForNewMemoEveryStart) {
        _q_showMemoDialog();
        return;
    }
    // The check's request may need the GUI thread (a proxy password
    // question), so the start goes on from the thread's finished() instead
    // of waiting for it here.
    Q_Q(CTimeTracker);
    if (mspContractVerificator) {
        qDebug() << Z_FUNC << ": at [1] the contract is being checked already";
        return;
    }
    mCheckUserId = CUserData::userId();
    mCheckContractId = CUserData::currentContract().contractId();
    mspContractVerificator = new CContractVerificator(true);
    QObject::connect(mspContractVerificator, SIGNAL(finished()), q, SLOT(_q_handleContractChecked()));
    mspContractVerificator->start(QThread::InheritPriority);
}

void CTimeTrackerPrivate::_q_handleContractChecked()
{
    if (!mspContractVerificator)
        return;
    mspContractVerificator->wait();
    const int result = mspContractVerificator->result();
    const bool cancelled = mspContractVerificator->isCancelled();
    delete mspContractVerificator.data();
    mspContractVerificator = nullptr;
    qDebug() << Z_FUNC << ": at [1] contract check result" << result << "cancelled" << cancelled;
    // The answer is for the user and contract that asked, while they are
    // signed in; a sign-out, another user or another contract meanwhile
    // drops it.
    if (cancelled || !isSignedIn() || CUserData::userId() != mCheckUserId
        || CUserData::currentContract().contractId() != mCheckContractId) {
        qDebug() << Z_FUNC << ": at [2] the check's answer is dropped";
        postAutomationEvent({QStringLiteral("event"), QStringLiteral("timetracker"), QStringLiteral("check"),
                             QStringLiteral("dropped")});
        return;
    }
    postAutomationEvent({QStringLiteral("event"), QStringLiteral("timetracker"), QStringLiteral("check"),
                         QString::number(result)});
    if (result != 0)
        return;

    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    settings.beginGroup(CUserData::currentCompany().id());
    const QString memo = settings.value(QStringLiteral("memo")).toString();
    const CTask task = settings.value(QStringLiteral("task")).value<CTask>();
    if (!memo.isEmpty()) {
        mMemo = memo;
        post(new MemoEvent(memo, task, false));
    }
    if (!task.id().isEmpty())
        mTaskId = task.id();
    setActive(true);
}

void CTimeTrackerPrivate::makeMemoDialog()
{
    if (mspMemoDialog)
        return;
    auto *dialog = new MemoDialog(parentWidget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    mspMemoDialog = dialog;
    dialog->setTimeTrackingActive(mActive);
}

void CTimeTrackerPrivate::closeMemoDialog()
{
    // Gone at once, not at its deferred deletion: an answer it had not
    // given yet must not come from it any more.
    if (mspMemoDialog) {
        mspMemoDialog->close();
        delete mspMemoDialog.data();
    }
}

void CTimeTrackerPrivate::forgetContractCheck()
{
    // The thread ends at once; its finished() then deletes it, unused.
    if (mspContractVerificator && !mspContractVerificator->isCancelled()) {
        qDebug() << Z_FUNC << ": at [1] the contract check under way is given up";
        mspContractVerificator->cancel();
    }
}

void CTimeTrackerPrivate::_q_showMemoDialog()
{
    makeMemoDialog();
    mspMemoDialog->show();
    CZirko::centerOnCursorScreen(mspMemoDialog);
}

void CTimeTrackerPrivate::setMemo(const QString &memo, const CTask &task)
{
    mMemo = memo;
    mTaskDescription = task.description();
    mTaskId = task.id();
    if (!mActive)
        setActive(true);
}

void CTimeTrackerPrivate::createStoppingDialog()
{
    Q_Q(CTimeTracker);
    if (!mStoppingDialogAllowed || mspStoppingDialog || !mspSession)
        return;
    auto *box = new QMessageBox(parentWidget());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->setWindowIcon(applicationIcon());
    box->setWindowTitle(CTimeTracker::tr("Stopping - Zirko Team"));
    box->setText(CTimeTracker::tr("Your last snapshot is being uploaded. Cancelling will result in lost time"));
    box->setIcon(QMessageBox::Information);
    QPushButton *cancel = box->addButton(CTimeTracker::tr("Cancel uploading"), QMessageBox::AcceptRole);
    QObject::connect(cancel, &QPushButton::clicked, mspSession, &CNetworkSession::abort);
    // The answer to the aborted upload may have run the stop already.
    QObject::connect(cancel, &QPushButton::clicked, q, [this] {
        if (mStopWaitsForUpload)
            _q_stopTrackingTime();
    });
    mspStoppingDialog = box;
}

void CTimeTrackerPrivate::_q_stopTrackingTime()
{
    mStopWaitsForUpload = false;
    setTimeTrakingAction(mpTimeTrackingAction, mpStartAction->action());
    CEventGrabber::instance()->stop_collect();
    if (mspScheduler)
        mspScheduler->stop();
    logout(CUserData::currentContract());
    postAutomationEvent({QStringLiteral("event"), QStringLiteral("timetracker"), QStringLiteral("stopped")});
}

// ---------------------------------------------------------------------------
// Requests

void CTimeTrackerPrivate::createSnapshot()
{
    mCurrentRequest.clear();
    mCurrentRequest.setUrl(QUrl(CNetworkConfig::path(CNetworkConfig::SnapshotPath)));

    QDateTime moment = mspScheduler ? mspScheduler->scheduledTime() : QDateTime();
    if (moment.isNull())
        moment = CBiasedTime::currentDateTime();
    mCurrentRequest.setParameter(QStringLiteral("timestamp"), moment.toUTC());
    mCurrentRequest.setParameter(QStringLiteral("trigger"), QStringLiteral("sampling"));

    QString title = CWindowSystem::activeWindowTitle();
    if (title.isEmpty())
        title = CTimeTracker::tr("No title");
    mCurrentRequest.setParameter(QStringLiteral("activewintitle"), fromSystemCodec(title));
    mCurrentRequest.setParameter(QStringLiteral("screensaveron"), CWindowSystem::isScreenSaverOn());
    mCurrentRequest.setParameter(QStringLiteral("memo"), mMemo);
    mCurrentRequest.setParameter(QStringLiteral("task_id"), mTaskId);
    mCurrentRequest.setParameter(QStringLiteral("task_description"), mTaskDescription);
    mCurrentRequest.setParameter(QStringLiteral("version"), QCoreApplication::applicationVersion());
    mCurrentRequest.setParameter(QStringLiteral("contract_id"), CUserData::currentContract().contractId());
    // Not a field of the request: a cached copy is counted, paused and
    // reported by its company, which the cache file's header keeps.
    mCurrentRequest.setCompany(CUserData::currentContract().teamId());
    mCurrentRequest.setParameter(QStringLiteral("password"), q_func()->password());
    mCurrentRequest.setParameter(QStringLiteral("computer"), CZirko::computerName());
    mCurrentRequest.setParameter(QStringLiteral("os"), CZirko::systemName());
    mCurrentRequest.setParameter(QStringLiteral("snapint"),
                                 mspScheduler ? mspScheduler->snapshotsInterval() : CTrackingTimes::current().block);
    mCurrentRequest.setParameter(QStringLiteral("user"), CUserData::userId());
    mCurrentRequest.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
    mCurrentRequest.setParameter(QStringLiteral("uid"), CUserData::guid());

    // A null picture (no display) has no size and leaves no "screen" part.
    const QImage screen = CScreenGrabber::instance()->createScreenshot();
    mCurrentRequest.setParameter(QStringLiteral("screen"), screen);
    mCurrentRequest.setParameter(QStringLiteral("screenshot_width"), screen.width());
    mCurrentRequest.setParameter(QStringLiteral("screenshot_height"), screen.height());

    mCurrentRequest.setSize(mspEventCollector ? mspEventCollector->count() : 0);
    appendCurrentActivity();
    if (mspEventCollector) {
        mCurrentRequest.setParameter(QStringLiteral("events_per_minute"), mspEventCollector->serialize());
        // The request's form knows 32-bit numbers only; a 64-bit total would
        // be dropped from the form.
        mCurrentRequest.setParameter(QStringLiteral("keyev"), countValue(mspEventCollector->totalKeyboardEvents()));
        mCurrentRequest.setParameter(QStringLiteral("mousev"), countValue(mspEventCollector->totalMouseEvents()));
    }
    mCurrentRequest.setParameter(QStringLiteral("trigger"), QStringLiteral("sampling"));
    mCurrentRequest.setRequestId(SnapshotId);
    mCurrentRequest.setRawHeader("Connection", "keep-alive");
    if (mspEventCollector)
        mspEventCollector->clear();
}

void CTimeTrackerPrivate::_q_createFirstSnapshot()
{
    if (!mActive)
        return;
    createSnapshot();
    mCurrentRequest.setParameter(QStringLiteral("trigger"), QStringLiteral("login"));
    mCurrentRequest.setParameter(QStringLiteral("keyev"), 1);
    mCurrentRequest.setParameter(QStringLiteral("mousev"), 1);
    mCurrentRequest.setParameter(
        QStringLiteral("events_per_minute"),
        QStringLiteral("%1,%2,%3").arg(CBiasedTime::currentDateTimeUtc().toSecsSinceEpoch()).arg(1).arg(1));
    mCurrentRequest.setSize(1);
    if (mspScheduler)
        mspScheduler->scheduleNext(true);
    takeSnapshotPicture();
}

void CTimeTrackerPrivate::_q_createSamplingSnapshot()
{
    if (mSleep || !mActive)
        return;
    createSnapshot();
    if (mspScheduler)
        mspScheduler->scheduleNext(false);
    takeSnapshotPicture();
}

void CTimeTrackerPrivate::takeSnapshotPicture()
{
    if (mCameraSettings.captureImageFromCamera && CFFMpeg::instance()->isLoaded())
        createCameraImage();
    else
        sendRequest(mCurrentRequest, true, false);
}

void CTimeTrackerPrivate::createCameraImage()
{
    CAbstractWebCam *camera = CCameraFactory::instance()->camera();
    if (!camera) {
        qDebug() << Z_FUNC << ": at [1] no camera";
        if (!mCurrentRequest.isEmpty())
            sendRequest(mCurrentRequest, true, false);
        return;
    }
    connectCamera();
    camera->setFrameSize(mCameraSettings.cameraResolution);
    camera->createSnapshot();
}

void CTimeTrackerPrivate::connectCamera()
{
    Q_Q(CTimeTracker);
    CAbstractWebCam *camera = CCameraFactory::instance()->camera();
    if (!camera)
        return;
    QObject::connect(camera, SIGNAL(frameAvailable(QImage)), q, SLOT(_q_handleCameraImage(QImage)),
                     Qt::UniqueConnection);
    QObject::connect(camera, SIGNAL(error(QString)), q, SLOT(_q_handleCameraError(QString)),
                     Qt::UniqueConnection);
    mCameraTimer.start(CTrackingTimes::current().cameraWaitMs);
}

void CTimeTrackerPrivate::login(const Contract &contract)
{
    CNetworkRequest request = CLoginRequest::build(contract);
    request.setRequestId(QStringLiteral("login"));
    sendRequest(request, false, false);
}

void CTimeTrackerPrivate::logout(const Contract &contract)
{
    createSnapshot();
    mCurrentRequest.setUrl(QUrl(CNetworkConfig::path(CNetworkConfig::ClientLogoutPath)));
    for (const char *name : {"screen", "screenshot_width", "screenshot_height", "camera", "camera_width",
                             "camera_height"})
        mCurrentRequest.removeParameter(QLatin1String(name));
    mCurrentRequest.setParameter(QStringLiteral("contract_id"), contract.contractId());
    mCurrentRequest.setCompany(contract.teamId());
    mCurrentRequest.setParameter(QStringLiteral("status"), QStringLiteral("C_EXIT"));
    mCurrentRequest.setRequestId(QStringLiteral("logout"));
    sendRequest(mCurrentRequest, true, false);
}

void CTimeTrackerPrivate::createSession()
{
    Q_Q(CTimeTracker);
    mspSession = new CNetworkSession(q);
    QObject::connect(mspSession, &CNetworkSession::rejected, mspSession, &QObject::deleteLater);
    QObject::connect(mspSession, SIGNAL(finished()), q, SLOT(_q_handleSessionFinished()));
    QObject::connect(mspSession, SIGNAL(cacheFull()), q, SLOT(_q_sendCacheFullEvent()));
    QObject::connect(mspSession, SIGNAL(cached(int)), q, SLOT(_q_sendCachedEvent(int)));
    QObject::connect(mspSession, SIGNAL(serverMaintenance(bool)), q, SLOT(_q_sendMaintenanceEvent(bool)));
    QObject::connect(mspSession, SIGNAL(lastRequestStatus(QString)), q, SLOT(_q_sendLastSnapshotEvent(QString)));
}

void CTimeTrackerPrivate::sendRequest(const CNetworkRequest &request, bool usingCache, bool confirmed)
{
    Q_Q(CTimeTracker);
    if (!mspSession)
        createSession();
    else
        mspSession->reset();
    mspSession->setRequest(request);
    mspSession->setUsingCache(usingCache);

    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    if (settings.value(QStringLiteral("Connection\\uplSpeedLimit4SnapshotUsing")).toBool())
        mspSession->setUploadSpeedLimit(settings.value(QStringLiteral("Connection\\uplSpeedLimit4SnapshotValue")).toInt());
    settings.endGroup();

    if (CDiskCache::hasCache()) {
        const QList<CCacheInfo> files = CDiskCache::cacheFiles();
        qDebug() << Z_FUNC << ": at [1]" << files.size() << "requests wait in the offline cache";
        mspSession->setNetworkAccessibility(CNetworkSession::NotAccessible);
    }

    if (isSnapshotRequest(request) && mActive && isSnapshotNotificationEnabled() && !confirmed) {
        const CNetworkRequest shown = mspSession->request();
        post(new SnapshotEvent(shown.parameter(QStringLiteral("memo")).toString(),
                               shown.parameter(QStringLiteral("activewintitle")).toString(),
                               shown.parameter(QStringLiteral("screen")).value<QImage>(),
                               shown.parameter(QStringLiteral("camera")).value<QImage>(), mSettings.userSound,
                               mSettings.soundFileName),
             q);
        return;
    }
    mspSession->startTransmission();
}

bool CTimeTrackerPrivate::prepareExit()
{
    forgetContractCheck();
    // No "Stopping" box: the exit waits for the upload itself. A snapshot on
    // its way keeps its session; the logout gets one of its own instead of
    // ending it.
    mStoppingDialogAllowed = false;
    keepForExit(mspSession);
    if (mExitSessions.contains(mspSession))
        mspSession = nullptr;
    if (mspStoppingDialog)
        closeStoppingDialog();
    if (mActive)
        setActive(false);
    else if (mStopWaitsForUpload)
        _q_stopTrackingTime();
    keepForExit(mspSession);
    _q_checkExitRequests();
    if (mExitSessions.isEmpty())
        return false;
    mExiting = true;
    if (!mExitTimer.isActive()) {
        qDebug() << Z_FUNC << ": at [1]" << mExitSessions.size() << "requests on their way, waited for"
                 << CTrackingTimes::current().exitWaitMs << "ms";
        mExitTimer.start(CTrackingTimes::current().exitWaitMs);
    }
    return true;
}

void CTimeTrackerPrivate::keepForExit(CNetworkSession *session)
{
    Q_Q(CTimeTracker);
    if (!session || !session->isRunning() || mExitSessions.contains(session))
        return;
    mExitSessions << session;
    // Queued: the session has settled (and may be gone) by then.
    QObject::connect(session, SIGNAL(finished()), q, SLOT(_q_checkExitRequests()), Qt::QueuedConnection);
}

void CTimeTrackerPrivate::_q_checkExitRequests()
{
    Q_Q(CTimeTracker);
    for (auto it = mExitSessions.begin(); it != mExitSessions.end();) {
        if (!*it || !(*it)->isRunning())
            it = mExitSessions.erase(it);
        else
            ++it;
    }
    if (!mExitSessions.isEmpty() || !mExiting)
        return;
    qDebug() << Z_FUNC << ": at [1] every request is answered or cached";
    mExiting = false;
    mExitTimer.stop();
    emit q->readyToExit();
}

void CTimeTrackerPrivate::_q_cacheExitRequests()
{
    qDebug() << Z_FUNC << ": at [1] no more waiting at the exit";
    cacheUnfinished();
    _q_checkExitRequests();
}

void CTimeTrackerPrivate::cacheUnfinished()
{
    QList<QPointer<CNetworkSession>> running = mExitSessions;
    if (mspSession && !running.contains(mspSession))
        running << mspSession;
    for (const QPointer<CNetworkSession> &session : qAsConst(running)) {
        if (!session || !session->isRunning())
            continue;
        const QString id = session->request().requestId();
        // Kept (when the request may be) and ended, so that no late answer
        // follows the kept copy.
        session->cache();
        qDebug() << Z_FUNC << ": at [1] unanswered" << id << "cached" << session->isCached();
        session->reset();
    }
}

void CTimeTrackerPrivate::disconnectCamera()
{
    Q_Q(CTimeTracker);
    CAbstractWebCam *camera = CCameraFactory::instance()->camera();
    if (!camera)
        return;
    QObject::disconnect(camera, SIGNAL(frameAvailable(QImage)), q, SLOT(_q_handleCameraImage(QImage)));
    QObject::disconnect(camera, SIGNAL(error(QString)), q, SLOT(_q_handleCameraError(QString)));
}

void CTimeTrackerPrivate::_q_handleCameraImage(const QImage &image)
{
    disconnectCamera();
    mCameraTimer.stop();
    if (mCurrentRequest.isEmpty()) {
        qDebug() << Z_FUNC << ": at [1] no snapshot waits for this picture";
        return;
    }
    // Left to right only, as a mirror shows the user.
    const QImage picture = mCameraSettings.mirrorMode ? image.mirrored(true, false) : image.copy();
    mCurrentRequest.setParameter(QStringLiteral("camera"), picture);
    mCurrentRequest.setParameter(QStringLiteral("camera_width"), picture.width());
    mCurrentRequest.setParameter(QStringLiteral("camera_height"), picture.height());
    sendRequest(mCurrentRequest, true, false);
}

void CTimeTrackerPrivate::_q_handleCameraError(const QString &text)
{
    qDebug() << Z_FUNC << ": at [1]" << text;
    disconnectCamera();
    mCameraTimer.stop();
    if (!mCurrentRequest.isEmpty())
        sendRequest(mCurrentRequest, true, false);
}

void CTimeTrackerPrivate::_q_handleTimeOut()
{
    qDebug() << Z_FUNC << ": at [1] no camera picture in time";
    disconnectCamera();
    if (!mCurrentRequest.isEmpty())
        sendRequest(mCurrentRequest, true, false);
}

// ---------------------------------------------------------------------------
// Answers

namespace {
// A number the server sends that must be a whole, positive count; anything
// else (text, zero, a negative or an overlong number) is refused.
bool positiveNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok || number <= 0)
        return false;
    *value = number;
    return true;
}

QString statusWord(CZirkoNetworkError::Code code)
{
    switch (code) {
    case CZirkoNetworkError::AuthenticationError: return QStringLiteral("S_AUTHERR");
    case CZirkoNetworkError::AuthorizationError: return QStringLiteral("S_AUTHZERR");
    case CZirkoNetworkError::VersionError: return QStringLiteral("S_VERERR");
    case CZirkoNetworkError::SleepError: return QStringLiteral("S_SLEEP");
    case CZirkoNetworkError::EndError: return QStringLiteral("S_END");
    case CZirkoNetworkError::PausedContractError: return QStringLiteral("S_PAUSE");
    case CZirkoNetworkError::UnknownError: return QStringLiteral("S_INVALID");
    default: return QStringLiteral("S_OK");
    }
}
} // namespace

void CTimeTrackerPrivate::_q_handleSessionFinished()
{
    Q_Q(CTimeTracker);
    auto *session = qobject_cast<CNetworkSession *>(q->sender());
    if (!session)
        return;
    if (!mspSession) {
        qDebug() << Z_FUNC << ": at [0] no session is held";
        session->deleteLater();
        mCurrentRequest.clear();
        return;
    }
    if (session != mspSession) {
        qDebug() << Z_FUNC << ": at [0.1] an answer of a session let go";
        session->deleteLater();
        return;
    }
    // The answered session is let go at once: whatever this answer makes
    // the tracker send (the logout of a stop) rides a session of its own
    // and is not ended when this one goes.
    mspSession = nullptr;
    session->deleteLater();

    CNetworkResponse response = session->response();
    const QString requestId = response.requestId();
    if (!mActive) {
        const bool stopping = mspStoppingDialog || mStopWaitsForUpload;
        if (mspStoppingDialog)
            closeStoppingDialog();
        if (mStopWaitsForUpload)
            _q_stopTrackingTime();
        // Answers that come after the stop are dropped unread; but a login
        // sent while off asks for the contract list (no valid contract),
        // and its answer brings the chooser.
        if (stopping || requestId != QLatin1String("login")) {
            postAutomationEvent({QStringLiteral("event"), QStringLiteral("timetracker"), QStringLiteral("answer"),
                                 requestId, QStringLiteral("unread"), QStringLiteral("uncached")});
            return;
        }
    }
    if (mspStoppingDialog)
        closeStoppingDialog();

    response.parseAccording2DetectedFormat();
    const CZirkoNetworkError serverError = response.serverError();
    qDebug() << Z_FUNC << ": at [1] request" << requestId << "http" << response.httpStatusCode() << "status"
             << serverError.code() << "cached" << session->isCached();

    const QString firstName = response.value(QStringLiteral("first_name"));
    const QString lastName = response.value(QStringLiteral("last_name"));
    if (!firstName.isEmpty() && !lastName.isEmpty())
        CUserData::setUserName(firstName + QLatin1Char(' ') + lastName);

    if (session->isCached()) {
        reportCachedRequest();
    } else if (response.isOk()) {
        applyAnswerValues(response);
    }

    bool chooseContract = false;
    bool updateRequired = false;
    if (serverError.isError()) {
        switch (serverError.code()) {
        case CZirkoNetworkError::AuthenticationError:
            mStoppingDialogAllowed = false;
            post(new ExitRequestEvent(1));
            break;
        case CZirkoNetworkError::AuthorizationError:
            if (!response.contracts().isEmpty()) {
                post(new ContratsListEvent(response.contracts()));
                chooseContract = true;
            } else if (mActive) {
                // No contract may be tracked: off on the spot, no logout.
                mActive = false;
                setTimeTrakingAction(mpTimeTrackingAction, mpStartAction->action());
                if (mspScheduler)
                    mspScheduler->stop();
                CEventGrabber::instance()->stop_collect();
                sendTimeTrackingEvent();
            }
            break;
        case CZirkoNetworkError::VersionError:
            updateRequired = true;
            break;
        case CZirkoNetworkError::EndError: {
            auto *progress = new CExitProgressDialog(parentWidget());
            mspExitProgressDialog = progress;
            QObject::connect(progress, SIGNAL(finished()), q, SLOT(_q_sendExitRequest()));
            CZirko::centerOnCursorScreen(progress);
            progress->show();
            mStoppingDialogAllowed = false;
            setActive(false);
            break;
        }
        case CZirkoNetworkError::PausedContractError: {
            const QString message = response.value(QStringLiteral("response_message_to_user"));
            setActive(false);
            post(new ContractIsPausedEvent(message));
            break;
        }
        case CZirkoNetworkError::SleepError:
        case CZirkoNetworkError::UnknownError:
            // Held back: sent again later from the offline cache (snapshots
            // and logouts only; the session knows whether it may cache).
            // The upload must be started for it as for any request that
            // went to the cache, or it and every later snapshot (queued
            // behind it) would wait for the next sign-in.
            session->cache();
            if (session->isCached())
                reportCachedRequest();
            break;
        default:
            break;
        }
    }

    post(new ServerResponseEvent(response));
    // A request sent while handling this answer has a session of its own
    // and keeps its request.
    if (!mspSession)
        mCurrentRequest.clear();
    postAutomationEvent({QStringLiteral("event"), QStringLiteral("timetracker"), QStringLiteral("answer"),
                         requestId, statusWord(serverError.code()),
                         session->isCached() ? QStringLiteral("cached") : QStringLiteral("uncached")});

    // The boxes come last, once the answer is booked: snapshots made while
    // they are open have their own sessions and are kept. The chooser runs
    // a nested loop of its own, so it opens after this signal has returned.
    if (chooseContract) {
        const QList<Contract> contracts = response.contracts();
        QTimer::singleShot(0, q, [this, contracts] { chooseContractFrom(contracts); });
    }
    if (updateRequired)
        showRequiredUpdateBox(response.value(QStringLiteral("errmsg")));
}

void CTimeTrackerPrivate::reportCachedRequest()
{
    // The user sees the cache's state; the upload starts once the server
    // answers the probe.
    post(new CacheEvent(CDiskCache::capacity(), CDiskCache::size(), false, 0));
    mpCacheManager->startPingServer();
}

void CTimeTrackerPrivate::applyAnswerValues(const CNetworkResponse &response)
{
    if (response.contains(QStringLiteral("cache_size"))) {
        const QString text = response.value(QStringLiteral("cache_size"));
        qint64 capacity = 0;
        // Zero or less would drop every snapshot the cache is meant to keep.
        if (positiveNumber(text, &capacity))
            CDiskCache::setCapacity(capacity);
        else
            qWarning() << Z_FUNC << ": at [1] cache_size" << text << "is no positive number; the capacity stays"
                       << CDiskCache::capacity();
    }
    TeamCache::writeTeamList(response.teams());
    const QList<Contract> contracts = response.contracts();
    if (!contracts.isEmpty() && contracts != TeamCache::contractList())
        TeamCache::writeContractList(contracts);
    if (response.contains(QStringLiteral("period")) && mspScheduler) {
        const QString text = response.value(QStringLiteral("period"));
        qint64 period = 0;
        if (positiveNumber(text, &period) && period <= std::numeric_limits<int>::max())
            mspScheduler->setSnapshotsInterval(int(period));
        else
            qWarning() << Z_FUNC << ": at [2] period" << text << "is no positive number; the interval stays"
                       << mspScheduler->snapshotsInterval();
    }
    switch (response.action()) {
    case CNetworkResponse::SyncTimeAction:
        mpTimeManager->syncWithNtp();
        break;
    case CNetworkResponse::RedoAction:
        if (response.requestId() == QLatin1String("logout")) {
            qDebug() << Z_FUNC << ": at [3] redo on a logout answer ignored";
            break;
        }
        mpTimeManager->syncWithNtp();
        if (mspScheduler)
            mspScheduler->scheduleNext(true);
        break;
    default:
        break;
    }
    if (response.requestId() == QLatin1String("logout") && mspExitProgressDialog) {
        qDebug() << Z_FUNC << ": at [4] the end's logout is answered: quit";
        QCoreApplication::quit();
    }
}

void CTimeTrackerPrivate::closeStoppingDialog()
{
    // Deferred: this may run inside the box's own button click.
    if (mspStoppingDialog->isVisible())
        mspStoppingDialog->close();
    else
        mspStoppingDialog->deleteLater();
    mspStoppingDialog = nullptr;
    postAutomationEvent({QStringLiteral("event"), QStringLiteral("stopping_dialog"), QStringLiteral("closed")});
}

void CTimeTrackerPrivate::chooseContractFrom(const QList<Contract> &contracts)
{
    Q_Q(CTimeTracker);
    if (mChoosingContract) {
        qDebug() << Z_FUNC << ": at [1] a contract is being chosen already";
        return;
    }
    mChoosingContract = true;
    const Contract chosen = q->selectContract(contracts);
    mChoosingContract = false;
    if (!chosen.isValid()) {
        qDebug() << Z_FUNC << ": at [2] no contract chosen";
        return;
    }
    sendContractChangedEvent(chosen);
    CUserData::setCurrentContract(chosen);
    showMemoDialogOrStartTrackingTime();
}

void CTimeTrackerPrivate::showRequiredUpdateBox(const QString &message)
{
    Q_Q(CTimeTracker);
    if (mspUpdateDialog) {
        qDebug() << Z_FUNC << ": at [1] the update box is open already";
        return;
    }
    static const QRegularExpression versionPattern(QStringLiteral("[0-9]\\.[0-9]\\.[0-9]"));
    const QRegularExpressionMatch match = versionPattern.match(message);
    QString required;
    if (match.hasMatch())
        required = match.captured(0);
    else
        qWarning() << Z_FUNC << ": at [2] no required version in the server's message";

    auto *box = new QMessageBox(parentWidget());
    mspUpdateDialog = box;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(CTimeTracker::tr("Required update - Zirko Team"));
    box->setText(CTimeTracker::tr("A new required version of Zirko Team is available"));
    box->setInformativeText(CTimeTracker::tr("Your current version is %1\nPlease update to %2\n"
                                             "You must install the required version to use Zirko Team app")
                                .arg(BuildConstants::versionNumber(), required));
    box->setIcon(QMessageBox::Critical);
    QPushButton *update = box->addButton(CTimeTracker::tr("Update"), QMessageBox::AcceptRole);
    box->addButton(CTimeTracker::tr("Exit"), QMessageBox::RejectRole);
    // Modal for the user, but no nested event loop: the answer comes back
    // through finished(), and tracking goes on meanwhile.
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, q, [this, box, update] {
        if (box->clickedButton() == update) {
            CZirkoService::openUrl(QUrl(CNetworkConfig::path(CNetworkConfig::DownloadsPath)));
            return;
        }
        // "Exit", or the box closed any other way.
        q_func()->emitExitRequest();
    });
    box->show();
    CZirko::centerOnCursorScreen(box);
    postAutomationEvent({QStringLiteral("event"), QStringLiteral("update_dialog"), QStringLiteral("opened")});
}

void CTimeTrackerPrivate::postAutomationEvent(const QStringList &report)
{
    post(new ATeventEvent(report));
}

// ---------------------------------------------------------------------------
// Automation: a script starts and stops tracking and answers the tracker's
// boxes; the tracker reports its state, its boxes and every answer.

void CTimeTrackerPrivate::handleAutomation(const QStringList &words)
{
    Q_Q(CTimeTracker);
    if (words.size() == 2 && words.at(0) == QLatin1String("ping") && words.at(1) == QLatin1String("timetracker")) {
        postAutomationEvent({QStringLiteral("pong"), QStringLiteral("timetracker"),
                             mActive ? QStringLiteral("on") : QStringLiteral("off")});
        return;
    }
    if (words.size() != 3 || words.at(0) != QLatin1String("click"))
        return;
    const QString &target = words.at(1);
    const QString &button = words.at(2);
    QAbstractButton *pressed = nullptr;
    if (target == QLatin1String("timetracker") && button == QLatin1String("start")) {
        if (!mActive)
            QMetaObject::invokeMethod(q, "_q_switchTimeTrackerState", Qt::QueuedConnection);
    } else if (target == QLatin1String("timetracker") && button == QLatin1String("stop")) {
        if (mActive)
            QMetaObject::invokeMethod(q, "_q_switchTimeTrackerState", Qt::QueuedConnection);
    } else if (target == QLatin1String("stopping_dialog") && button == QLatin1String("cancel")) {
        if (!mspStoppingDialog || !mspStoppingDialog->isVisible() || mspStoppingDialog->buttons().isEmpty())
            return;
        pressed = mspStoppingDialog->buttons().first();
    } else if (target == QLatin1String("update_dialog")
               && (button == QLatin1String("update") || button == QLatin1String("exit"))) {
        if (!mspUpdateDialog)
            return;
        const QMessageBox::ButtonRole role =
            button == QLatin1String("update") ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        for (QAbstractButton *candidate : mspUpdateDialog->buttons()) {
            if (mspUpdateDialog->buttonRole(candidate) == role)
                pressed = candidate;
        }
        if (!pressed)
            return;
    } else {
        return;
    }
    postAutomationEvent({QStringLiteral("clicked"), target, button});
    // After the report: a click may end the box's nested loop.
    if (pressed)
        QMetaObject::invokeMethod(pressed, "click", Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Posting

void CTimeTrackerPrivate::_q_sendCacheFullEvent()
{
    post(new CacheFullEvent());
}

void CTimeTrackerPrivate::_q_sendCachedEvent(int percent)
{
    post(new SnapshotCachedEvent(percent));
}

void CTimeTrackerPrivate::_q_sendLastSnapshotEvent(const QString &status)
{
    // The account password stays in the request that travels; nobody else sees it.
    CNetworkRequest shown = mCurrentRequest;
    shown.removeParameter(QStringLiteral("password"));
    post(new LastSnapshotEvent(shown, status));
}

void CTimeTrackerPrivate::_q_sendMaintenanceEvent(bool on)
{
    Q_Q(CTimeTracker);
    post(new ServerMaintenanceEvent(on), q);
}

void CTimeTrackerPrivate::_q_sendExitRequest(bool signOut)
{
    post(new ExitRequestEvent(signOut ? 1 : 0));
}

void CTimeTrackerPrivate::_q_sendExitRequest()
{
    _q_sendExitRequest(false);
}

// ---------------------------------------------------------------------------
// CTimeTracker

CTimeTracker::CTimeTracker(QObject *parent)
    : CAbstractCoreObject(parent)
    , d_ptr(new CTimeTrackerPrivate(this))
{
    Q_D(CTimeTracker);
    d->init();
    using E = ZirkoEvent;
    ZirkoEventManager::instance()->registerReceiver(
        this, QList<E::ZirkoType>{E::Memo, E::ChangeTTStateRequest, E::DiscardCurrentSnapshot, E::Snapshot,
                                  E::ExitRequest, E::SignIn, E::ShowMemoDialogRequest, E::ContractChanged,
                                  E::CurrentActivityIsWrong, E::ATcommand});
}

CTimeTracker::~CTimeTracker() = default;

QAction *CTimeTracker::timeTrackingAction() const
{
    Q_D(const CTimeTracker);
    return d->mpTimeTrackingAction;
}

QAction *CTimeTracker::memoAction() const
{
    Q_D(const CTimeTracker);
    return d->mpMemoAction->action();
}

bool CTimeTracker::isActive() const
{
    Q_D(const CTimeTracker);
    return d->mActive;
}

QString CTimeTracker::memo() const
{
    Q_D(const CTimeTracker);
    return d->mMemo;
}

bool CTimeTracker::prepareExit()
{
    Q_D(CTimeTracker);
    return d->prepareExit();
}

void CTimeTracker::start()
{
    Q_D(CTimeTracker);
    if (!d->mActive)
        d->setActive(true);
}

void CTimeTracker::stop()
{
    Q_D(CTimeTracker);
    if (d->mActive)
        d->setActive(false);
}

void CTimeTracker::switchTimeTrackerState()
{
    Q_D(CTimeTracker);
    d->_q_switchTimeTrackerState();
}

void CTimeTracker::readSettings()
{
    Q_D(CTimeTracker);
    d->readSettings();
}

void CTimeTracker::showMemoDialog()
{
    Q_D(CTimeTracker);
    if (!isSignedIn()) {
        qDebug() << Z_FUNC << ": at [1] signed out: no memo dialog";
        return;
    }
    const Contract contract = CUserData::currentContract();
    if (contract.isValid())
        d->_q_showMemoDialog();
    else
        d->login(contract);
}

void CTimeTracker::reset()
{
    Q_D(CTimeTracker);
    // Nothing of the user who leaves may start tracking later: a contract
    // check under way and an open memo dialog go.
    d->forgetContractCheck();
    d->closeMemoDialog();
    if (d->mActive)
        stop();
    CAbstractCoreObject::reset();
    d->mMemo.clear();
    d->mTaskId.clear();
    d->mTaskDescription.clear();
    d->mpCacheManager->reset();
    CAcceptedCertificates::instance()->clear();
}

void CTimeTracker::customEvent(QEvent *event)
{
    Q_D(CTimeTracker);
    switch (int(event->type())) {
    case ZirkoEvent::Memo: {
        auto *memo = static_cast<MemoEvent *>(event);
        d->setMemo(memo->memo(), memo->task());
        break;
    }
    case ZirkoEvent::ChangeTTStateRequest:
        switch (static_cast<TTChangeStateRequestEvent *>(event)->request()) {
        case 0:
            d->mSleep = true;
            break;
        case 1:
            d->mSleep = false;
            break;
        case 2:
            d->_q_switchTimeTrackerState();
            break;
        default:
            break;
        }
        break;
    case ZirkoEvent::Snapshot:
        if (d->mCurrentRequest.isEmpty())
            qDebug() << Z_FUNC << ": at [1] no snapshot waits to be sent";
        else
            d->sendRequest(d->mCurrentRequest, true, true);
        break;
    case ZirkoEvent::DiscardCurrentSnapshot:
        d->mCurrentRequest.clear();
        break;
    case ZirkoEvent::ExitRequest:
        if (static_cast<ExitRequestEvent *>(event)->kind() == 1)
            reset();
        break;
    case ZirkoEvent::SignIn:
        d->initialize();
        break;
    case ZirkoEvent::ShowMemoDialogRequest:
        if (isSignedIn())
            d->_q_showMemoDialog();
        break;
    case ZirkoEvent::ContractChanged: {
        auto *change = static_cast<ContractChangedEvent *>(event);
        d->handleContractChanged(change->current(), change->previous());
        break;
    }
    case ZirkoEvent::ATcommand:
        d->handleAutomation(static_cast<ATcommandEvent *>(event)->command());
        break;
    case ZirkoEvent::CurrentActivityIsWrong:
        if (d->mActive) {
            d->makeMemoDialog();
            CZirko::centerOnCursorScreen(d->mspMemoDialog);
            d->mspMemoDialog->show();
        }
        break;
    default:
        CAbstractCoreObject::customEvent(event);
        break;
    }
}

#include "moc_ctimetracker.cpp"
