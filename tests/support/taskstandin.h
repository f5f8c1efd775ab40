#ifndef TASKSTANDIN_H
#define TASKSTANDIN_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "network/contract.h"

class WebApiStandIn;

// The task-list side of the web-API stand-in: its session-id login and its
// task-list paths, which answer from tests/support/data/task_sets/<contract
// id>.json ("c-100": tasks T-1, T-2, T-3; "c-200": U-9; others: none).
namespace TaskStandIn {
extern const char *const LoginPath;
extern const char *const TasksPrefix;

// Points the session-id and task-list templates at the stand-in (the
// task-list template with or without its closing "/"), trusts its CA and
// signs in "ann" with a password for this run; no session id is stored.
void use(const WebApiStandIn &server, bool trailingSlash = false);
// A contract with that contract id, titled "Contract <id>".
Contract contract(const QString &contractId, bool paused = false);
// "<prefix><contract id>.json"
QString taskListPath(const QString &contractId);
// A rule answering the contract's task list with tasks of these ids
// (description "Task <id>"), and the hash.
QJsonObject taskListRule(const QString &contractId, const QStringList &ids, const QString &hash = "h-rule");
} // namespace TaskStandIn

#endif // TASKSTANDIN_H
