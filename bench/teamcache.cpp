// Timings of the teams-and-tasks cache against a bare QSettings doing the
// same reads and writes on the same file (see teamcache.sh).
#include "core/configv2.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "account/teamcache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

const int Users = 50;
const int Contracts = 5000;
const int TaskLists = 40;
const int TasksPerList = 500;
const QString BigUser = QStringLiteral("bench-user");

QList<Contract> contracts(int count)
{
    QList<Contract> list;
    for (int i = 0; i < count; ++i)
        list.append(Contract(QStringLiteral("Contract %1").arg(i), QStringLiteral("Title %1").arg(i),
                             QString::number(100000 + i), QString::number(i % 30),
                             QStringLiteral("c-%1").arg(i), i % 600, i % 2400, 2400, i % 7 == 0));
    return list;
}

CTaskList taskList(int contract, int count)
{
    CTaskList list;
    list.setContractId(QStringLiteral("c-%1").arg(contract));
    list.setHash(QStringLiteral("hash-%1").arg(contract));
    list.setUrl(QUrl(QStringLiteral("https://www.example.com/tasks/c-%1").arg(contract)));
    for (int i = 0; i < count; ++i)
        list.appendTask(CTask(BigUser, QStringLiteral("t-%1-%2").arg(contract).arg(i),
                              QStringLiteral("Task %1 of contract %2").arg(i).arg(contract),
                              QUrl(QStringLiteral("https://www.example.com/t/%1").arg(i)),
                              QStringLiteral("T%1").arg(i), QStringLiteral("default")));
    return list;
}

void fill()
{
    for (int u = 0; u < Users - 1; ++u) {
        CUserData::setUserIdReceived(QStringLiteral("user-%1").arg(u));
        TeamCache::writeTeamList({CTeam(QString::number(u), QStringLiteral("Team %1").arg(u))});
        TeamCache::writeContractList(contracts(10));
        TeamCache::writeTaskList(taskList(0, 20));
    }
    CUserData::setUserIdReceived(BigUser);
    TeamCache::writeContractList(contracts(Contracts));
    for (int c = 0; c < TaskLists; ++c)
        TeamCache::writeTaskList(taskList(c, TasksPerList));
}

double medianMs(int runs, const std::function<void()> &work)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The same work without the cache's lock, user lookup and type checks.
void bareWriteContracts(const QList<Contract> &list)
{
    QSettings file(TeamCache::fileName(), QSettings::IniFormat);
    file.beginGroup(BigUser);
    file.beginWriteArray(QStringLiteral("Contracts"));
    for (int i = 0; i < list.size(); ++i) {
        file.setArrayIndex(i);
        file.setValue(QStringLiteral("contract"), QVariant::fromValue(list.at(i)));
    }
    file.endArray();
}

int bareReadContracts()
{
    QSettings file(TeamCache::fileName(), QSettings::IniFormat);
    file.beginGroup(BigUser);
    const int size = file.beginReadArray(QStringLiteral("Contracts"));
    int valid = 0;
    for (int i = 0; i < size; ++i) {
        file.setArrayIndex(i);
        valid += file.value(QStringLiteral("contract")).value<Contract>().isValid();
    }
    file.endArray();
    return valid;
}

void bareWriteTasks(const CTaskList &list)
{
    QSettings file(TeamCache::fileName(), QSettings::IniFormat);
    file.beginGroup(BigUser + QStringLiteral("/Tasks/") + list.contractId());
    file.setValue(QStringLiteral("hash"), list.hash());
    file.setValue(QStringLiteral("url"), list.url());
    const QList<CTask> tasks = list.tasks();
    file.beginWriteArray(QStringLiteral("TaskList"), tasks.size());
    for (int i = 0; i < tasks.size(); ++i) {
        file.setArrayIndex(i);
        file.setValue(QStringLiteral("task"), QVariant::fromValue(tasks.at(i)));
    }
    file.endArray();
}

int bareReadTasks(const QString &contractId)
{
    QSettings file(TeamCache::fileName(), QSettings::IniFormat);
    file.beginGroup(BigUser + QStringLiteral("/Tasks/") + contractId);
    const int size = file.beginReadArray(QStringLiteral("TaskList"));
    QList<CTask> tasks;
    for (int i = 0; i < size; ++i) {
        file.setArrayIndex(i);
        tasks.append(file.value(QStringLiteral("task")).value<CTask>());
    }
    file.endArray();
    return tasks.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (argc < 2)
        return 1;
    const int runs = argc > 2 ? qMax(1, atoi(argv[2])) : 5;
    registerMetaTypes();
    ConfigV2::set_path2files(QString::fromLocal8Bit(argv[1]));
    CZirko::createLocations();
    fill();

    const QList<Contract> list = contracts(Contracts);
    const CTaskList tasks = taskList(TaskLists / 2, TasksPerList);
    const Contract contract(QString(), QString(), QString(), QString(), tasks.contractId());

    struct Row
    {
        const char *name;
        std::function<void()> ours, bare;
    };
    const Row rows[] = {
        {"writeContractList (5000)", [&] { TeamCache::writeContractList(list); },
         [&] { bareWriteContracts(list); }},
        {"contractList (5000)", [&] { TeamCache::contractList(); }, [&] { bareReadContracts(); }},
        {"writeTaskList (500)", [&] { TeamCache::writeTaskList(tasks); }, [&] { bareWriteTasks(tasks); }},
        {"taskList (500)", [&] { TeamCache::taskList(contract); },
         [&] { bareReadTasks(tasks.contractId()); }},
    };

    QTextStream out(stdout);
    out << "teams_and_tasks_cache.ini: " << Users << " users; " << BigUser << ": " << Contracts
        << " contracts, " << TaskLists << " task lists of " << TasksPerList << " tasks; median of "
        << runs << " runs\n";
    out << qSetFieldWidth(28) << Qt::left << "operation" << qSetFieldWidth(14) << Qt::right
        << "TeamCache ms" << "QSettings ms" << "ratio" << qSetFieldWidth(0) << '\n';
    for (const Row &row : rows) {
        const double ours = medianMs(runs, row.ours);
        const double bare = medianMs(runs, row.bare);
        out << qSetFieldWidth(28) << Qt::left << row.name << qSetFieldWidth(14) << Qt::right
            << QString::number(ours, 'f', 1) << QString::number(bare, 'f', 1)
            << QString::number(bare > 0 ? ours / bare : 0, 'f', 2) << qSetFieldWidth(0) << '\n';
    }
    return 0;
}
