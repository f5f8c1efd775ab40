#include "ccredentialsverificator.h"

#include "core/cbiasedtime.h"
#include "account/contratslistevent.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "network/serverresponseevent.h"
#include "account/teamcache.h"
#include "account/teamlistevent.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "network/cdiskcache.h"
#include "network/cexponentialbackofftimer.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworksession.h"
#include "network/csessionidgetter.h"
#include "network/czirkonetworkerror.h"

#include <QAtomicInt>
#include <QCoreApplication>

using namespace CredentialsState;

namespace {
const int NormalNoCheckInterval = 15000;
QAtomicInt noCheckOverride(0);

const char *const UserSettingsGroup = "UserSettings";
const char *const TrustLevelKey = "trustLevel";
} // namespace

CCredentialsVerificator::CCredentialsVerificator(QObject *parent)
    : QObject(parent)
{
    m_manager_finished = init;
    mSession = new CNetworkSession(this);
    // String connections: the argument-less time-out reaches the slot's
    // default argument, and sender() tells the two requests apart.
    connect(mSession, SIGNAL(networkError(CNetworkError)), this, SLOT(handleNetworkError(CNetworkError)));
    connect(mSession, SIGNAL(timeoutExpired()), this, SLOT(handleNetworkError()));
    connect(mSession, SIGNAL(responseAvailable(CNetworkResponse)), this, SLOT(handleResponse(CNetworkResponse)));
    connect(mSession, SIGNAL(serverMaintenance(bool)), this, SIGNAL(serverMaintenance(bool)));
    connect(mSession, SIGNAL(serverMaintenance(bool)), this, SLOT(handleMaintenance(bool)));
    connect(mSession, SIGNAL(timeoutExpired()), this, SLOT(handleTryFailed()));

    m_getter_finished = init;
    mGetter = new CSessionIdGetter(this);
    connect(mGetter, SIGNAL(networkError(CNetworkError)), this, SLOT(handleNetworkError(CNetworkError)));
    connect(mGetter, SIGNAL(sessionIdIsAvailable(SessionId, QString)), this,
            SLOT(handleIdIsAvailable(SessionId, QString)));
    connect(mGetter, SIGNAL(timeoutExpired()), this, SLOT(handleTryFailed()));
    m_xmpp_finished = init;

    mNCTimer.setSingleShot(true);
    // A coarse timer may end the wait up to 5 % early.
    mNCTimer.setTimerType(Qt::PreciseTimer);
    connect(&mNCTimer, &QTimer::timeout, this, &CCredentialsVerificator::handleGoodCredentialsAnyway);
    qDebug() << Z_FUNC << ": this ==" << this;
}

CCredentialsVerificator::~CCredentialsVerificator()
{
    mSession->abort();
    mSession->disconnect();
    delete mSession;
    mGetter->abort();
    mGetter->disconnect();
    delete mGetter;
    qDebug() << Z_FUNC << ": this ==" << this;
}

QString CCredentialsVerificator::credentialsStateName(int state)
{
    switch (state) {
    case CredentialsState::aborted: return QStringLiteral("aborted");
    case init: return QStringLiteral("init");
    case wrong_password: return QStringLiteral("wrong_password");
    case in_progress: return QStringLiteral("in_progress");
    case timeout: return QStringLiteral("timeout");
    case network_error: return QStringLiteral("network_error");
    case successful: return QStringLiteral("successful");
    default: break;
    }
    return QStringLiteral("invalid value=%1").arg(state);
}

int CCredentialsVerificator::noCheckInterval()
{
    const int injected = noCheckOverride.loadRelaxed();
    return injected > 0 ? injected : NormalNoCheckInterval;
}

void CCredentialsVerificator::setNoCheckInterval(int milliseconds)
{
    noCheckOverride.storeRelaxed(qMax(0, milliseconds));
}

