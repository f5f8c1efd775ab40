#ifndef TASKSLOADER_H
#define TASKSLOADER_H

#include <QObject>
#include <QString>

#include "network/cnetworkerror.h"
#include "network/cnetworkresponse.h"
#include "network/sessionid.h"
#include "network/ctasklist.h"

class CNetworkSession;
class CSessionIdGetter;

// Fetches the current contract's task list from the web API (a session id
// first, then a GET of the task-list path) and writes it to the
// teams-and-tasks cache; sends CurrentActivityIsWrongEvent when the chosen
// task is missing from a fresh list. finished() ends every load(), whatever
// its outcome, once.
class TasksLoader : public QObject
{
    Q_OBJECT
public:
    explicit TasksLoader(QObject *parent = nullptr);
    ~TasksLoader() override;

    // The last non-empty list received.
    CTaskList taskList() const { return mTaskList; }
    // <task-list path>/<contract id><suffix>?session_id=<session id>
    static QUrl taskListUrl(const QString &contractId, const QString &sessionId,
                            const QString &suffix = QStringLiteral(".json"));

signals:
    void finished();
    void networkError(const CNetworkError &error);

public slots:
    void load();
    void handleSessionId(const SessionId &sessionId, const QString &userId);
    void handleResponse(const CNetworkResponse &response);
    void handleError(const CNetworkError &error);
    void handleTimeoutExpired();
    void handleUserData(const QString &firstName, const QString &lastName);
    void handleServerMaintenance(bool active);

private:
    void end();

    CNetworkSession *mpSession;
    CSessionIdGetter *mpSessionIdGetter;
    CTaskList mTaskList;
    bool mLoading = false;
};

#endif // TASKSLOADER_H
