#include "tasksloader.h"

#include "core/currentactivityiswrongevent.h"
#include "account/cuserdata.h"
#include "core/servermaintenanceevent.h"
#include "account/teamcache.h"
#include "core/trace.h"
#include "core/userinformationevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworksession.h"
#include "network/csessionidgetter.h"

#include <QImage>

TasksLoader::TasksLoader(QObject *parent)
    : QObject(parent)
    , mpSession(new CNetworkSession(this))
    , mpSessionIdGetter(new CSessionIdGetter(this))
{
    connect(mpSessionIdGetter, &CSessionIdGetter::sessionIdIsAvailable, this, &TasksLoader::handleSessionId);
    connect(mpSessionIdGetter, &CSessionIdGetter::networkError, this, &TasksLoader::handleError);
    connect(mpSessionIdGetter, &CSessionIdGetter::timeoutExpired, this, &TasksLoader::handleTimeoutExpired);
    connect(mpSessionIdGetter, &CSessionIdGetter::userInformation, this, &TasksLoader::handleUserData);
    connect(mpSessionIdGetter, &CSessionIdGetter::serverMaintenance, this, &TasksLoader::handleServerMaintenance);
    // Without a session id there is nothing to ask for: the load ends.
    connect(mpSessionIdGetter, &CSessionIdGetter::sessionIdMissing, this, [this] {
        qDebug() << Z_FUNC << ": no session id, task list not requested";
        end();
    });
    connect(mpSession, &CNetworkSession::responseAvailable, this, &TasksLoader::handleResponse);
    connect(mpSession, &CNetworkSession::networkError, this, &TasksLoader::handleError);
    connect(mpSession, &CNetworkSession::timeoutExpired, this, &TasksLoader::handleTimeoutExpired);
    connect(mpSession, &CNetworkSession::serverMaintenance, this, &TasksLoader::handleServerMaintenance);
}

TasksLoader::~TasksLoader() = default;

QUrl TasksLoader::taskListUrl(const QString &contractId, const QString &sessionId, const QString &suffix)
{
    QString path = CNetworkConfig::path(CNetworkConfig::TaskListPath);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The id is one path segment, whatever it holds.
    QUrl url(path + QString::fromLatin1(QUrl::toPercentEncoding(contractId)) + suffix);
    url.setQuery(QStringLiteral("session_id=") + QString::fromLatin1(QUrl::toPercentEncoding(sessionId)));
    return url;
}

void TasksLoader::load()
{
    const Contract contract = CUserData::currentContract();
    if (!contract.isValid()) {
        qDebug() << Z_FUNC << ": current contract is invalid, request ignored";
        mLoading = true;
        end();
        return;
    }
    if (mLoading || mpSession->isRunning()) {
        // The load in flight ends with its own finished().
        qDebug() << Z_FUNC << ": currently session is busy, please try again later";
        return;
    }
    mLoading = true;
    mpSessionIdGetter->loadSessionId(CUserData::userId(), CUserData::password());
}

void TasksLoader::handleSessionId(const SessionId &sessionId, const QString &userId)
{
    Q_UNUSED(userId)
    qDebug() << Z_FUNC << ": session_id " << sessionId;
    const QString contractId = CUserData::currentContract().contractId();
    const QUrl url = taskListUrl(contractId, sessionId.id());
    // The query carries the session id.
    qDebug() << Z_FUNC << ": path == " << url.toString(QUrl::RemoveQuery);
    CNetworkRequest request(url, CNetworkRequest::Get);
    request.setRequestId(contractId);
    mpSession->setRequest(request);
    mpSession->startTransmission();
}

void TasksLoader::handleResponse(const CNetworkResponse &response)
{
    const CTaskList list = response.taskList();
    TeamCache::writeTaskList(list);
    if (list.contractId() == CUserData::currentContract().contractId()) {
        const CTask task = CUserData::task();
        const bool contains = list.tasks().contains(task);
        qDebug() << Z_FUNC << ": current task " << task << " contains " << contains;
        if (!contains && !list.isEmpty())
            ZirkoEventManager::instance()->sendEvent(new CurrentActivityIsWrongEvent());
    }
    if (!list.isEmpty())
        mTaskList = list;
    else
        qDebug() << Z_FUNC << ": task list is empty!";
    end();
}

void TasksLoader::handleError(const CNetworkError &error)
{
    emit networkError(error);
    qDebug() << Z_FUNC << ": network error " << error.errorString();
    end();
}

void TasksLoader::handleTimeoutExpired()
{
    qDebug() << Z_FUNC << ": timeout expired";
    end();
}

void TasksLoader::handleUserData(const QString &firstName, const QString &lastName)
{
    qDebug() << Z_FUNC << ": first name " << firstName << " last name " << lastName;
    ZirkoEventManager::instance()->sendEvent(new UserInformationEvent(firstName, lastName, QString(), QImage(), QImage()));
}

void TasksLoader::handleServerMaintenance(bool active)
{
    ZirkoEventManager::instance()->sendEvent(new ServerMaintenanceEvent(active));
}

void TasksLoader::end()
{
    if (!mLoading)
        return;
    mLoading = false;
    emit finished();
}