void CCredentialsVerificator::startVerification(const QString &user, const QString &password)
{
    if (mEnded)
        return;
    sendTeamList(TeamCache::teamList());
    if (!user.isEmpty())
        mUserId_entered = user;
    if (!password.isEmpty())
        mPassword = password;

    m_trust_level = 0;
    int stored = 0;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QLatin1String(UserSettingsGroup));
        stored = settings.value(QLatin1String(TrustLevelKey)).toInt();
    }
    if (mUserId_entered == CUserData::userIdEntered() && mPassword == CUserData::password()) {
        m_trust_level = stored;
        mUserId_received = CUserData::userId();
    }
    qDebug() << Z_FUNC << ": user ==" << mUserId_entered << "password ==" << CZirko::passwordMask(mPassword)
             << "stored trust ==" << stored << "trust ==" << m_trust_level;

    handle_start_getter();
    handle_start_manager();

    if (!mUserId_received.isEmpty()) {
        m_xmpp_finished = in_progress;
        emit bang_start_xmpp(mUserId_received, mPassword);
    }
    if (m_trust_level >= 1) {
        mNCTimer.setInterval(noCheckInterval());
        mNCTimer.start();
        qDebug() << Z_FUNC << ": at [7] no-check timer started," << mNCTimer.interval() << "ms";
    }
}

void CCredentialsVerificator::handle_start_manager()
{
    if (mEnded)
        return;
    mSession->abort();
    CNetworkRequest request(QUrl(CNetworkConfig::path(CNetworkConfig::ClientLoginPath)), CNetworkRequest::Post);
    request.setParameter(QStringLiteral("user"), mUserId_entered);
    request.setParameter(QStringLiteral("password"), mPassword);
    request.setParameter(QStringLiteral("os"), CZirko::systemName());
    request.setParameter(QStringLiteral("version"), QCoreApplication::applicationVersion());
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_LOGIN"));
    request.setParameter(QStringLiteral("uid"), CUserData::guid());
    request.setParameter(QStringLiteral("computer"), CZirko::computerName());
    request.setParameter(QStringLiteral("timestamp"), CBiasedTime::currentDateTimeUtc());
    request.setRequestId(QStringLiteral("companyListRequest"));
    mSession->setRequest(request);
    mSession->startTransmission();
    m_manager_finished = in_progress;
    qDebug() << Z_FUNC << ": login request sent";
}

void CCredentialsVerificator::handle_start_getter()
{
    if (mEnded)
        return;
    m_getter_finished = in_progress;
    mGetter->loadSessionId(mUserId_entered, mPassword);
}

void CCredentialsVerificator::handle_xmpp_is_good()
{
    m_xmpp_finished = successful;
    check_all_finished();
}

void CCredentialsVerificator::handle_xmpp_is_bad()
{
    m_xmpp_finished = timeout;
    check_all_finished();
}

void CCredentialsVerificator::handle_xmpp_timeout()
{
    m_xmpp_finished = timeout;
    check_all_finished();
}

void CCredentialsVerificator::handleIdIsAvailable(const SessionId &sessionId, const QString &userId)
{
    if (!sessionId.id().isEmpty()) {
        m_getter_finished = successful;
        mUserId_received = userId;
    } else {
        m_getter_finished = wrong_password;
        mUserId_received.clear();
    }
    qDebug() << Z_FUNC << ": session id" << sessionId << "state ==" << credentialsStateName(m_getter_finished);
    check_all_finished();
}

