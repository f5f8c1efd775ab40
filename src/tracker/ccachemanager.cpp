#include "ccachemanager.h"
#include "ccachemanager_p.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "core/ateventevent.h"
#include "core/cacheevent.h"
#include "core/cbiasedtime.h"
#include "core/contractispausedevent.h"
#include "account/cpassworddialog.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "account/teamcache.h"
#include "core/trace.h"
#include "core/ttchangestaterequestevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cdiskcache.h"
#include "network/cexponentialbackofftimer.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkresponse.h"
#include "network/cnetworksession.h"
#include "network/czirkonetworkerror.h"
#include "shared/czirkoservice.h"
#include "tracker/ccachecorrupteddialog.h"
#include "tracker/ccachepresencedialog.h"
#include "tracker/ccacheremovedialog.h"
#include "tracker/ctimetracker.h"
#include "tracker/ctrackingtimes.h"
#include "tracker/czirkoping.h"

namespace {

void post(ZirkoEvent *event)
{
    ZirkoEventManager::instance()->sendEvent(event, nullptr);
}

int clampedInt(qint64 value)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

// The address a cached request of this kind goes to today; the one stored in
// the file is never used, so a cache file cannot send the password elsewhere.
bool pathTypeOf(const CNetworkRequest &request, CNetworkConfig::PathType *type)
{
    const QString status = request.parameter(QStringLiteral("status")).toString();
    if (status == QLatin1String("C_NORMAL"))
        *type = CNetworkConfig::SnapshotPath;
    else if (status == QLatin1String("C_EXIT"))
        *type = CNetworkConfig::ClientLogoutPath;
    else if (status == QLatin1String("C_LOGIN"))
        *type = CNetworkConfig::ClientLoginPath;
    else
        return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Public object

CCacheManager::CCacheManager(QObject *parent)
    : CAbstractCoreObject(parent)
    , d_ptr(new CCacheManagerPrivate(this))
{
}

CCacheManager::~CCacheManager()
{
    Q_D(CCacheManager);
    // Windows of their own (no parent widget) would outlive the manager.
    if (d->mspCacheRemoveDialog && !d->mspCacheRemoveDialog->parent())
        delete d->mspCacheRemoveDialog.data();
}

void CCacheManager::setParentWidget(QWidget *parent)
{
    Q_D(CCacheManager);
    d->mspParentWidget = parent;
}

QWidget *CCacheManager::parentWidget() const
{
    Q_D(const CCacheManager);
    return d->mspParentWidget;
}

void CCacheManager::showCachePresenceDialog()
{
    Q_D(CCacheManager);
    d->showCachePresenceDialog();
}

void CCacheManager::startPingServer()
{
    Q_D(CCacheManager);
    d->pingServer();
}

void CCacheManager::reset()
{
    Q_D(CCacheManager);
    if (d->mspCachePresenceDialog)
        d->mspCachePresenceDialog->hide();
}

void CCacheManager::readSettings()
{
}

// ---------------------------------------------------------------------------
// Private object

CCacheManagerPrivate::CCacheManagerPrivate(CCacheManager *owner)
    : m_pre_ping_delay(CTrackingTimes::current().cachePauseStepMs)
    , q_ptr(owner)
{
}

void CCacheManagerPrivate::showCachePresenceDialog()
{
    Q_Q(CCacheManager);
    if (!CDiskCache::hasCache()) {
        qDebug() << Z_FUNC << ": at [1] no cached requests";
        return;
    }
    if (!mspCachePresenceDialog) {
        auto *dialog = new CachePresenceDialog(mspParentWidget);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, SIGNAL(accepted()), q, SLOT(_q_sendNextCachedRequest()));
        QObject::connect(dialog, SIGNAL(rejected()), q, SLOT(_q_showCacheRemoveDialog()));
        mspCachePresenceDialog = dialog;
    }
    CZirko::centerOnCursorScreen(mspCachePresenceDialog);
    mspCachePresenceDialog->show();
}

void CCacheManagerPrivate::pingServer()
{
    Q_Q(CCacheManager);
    if (!mspPing) {
        mspPing = new CZirkoPing(q);
        QObject::connect(mspPing, SIGNAL(failed()), q, SLOT(_q_handlePingFailed()));
        QObject::connect(mspPing, SIGNAL(succeeded()), q, SLOT(_q_sendNextCachedRequest()));
    }
    if (mspPing->isActive()) {
        qDebug() << Z_FUNC << ": at [1] a probe is on its way already";
        return;
    }
    mspPing->start(50);
}

void CCacheManagerPrivate::loadCache()
{
    // Unreadable files met by any loading of this upload are reported at its
    // end (the end itself loads once more, and may find the folder empty).
    bool ok = true;
    m_cache_infos = CDiskCache::cacheFiles(&ok);
    m_has_corrupted_files = m_has_corrupted_files || !ok;
    if (m_cache_infos.isEmpty())
        return;
    std::stable_sort(m_cache_infos.begin(), m_cache_infos.end(), [](const CCacheInfo &a, const CCacheInfo &b) {
        return a.request().parameter(QStringLiteral("timestamp")).toDateTime()
            < b.request().parameter(QStringLiteral("timestamp")).toDateTime();
    });
    qDebug() << Z_FUNC << ": at [1]" << m_cache_infos.size() << "cached requests, corrupted files ="
             << m_has_corrupted_files;
}

int CCacheManagerPrivate::uploadPercent() const
{
    if (m_cache_infos.isEmpty())
        return 100;
    qint64 total = 0;
    for (const CCacheInfo &info : m_cache_infos)
        total += qMax(0, info.request().size());
    if (total <= 0) {
        // Entries without size: each one is an equal share.
        return int(100 / m_cache_infos.size());
    }
    const qint64 first = qMax(0, m_cache_infos.first().request().size());
    return int(100.0 * double(first) / double(total));
}

void CCacheManagerPrivate::sendCacheEvent(bool uploading)
{
    post(new CacheEvent(clampedInt(CDiskCache::capacity()), clampedInt(CDiskCache::size()), uploading,
                        uploadPercent()));
}

void CCacheManagerPrivate::removeFirstCacheInfo()
{
    sendCacheEvent(true);
    if (m_cache_infos.isEmpty())
        return;
    // The entry sent is the first; its own file is what the answer was for.
    const CCacheInfo entry = m_cache_infos.takeFirst();
    const QFileInfo file = m_sendingFile.filePath().isEmpty() ? entry.fileInfo() : m_sendingFile;
    m_sendingFile = QFileInfo();
    qDebug() << Z_FUNC << ": at [1] removing" << file.fileName();
    CDiskCache::remove(file);
}

CNetworkRequest CCacheManagerPrivate::requestToSend(const CCacheInfo &entry) const
{
    CNetworkRequest request = entry.request();
    const QString user = request.parameter(QStringLiteral("user")).toString();
    if (user.isEmpty() || user != CUserData::userId()) {
        qWarning() << Z_FUNC << ": at [1] cached request of another user, not sent:" << entry.fileInfo().fileName();
        return CNetworkRequest();
    }
    CNetworkConfig::PathType type;
    if (!pathTypeOf(request, &type)) {
        qWarning() << Z_FUNC << ": at [2] cached request of no known kind, not sent:" << entry.fileInfo().fileName();
        return CNetworkRequest();
    }
    request.setUrl(QUrl(CNetworkConfig::path(type)));
    request.setParameter(QStringLiteral("password"), CUserData::password());
    request.setParameter(QStringLiteral("sending_cache_timestamp"), CBiasedTime::currentDateTimeUtc());
    return request;
}

void CCacheManagerPrivate::_q_sendNextCachedRequest()
{
    Q_Q(CCacheManager);
    if (mspSession) {
        // The answer of the upload in flight starts the next probe.
        qDebug() << Z_FUNC << ": at [1] an upload is in flight, nothing more is sent now";
        return;
    }
    if (mspBOTimer)
        mspBOTimer->reset();

    bool loaded = false;
    CNetworkRequest request;
    while (request.isEmpty()) {
        if (m_cache_infos.isEmpty() && !loaded) {
            loadCache();
            loaded = true;
        }
        if (m_cache_infos.isEmpty()) {
            sendCacheEvent(true);
            stopUploading();
            return;
        }
        const CCacheInfo entry = m_cache_infos.first();
        if (!entry.fileInfo().exists()) {
            // Deleted meanwhile (the viewer): not to be sent any more.
            qDebug() << Z_FUNC << ": at [2] entry gone" << entry.fileInfo().fileName();
            m_cache_infos.removeFirst();
            continue;
        }
        request = requestToSend(entry);
        if (request.isEmpty()) {
            CDiskCache::setAside(entry.fileInfo());
            m_has_corrupted_files = true;
            m_cache_infos.removeFirst();
            continue;
        }
        m_sendingFile = entry.fileInfo();
    }

    qDebug() << Z_FUNC << ": at [3] sending" << m_sendingFile.fileName() << "to" << request.url().host();
    auto *session = new CNetworkSession(q);
    QObject::connect(session, SIGNAL(finished()), q, SLOT(_q_handleSessionFinished()));
    QObject::connect(session, SIGNAL(networkError(CNetworkError)), q, SLOT(_q_handleNetworkError(CNetworkError)));
    QObject::connect(session, SIGNAL(timeoutExpired()), q, SLOT(_q_handleTimeoutExpired()));
    mspSession = session;
    session->setRequest(request);
    session->setUsingCache(false);
    session->startTransmission();
}

void CCacheManagerPrivate::_q_handlePingFailed()
{
    Q_Q(CCacheManager);
    sendCacheEvent(false);
    const CTrackingTimes times = CTrackingTimes::current();
    if (!mspRegularTimer) {
        mspRegularTimer = new QTimer(q);
        mspRegularTimer->setSingleShot(true);
        QObject::connect(mspRegularTimer, SIGNAL(timeout()), q, SLOT(_q_handle_regular_timer()));
    }
    if (!mspBOTimer) {
        mspBOTimer = new CExponentialBackoffTimer(QStringLiteral("ping"), q);
        mspBOTimer->setBaseDelay(times.cacheBackoffBaseMs);
        QObject::connect(mspBOTimer, SIGNAL(timeout()), q, SLOT(_q_handle_backoff_timer()));
    }
    qDebug() << Z_FUNC << ": at [1] next probe after a pause of" << m_pre_ping_delay << "ms";
    mspRegularTimer->start(m_pre_ping_delay);
    if (m_pre_ping_delay < times.cachePauseMostMs)
        m_pre_ping_delay = qMin(m_pre_ping_delay + times.cachePauseStepMs, times.cachePauseMostMs);
}

void CCacheManagerPrivate::_q_handle_regular_timer()
{
    if (mspBOTimer)
        mspBOTimer->start();
}

void CCacheManagerPrivate::_q_handle_backoff_timer()
{
    pingServer();
}

void CCacheManagerPrivate::_q_handleNetworkError(const CNetworkError &error)
{
    Q_Q(CCacheManager);
    if (q->sender() != mspSession)
        return;
    qDebug() << Z_FUNC << ": at [1]" << error.errorString();
    _q_handlePingFailed();
}

void CCacheManagerPrivate::_q_handleTimeoutExpired()
{
    Q_Q(CCacheManager);
    if (q->sender() != mspSession)
        return;
    qDebug() << Z_FUNC << ": at [1] no answer in time";
    _q_handlePingFailed();
}

void CCacheManagerPrivate::releaseSession(CNetworkSession *session)
{
    if (mspSession == session)
        mspSession = nullptr;
    session->deleteLater();
}

void CCacheManagerPrivate::finishEntry()
{
    m_pre_ping_delay = CTrackingTimes::current().cachePauseStepMs;
    if (mspBOTimer)
        mspBOTimer->reset();
    removeFirstCacheInfo();
    pingServer();
}

void CCacheManagerPrivate::_q_handleSessionFinished()
{
    Q_Q(CCacheManager);
    auto *session = qobject_cast<CNetworkSession *>(q->sender());
    if (!session)
        return;
    if (session != mspSession) {
        qDebug() << Z_FUNC << ": at [1] answer of an upload no longer waited for";
        session->deleteLater();
        return;
    }
    CNetworkResponse response = session->response();
    response.parseAccording2DetectedFormat();
    const CNetworkError error = session->lastError();
    const CZirkoNetworkError status = response.serverError();
    qDebug() << Z_FUNC << ": at [2] HTTP" << response.httpStatusCode() << "status" << status.code()
             << "error" << error.errorString();

    if (response.isOk() && status.code() == CZirkoNetworkError::AuthenticationError) {
        if (mspPasswordDialog) {
            releaseSession(session);
            return;
        }
        // Asked once control is back in the event loop, not inside the
        // socket's signal; the session waits meanwhile and no other upload
        // starts.
        QPointer<CNetworkSession> waiting(session);
        QTimer::singleShot(0, q, [this, waiting] { askForPassword(waiting); });
        return;
    }

    // Nothing of this session is used from here on.
    const CNetworkRequest request = session->request();
    releaseSession(session);

    if (response.isOk() && status.isError()) {
        switch (status.code()) {
        case CZirkoNetworkError::AuthorizationError:
            showWarning(CCacheManager::tr("You are no longer authorized to access team '%1'.<br>Cached snapshot will be removed")
                            .arg(request.parameter(QStringLiteral("company")).toString().toHtmlEscaped()),
                        request.parameter(QStringLiteral("company")).toString());
            removeFirstCacheInfo();
            break;
        case CZirkoNetworkError::PausedContractError: {
            TeamCache::writeTeamList(response.teams());
            const QList<Contract> contracts = response.contracts();
            if (!contracts.isEmpty() && contracts != TeamCache::contractList())
                TeamCache::writeContractList(contracts);
            // The tracker that owns this manager is the main window's.
            auto *tracker = qobject_cast<CTimeTracker *>(q->parent());
            if (tracker && tracker->isActive()
                && request.parameter(QStringLiteral("company")).toString() == CUserData::currentCompany().id())
                post(new TTChangeStateRequestEvent(2));
            post(new ContractIsPausedEvent(response.value(QStringLiteral("response_message_to_user"))));
            finishEntry();
            break;
        }
        default:
            // The entry stays first; the next start tries again.
            break;
        }
        return;
    }
    if (response.isOk()) {
        finishEntry();
        return;
    }
    if (error.isError()) {
        sendCacheEvent(false);
        if (!error.isFatal()) {
            pingServer();
        } else {
            stopUploading();
            showWarning(CCacheManager::tr("Network error '%1' during cache uploading, please fix your problem and restart app")
                            .arg(error.errorString().toHtmlEscaped()),
                        request.parameter(QStringLiteral("company")).toString());
        }
    }
}

void CCacheManagerPrivate::askForPassword(CNetworkSession *waiting)
{
    Q_Q(CCacheManager);
    QPointer<CNetworkSession> session(waiting);
    if (!session)
        return;
    if (mspPasswordDialog) {
        releaseSession(session);
        return;
    }
    mspPasswordDialog = new CPasswordDialog(nullptr);
    QObject::connect(mspPasswordDialog, &CPasswordDialog::exitRequest, q, &CAbstractCoreObject::emitExitRequest);
    QObject::connect(mspPasswordDialog, SIGNAL(clearCacheRequest()), q, SLOT(_q_removeCache()));
    mspPasswordDialog->setWindowIcon(applicationIcon());
    CZirko::centerOnCursorScreen(mspPasswordDialog);
    const int result = mspPasswordDialog->exec();
    const QString password = mspPasswordDialog ? mspPasswordDialog->password() : QString();
    if (mspPasswordDialog) {
        mspPasswordDialog->close();
        delete mspPasswordDialog.data();
    }

    bool restarted = false;
    if (result == QDialog::Accepted && !password.isEmpty() && session) {
        CUserData::setPassword(password);
        emit q->passwordChanged(password);
        CNetworkRequest request = session->request();
        request.setParameter(QStringLiteral("password"), password);
        session->setRequest(request);
        restarted = QMetaObject::invokeMethod(session, "startTransmission", Qt::QueuedConnection);
    }
    if (session && !restarted)
        releaseSession(session);
}

void CCacheManagerPrivate::stopUploading()
{
    Q_Q(CCacheManager);
    m_cache_infos.clear();
    m_sendingFile = QFileInfo();
    delete mspRegularTimer.data();
    post(new ATeventEvent({QStringLiteral("event"), QStringLiteral("cache_empty")}));
    if (m_has_corrupted_files) {
        m_has_corrupted_files = false;
        auto *dialog = new CCacheCorruptedDialog(mspParentWidget);
        QObject::connect(dialog, SIGNAL(accepted()), q, SLOT(_q_showWorkDiary()));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowFlags(Qt::Window);
        CZirko::centerOnCursorScreen(dialog);
        dialog->show();
    }
}

void CCacheManagerPrivate::showWarning(const QString &text, const QString &company)
{
    auto *box = new QMessageBox(mspParentWidget);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlags(Qt::Window);
    box->setWindowModality(Qt::NonModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(company + QLatin1Char(' ') + QCoreApplication::applicationName());
    box->setTextFormat(Qt::RichText);
    box->setText(text);
    box->show();
}

void CCacheManagerPrivate::_q_showCacheRemoveDialog()
{
    if (!mspCacheRemoveDialog) {
        auto *dialog = new CCacheRemoveDialog(mspParentWidget);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        mspCacheRemoveDialog = dialog;
        if (mspCachePresenceDialog)
            QObject::connect(dialog, SIGNAL(accepted()), mspCachePresenceDialog, SLOT(close()));
    }
    CZirko::centerOnCursorScreen(mspCacheRemoveDialog);
    mspCacheRemoveDialog->exec();
}

void CCacheManagerPrivate::_q_removeCache()
{
    if (!mspCacheRemoveDialog) {
        auto *dialog = new CCacheRemoveDialog(nullptr);
        dialog->setWindowIcon(applicationIcon());
        mspCacheRemoveDialog = dialog;
    }
    // The password dialog open now, not the one of an earlier question.
    if (mspPasswordDialog)
        QObject::connect(mspCacheRemoveDialog, SIGNAL(accepted()), mspPasswordDialog, SLOT(close()),
                         Qt::UniqueConnection);
    CZirko::centerOnCursorScreen(mspCacheRemoveDialog);
    mspCacheRemoveDialog->exec();
}

void CCacheManagerPrivate::_q_showWorkDiary()
{
    CZirkoService::openWorkDiary(CUserData::currentCompany().id(), CUserData::userId());
}

#include "moc_ccachemanager.cpp"
