#include "taskstandin.h"

#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "network/sessionid.h"
#include "webapistandin.h"

namespace TaskStandIn {
const char *const LoginPath = "/api/auth/v1/login";
const char *const TasksPrefix = "/api/tasks/v2/tasks/contracts/";

void use(const WebApiStandIn &server, bool trailingSlash)
{
    server.trustCa();
    QString tasks = server.url(TasksPrefix).toString();
    if (!trailingSlash)
        tasks.chop(1);
    {
        CSettingsV2RW settings;
        settings.setValue(QStringLiteral("ZirkoServerTemplates/SessionIdPath"), server.url(LoginPath).toString());
        settings.setValue(QStringLiteral("ZirkoServerTemplates/TaskListPath"), tasks);
    }
    CUserData::setUserIdReceived(QStringLiteral("ann"));
    CUserData::setPassword(QStringLiteral("pa55word"));
    SessionId().save();
}

Contract contract(const QString &contractId, bool paused)
{
    return Contract(QStringLiteral("Contract ") + contractId, QStringLiteral("Contract ") + contractId,
                    QStringLiteral("id-") + contractId, QStringLiteral("team-1"), contractId, 0, 0, 0, paused);
}

QString taskListPath(const QString &contractId)
{
    return QString::fromLatin1(TasksPrefix) + contractId + QStringLiteral(".json");
}

QJsonObject taskListRule(const QString &contractId, const QStringList &ids, const QString &hash)
{
    QJsonArray tasks;
    for (const QString &id : ids)
        tasks.append(QJsonObject{{"id", id}, {"code", "C" + id}, {"description", "Task " + id}});
    QJsonObject response;
    if (!ids.isEmpty())
        response.insert("task_sets", QJsonObject{{"set", QJsonObject{{"hash", hash}, {"list", QJsonObject{{"task", tasks}}}}}});
    return QJsonObject{{"path", taskListPath(contractId)}, {"status_word", "S_OK"}, {"response", response}};
}
} // namespace TaskStandIn