void CCredentialsVerificator::handleResponse(const CNetworkResponse &response)
{
    if (mBackoffTimer) {
        mBackoffTimer->stop();
        delete mBackoffTimer.data();
    }
    CNetworkResponse answer(response);
    answer.parseAccording2DetectedFormat();
    const int http = answer.httpStatusCode();
    const int status = answer.serverError().code();
    qDebug() << Z_FUNC << ": at [1] http ==" << http << "server status ==" << status;

    const QString first = answer.value(QStringLiteral("first_name"));
    const QString last = answer.value(QStringLiteral("last_name"));
    if (!first.isEmpty() && !last.isEmpty())
        CUserData::setUserName(first + QLatin1Char(' ') + last);

    if (http == 200 && (status == CZirkoNetworkError::NoError || status == CZirkoNetworkError::AuthorizationError)) {
        const QString login = answer.value(QStringLiteral("login"));
        if (!login.isEmpty())
            mUserId_received = login;
    }

    if (http == 200 && status == CZirkoNetworkError::AuthorizationError) {
        bool ok = false;
        const QString text = answer.value(QStringLiteral("cache_size"));
        const int size = text.toInt(&ok, 10);
        if (!ok) {
            qWarning() << "CCredentialsVerificator: error while parse cache size";
        } else if (size <= 0) {
            // A capacity of nothing would stop the offline cache.
            qWarning() << "CCredentialsVerificator: cache size" << size << "ignored, it must be above 0";
        } else {
            CDiskCache::setCapacity(size);
            emit cacheSize(size);
        }

        mContracts = answer.contracts();
        sendContractsList(mContracts);

        // Kept for the user the answer is about: the stored id may still be
        // that of whoever signed in before.
        const QList<CTeam> teams = answer.teams();
        TeamCache::writeTeamList(teams, mUserId_received.isEmpty() ? CUserData::userId() : mUserId_received);
        ZirkoEventManager::instance()->sendEvent(new TeamListEvent(teams));
        m_manager_finished = successful;
    } else if (status == CZirkoNetworkError::AuthenticationError) {
        m_trust_level = -1;
        mNCTimer.stop();
        m_manager_finished = wrong_password;
        emit error(tr("Invalid username and/or password"));
        ZirkoEventManager::instance()->sendEvent(new ServerResponseEvent(answer));
    } else {
        qDebug() << Z_FUNC << ": at [7] answer changes nothing";
    }
    check_all_finished();
}

void CCredentialsVerificator::handleNetworkError(const CNetworkError &error)
{
    if (error.code() == CNetworkError::NoError && !mSession->isTimeoutExpired()) {
        qDebug() << Z_FUNC << ": at [1] no error, ignored";
        return;
    }
    if (error.code() == CNetworkError::RemoteHostClosedError && !mSession->response().rawData().isEmpty()) {
        qDebug() << Z_FUNC << ": at [2] closed after the answer, ignored";
        return;
    }
    qDebug() << Z_FUNC << ": at [3]" << error;
    emit networkIsDown();
    if (sender() == mSession)
        m_manager_finished = network_error;
    else if (sender() == mGetter)
        m_getter_finished = network_error;
    check_all_finished();
}

void CCredentialsVerificator::handleTryFailed()
{
    if (sender() == mSession)
        m_manager_finished = timeout;
    else if (sender() == mGetter)
        m_getter_finished = timeout;
    check_all_finished();
}

void CCredentialsVerificator::handleGoodCredentialsAnyway()
{
    qDebug() << Z_FUNC << ": at [0] no answer in" << mNCTimer.interval() << "ms";
    mSession->abort();
    mGetter->abort();
    for (int *state : {&m_manager_finished, &m_getter_finished, &m_xmpp_finished}) {
        if (*state == in_progress)
            *state = timeout;
    }
    check_all_finished();
}

void CCredentialsVerificator::abort()
{
    mSession->abort();
    m_manager_finished = CredentialsState::aborted;
    mGetter->abort();
    m_getter_finished = CredentialsState::aborted;
    mNCTimer.stop();
    check_all_finished();
}

void CCredentialsVerificator::handleMaintenance(bool on)
{
    if (on)
        sendTeamList(TeamCache::teamList());
}

void CCredentialsVerificator::initBackoffTimer()
{
    if (!mBackoffTimer) {
        mBackoffTimer = new CExponentialBackoffTimer(QStringLiteral("cred_verif"), this);
        connect(mBackoffTimer.data(), &CExponentialBackoffTimer::timeout, this,
                &CCredentialsVerificator::handle_start_manager);
    }
    mBackoffTimer->start();
    qDebug() << Z_FUNC << ": retry" << mBackoffTimer->attempts() << "in" << mBackoffTimer->interval() << "ms, below"
             << CExponentialBackoffTimer::bound(mBackoffTimer->attempts() - 1) << "ms";
}

