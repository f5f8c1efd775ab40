#ifndef TEAMCACHE_H
#define TEAMCACHE_H

#include <QList>
#include <QString>

#include "network/contract.h"
#include "network/cteam.h"
#include "network/ctasklist.h"

// Each user's last team list, contract list and per-contract task lists, in
// "teams_and_tasks_cache.ini" of the tasks cache folder, under a group named
// by the user id of the moment. Static operations only; each opens the file,
// does its work and closes it, under one process-wide lock, so the task
// loader's writes on its worker thread and the GUI thread's reads and writes
// never see or leave a half-written list. Empty lists are never written.
class TeamCache
{
public:
    static QString fileName();

    static void writeTeamList(const QList<CTeam> &teams);
    // For the given user rather than the one of the moment (a sign-in knows
    // the user before it is stored).
    static void writeTeamList(const QList<CTeam> &teams, const QString &userId);
    static QList<CTeam> teamList();
    static void writeContractList(const QList<Contract> &contracts);
    static QList<Contract> contractList();
    static void writeTaskList(const CTaskList &list);
    // The contract's stored list (its contract id left empty); a contract
    // without id gives an empty list without opening the file.
    static CTaskList taskList(const Contract &contract);
    static QString taskListHash(const QString &contractId);

private:
    TeamCache() = delete;
};

#endif // TEAMCACHE_H