void CCredentialsVerificator::initBackoffTimer2()
{
    if (!mBackoffTimer2) {
        mBackoffTimer2 = new CExponentialBackoffTimer(QStringLiteral("cred_verif2"), this);
        connect(mBackoffTimer2.data(), &CExponentialBackoffTimer::timeout, this,
                &CCredentialsVerificator::handle_start_getter);
    }
    mBackoffTimer2->start();
    qDebug() << Z_FUNC << ": retry" << mBackoffTimer2->attempts() << "in" << mBackoffTimer2->interval() << "ms, below"
             << CExponentialBackoffTimer::bound(mBackoffTimer2->attempts() - 1) << "ms";
}

void CCredentialsVerificator::sendTeamList(const QList<CTeam> &teams)
{
    if (!teams.isEmpty())
        ZirkoEventManager::instance()->sendEvent(new TeamListEvent(teams));
}

void CCredentialsVerificator::sendContractsList(const QList<Contract> &contracts)
{
    if (!contracts.isEmpty())
        ZirkoEventManager::instance()->sendEvent(new ContratsListEvent(contracts), this);
}

void CCredentialsVerificator::writeTrustLevel(int level, bool withUserId)
{
    // Destroyed here, before any signal: what the receivers store in turn is
    // not overwritten by this view's copy.
    CSettingsV2RW settings;
    settings.beginGroup(QLatin1String(UserSettingsGroup));
    settings.setValue(QLatin1String(TrustLevelKey), level);
    if (withUserId)
        settings.setValue(QStringLiteral("userId_received"), mUserId_received);
    settings.endGroup();
}

void CCredentialsVerificator::endVerification()
{
    mEnded = true;
    mNCTimer.stop();
    if (mBackoffTimer)
        mBackoffTimer->stop();
    if (mBackoffTimer2)
        mBackoffTimer2->stop();
    mSession->disconnect();
    mGetter->disconnect();
}

void CCredentialsVerificator::acceptChecked(bool withUserId)
{
    m_trust_level = 2;
    writeTrustLevel(1, withUserId);
    qDebug() << Z_FUNC << ": credentials are sure";
    emit sureCredentials(mUserId_entered, mUserId_received, mPassword);
}

void CCredentialsVerificator::rejectChecked()
{
    m_trust_level = -1;
    mSession->abort();
    mGetter->abort();
    writeTrustLevel(-1, false);
    endVerification();
    qDebug() << Z_FUNC << ": credentials are wrong";
    emit failed();
    emit nearTheDestruction();
    deleteLater();
}

void CCredentialsVerificator::check_all_finished()
{
    if (mEnded) {
        qDebug() << Z_FUNC << ": the verification has ended";
        return;
    }
    qDebug() << Z_FUNC << ": at [0] login ==" << qUtf8Printable(credentialsStateName(m_manager_finished))
             << "session id ==" << qUtf8Printable(credentialsStateName(m_getter_finished))
             << "chat ==" << qUtf8Printable(credentialsStateName(m_xmpp_finished)) << "trust ==" << m_trust_level;

    if (m_manager_finished == successful)
        return acceptChecked(true);
    if (m_manager_finished == wrong_password)
        return rejectChecked();
    if (m_getter_finished == successful)
        return acceptChecked(true);
    if (m_getter_finished == wrong_password)
        return rejectChecked();
    if (m_xmpp_finished == successful)
        return acceptChecked(false);

    if (m_trust_level > 0) {
        if (m_manager_finished > in_progress && m_getter_finished > in_progress && m_xmpp_finished > in_progress) {
            endVerification();
            qDebug() << Z_FUNC << ": at [6] trusted credentials accepted without a check";
            emit sureCredentials(mUserId_entered, mUserId_received, mPassword);
            emit nearTheDestruction();
            deleteLater();
        }
        return;
    }
    if (m_manager_finished == CredentialsState::aborted) {
        endVerification();
        qDebug() << Z_FUNC << ": at [8] aborted";
        emit aborted();
        emit nearTheDestruction();
        deleteLater();
        return;
    }
    if (m_manager_finished == timeout || m_manager_finished == network_error)
        initBackoffTimer();
    if (m_getter_finished == timeout || m_getter_finished == network_error)
        initBackoffTimer2();
}
