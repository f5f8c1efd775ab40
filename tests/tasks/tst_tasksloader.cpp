// Task-list loading against the web-API stand-in: the request, what an
// answer writes and sends, the end of every load, the tasks model's loader
// control, and the dormant hash-check chain.
#include <QtTest>

#include "core/configv2.h"
#include "core/currentactivityiswrongevent.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/servermaintenanceevent.h"
#include "app/startup.h"
#include "account/teamcache.h"
#include "core/zirkoeventmanager.h"
#include "network/cexponentialbackofftimer.h"
#include "network/cnetworkconfig.h"
#include "network/sessionid.h"
#include "support/taskstandin.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"
#include "tasks/ctasksmodel.h"
#include "tasks/hashgetter.h"
#include "tasks/tasklistupdater.h"
#include "tasks/taskschecker.h"
#include "tasks/tasksloader.h"
#include "tasks/tasksloadthread.h"
#include "tasks/tasksthread.h"

using namespace TaskStandIn;

namespace {

// Counts the application events the loader sends.
class EventCounter : public QObject
{
public:
    EventCounter()
    {
        ZirkoEventManager::instance()->registerReceiver(
            this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::CurrentActivityIsWrong, ZirkoEvent::Maintenance,
                                               ZirkoEvent::UserInformation});
    }
    QAtomicInt wrong = 0;
    QList<bool> maintenance;
    int userInformation = 0;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Type(ZirkoEvent::CurrentActivityIsWrong))
            ++wrong;
        else if (event->type() == QEvent::Type(ZirkoEvent::Maintenance))
            maintenance << static_cast<ServerMaintenanceEvent *>(event)->isOn();
        else
            ++userInformation;
    }
};

QStringList ids(const CTaskList &list)
{
    QStringList result;
    for (const CTask &task : list.tasks())
        result << task.id();
    return result;
}

CTask task(const QString &id)
{
    return CTask("ann", id, "Task " + id, QUrl(), "C" + id, QString());
}

} // namespace

class TasksLoaderTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;

    int taskListRequests() const
    {
        int count = 0;
        for (const QJsonObject &request : m_server.requests())
            count += request.value("path").toString().startsWith(TasksPrefix);
        return count;
    }

    // One load on a loader of this thread, to its end.
    bool runLoad(TasksLoader &loader, int timeoutMs = 10000)
    {
        QSignalSpy finished(&loader, &TasksLoader::finished);
        loader.load();
        return finished.count() == 1 || finished.wait(timeoutMs);
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        use(m_server);
        CZirko::createLocations();
    }

    void init()
    {
        QVERIFY(m_server.clearRules());
        QFile::remove(TeamCache::fileName());
        SessionId().save();
        CUserData::setCurrentContract(contract("c-100"));
        CUserData::setTask(CTask());
        CNetworkConfig::setTimeout(0);
        use(m_server);
    }

    void requestUrl_data()
    {
        QTest::addColumn<bool>("trailingSlash");
        QTest::addColumn<QString>("contractId");
        QTest::addColumn<QString>("path");
        QTest::newRow("template without /") << false << "c-100" << "/api/tasks/v2/tasks/contracts/c-100.json";
        QTest::newRow("template with /") << true << "c-100" << "/api/tasks/v2/tasks/contracts/c-100.json";
        QTest::newRow("id is one segment") << false << "../x?y" << "/api/tasks/v2/tasks/contracts/..%2Fx%3Fy.json";
    }
    void requestUrl()
    {
        QFETCH(bool, trailingSlash);
        QFETCH(QString, contractId);
        QFETCH(QString, path);
        use(m_server, trailingSlash);
        const QUrl url = TasksLoader::taskListUrl(contractId, "s&1=2");
        QCOMPARE(url.path(QUrl::FullyEncoded), path);
        QCOMPARE(url.query(QUrl::FullyEncoded), QString("session_id=s%261%3D2"));
        QCOMPARE(HashGetter::hashUrl(contractId, "s").path(QUrl::FullyEncoded),
                 path.left(path.size() - 5) + "/hash.json");
    }

    // The whole exchange against the stand-in's fixture: a login, then the
    // list with the session id; the cache holds it afterwards.
    void loadWritesTheCache()
    {
        TraceCapture trace;
        TasksLoader loader;
        QVERIFY(runLoad(loader));
        const QList<QJsonObject> requests = m_server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).value("path").toString(), QString(LoginPath));
        QCOMPARE(requests.at(1).value("method").toString(), QString("GET"));
        QCOMPARE(requests.at(1).value("path").toString(), taskListPath("c-100"));
        const QString sessionId = SessionId::load().id();
        QVERIFY(sessionId.startsWith("sess-"));
        QCOMPARE(requests.at(1).value("query").toArray().at(0).toArray().at(1).toString(), sessionId);

        const CTaskList cached = TeamCache::taskList(contract("c-100"));
        QCOMPARE(ids(cached), QStringList({"T-1", "T-2", "T-3"}));
        QCOMPARE(cached.hash(), QString("hash-c100-1"));
        QCOMPARE(ids(loader.taskList()), QStringList({"T-1", "T-2", "T-3"}));
        QCOMPARE(loader.taskList().contractId(), QString("c-100"));
        // The session id travels in the URL and never reaches the log.
        QVERIFY(trace.contains(": path == "));
        QVERIFY(!trace.lines().join('\n').contains(sessionId));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("chosen");      // the stored task's id; empty: none
        QTest::addColumn<QStringList>("answered"); // the answer's task ids
        QTest::addColumn<bool>("otherContract");   // the user switched to c-200 meanwhile
        QTest::addColumn<int>("events");
        QTest::addColumn<QStringList>("cached");
        QTest::newRow("lacks the chosen task") << "T-9" << QStringList{"T-1", "T-2"} << false << 1
                                               << QStringList{"T-1", "T-2"};
        QTest::newRow("holds the chosen task") << "T-2" << QStringList{"T-1", "T-2"} << false << 0
                                               << QStringList{"T-1", "T-2"};
        QTest::newRow("no task chosen") << "" << QStringList{"T-1"} << false << 1 << QStringList{"T-1"};
        QTest::newRow("empty answer") << "T-9" << QStringList() << false << 0 << QStringList{"OLD"};
        QTest::newRow("another contract's answer") << "T-9" << QStringList{"T-1"} << true << 0
                                                   << QStringList{"T-1"};
    }
    void answers()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, answered);
        QFETCH(bool, otherContract);
        QFETCH(int, events);
        QFETCH(QStringList, cached);
        CTaskList old;
        old.setContractId("c-100");
        old.setHash("old-hash");
        old.appendTask(task("OLD"));
        TeamCache::writeTaskList(old);
        if (!chosen.isEmpty())
            CUserData::setTask(task(chosen));
        QJsonObject rule = taskListRule("c-100", answered);
        if (otherContract)
            rule.insert("delay_ms", 600);
        QVERIFY(m_server.setRules({rule}));

        EventCounter counter;
        TasksLoader loader;
        QSignalSpy finished(&loader, &TasksLoader::finished);
        const int before = m_server.requests().size();
        loader.load();
        if (otherContract) {
            QVERIFY(m_server.waitForRequests(before + 2));
            CUserData::setCurrentContract(contract("c-200"));
        }
        QVERIFY(finished.wait(10000));
        QCoreApplication::sendPostedEvents(&counter);
        QCOMPARE(int(counter.wrong), events);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(ids(TeamCache::taskList(contract("c-100"))), cached);
        QCOMPARE(TeamCache::taskListHash("c-100"), answered.isEmpty() ? QString("old-hash") : QString("h-rule"));
    }

    // Every outcome ends the load once, so that the next one can start.
    void everyOutcomeEndsTheLoad_data()
    {
        QTest::addColumn<QJsonArray>("rules");
        QTest::addColumn<bool>("contract");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("requests");
        QTest::newRow("answer") << QJsonArray() << true << 0 << 2;
        QTest::newRow("network error on the list")
            << QJsonArray{QJsonObject{{"path", taskListPath("c-100")}, {"cut_at", 0}}} << true << 0 << 2;
        QTest::newRow("network error on the login")
            << QJsonArray{QJsonObject{{"path", LoginPath}, {"cut_at", 0}}} << true << 0 << 1;
        QTest::newRow("time-out") << QJsonArray{QJsonObject{{"path", taskListPath("c-100")}, {"silence", true}}}
                                  << true << 800 << 2;
        QTest::newRow("failed session-id status")
            << QJsonArray{QJsonObject{{"path", LoginPath}, {"status_word", "S_AUTHERR"}}} << true << 0 << 1;
        QTest::newRow("HTTP error on the login")
            << QJsonArray{QJsonObject{{"path", LoginPath}, {"status", 500}, {"body", "no"}}} << true << 0 << 1;
        QTest::newRow("no contract") << QJsonArray() << false << 0 << 0;
    }
    void everyOutcomeEndsTheLoad()
    {
        QFETCH(QJsonArray, rules);
        QFETCH(bool, contract);
        QFETCH(int, timeoutMs);
        QFETCH(int, requests);
        QVERIFY(m_server.setRules(rules));
        CNetworkConfig::setTimeout(timeoutMs);
        if (!contract)
            CUserData::setCurrentContract(Contract());
        const int before = m_server.requests().size();

        CTasksModel model;
        model.loadTasks();
        QVERIFY(model.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoading(), 15000);
        QCOMPARE(m_server.requests().size() - before, requests);

        // A second load of the same model runs again.
        QVERIFY(m_server.clearRules());
        CNetworkConfig::setTimeout(0);
        CUserData::setCurrentContract(::TaskStandIn::contract("c-100"));
        model.loadTasks();
        QVERIFY(m_server.waitForRequests(before + requests + 1, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoading(), 15000);
        QCOMPARE(ids(TeamCache::taskList(::TaskStandIn::contract("c-100"))), QStringList({"T-1", "T-2", "T-3"}));
    }

    void networkErrorIsReportedFirst()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", taskListPath("c-100")}, {"cut_at", 0}}}));
        TasksLoader loader;
        QStringList order;
        connect(&loader, &TasksLoader::networkError, this, [&] { order << "error"; });
        connect(&loader, &TasksLoader::finished, this, [&] { order << "finished"; });
        QVERIFY(runLoad(loader));
        QCOMPARE(order, QStringList({"error", "finished"}));
        QVERIFY(loader.taskList().isEmpty());
    }

    void maintenanceAndUserNamesAreSent()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", taskListPath("c-100")}, {"status", 503}, {"body", ""}}}));
        EventCounter counter;
        TasksLoader loader;
        QVERIFY(runLoad(loader));
        QTRY_VERIFY(counter.maintenance.contains(true));
        QVERIFY(counter.userInformation >= 1);
    }

    void loadsInARowStartOne()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", taskListPath("c-100")}, {"delay_ms", 500}}}));
        const int before = taskListRequests();
        CTasksModel model;
        model.loadTasks();
        model.loadTasks();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoading(), 15000);
        QCOMPARE(taskListRequests() - before, 1);
    }

    // The load thread: done() after the load, the list passed on.
    void loadThread()
    {
        TasksLoadThread thread;
        QCOMPARE(thread.thread(), &thread);
        QSignalSpy done(&thread, &TasksLoadThread::done);
        QSignalSpy lists(&thread, &TasksLoadThread::taskListAvailable);
        thread.start();
        QVERIFY(done.wait(10000));
        QCOMPARE(lists.count(), 1);
        QCOMPARE(ids(lists.at(0).at(0).value<CTaskList>()), QStringList({"T-1", "T-2", "T-3"}));
        thread.quit();
        QVERIFY(thread.wait(5000));
    }

    // The dormant chain, run by hand: the hash request, a differing hash
    // asks for the list, an equal one does not.
    void hashCheck()
    {
        HashGetter getter;
        QSignalSpy hashes(&getter, &HashGetter::hashAvailable);
        getter.loadHash();
        QVERIFY(hashes.wait(10000));
        QCOMPARE(hashes.at(0).at(0).toString(), QString("c-100"));
        QCOMPARE(hashes.at(0).at(1).toString(), QString("hash-c100-1"));
        QCOMPARE(m_server.requests().last().value("path").toString(), QString(TasksPrefix) + "c-100/hash.json");

        TasksChecker checker;
        QSignalSpy updates(&checker, &TasksChecker::updateTaskList);
        checker.handleHash("c-100", "hash-c100-1");
        QCOMPARE(updates.count(), 1);
        CTaskList cached;
        cached.setContractId("c-100");
        cached.setHash("hash-c100-1");
        cached.appendTask(task("T-1"));
        TeamCache::writeTaskList(cached);
        checker.handleHash("c-100", "hash-c100-1");
        QCOMPARE(updates.count(), 1);
    }

    void checkerTimers()
    {
        TasksChecker checker;
        QCOMPARE(checker.timerId(), -1);
        checker.check();
        QVERIFY(checker.timerId() > 0);
        const int id = checker.timerId();
        checker.check();
        QCOMPARE(checker.timerId(), id);
        QCOMPARE(int(TasksChecker::CheckInterval), 600000);
        checker.startInternalTimer();
        QCOMPARE(checker.timerId(), -1);
        QVERIFY(checker.backoffTimer());
        QVERIFY(checker.backoffTimer()->isActive());
        checker.startInternalTimer();
        QVERIFY(!checker.backoffTimer()->isActive());
        QCOMPARE(checker.backoffTimer()->attempts(), 0);
    }

    void dormantThreadUpdatesTheCache()
    {
        TasksThread thread;
        thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(ids(TeamCache::taskList(contract("c-100"))), QStringList({"T-1", "T-2", "T-3"}),
                                  15000);
        thread.quit();
        QVERIFY(thread.wait(5000));
    }

    void updaterLoadsOnRequest()
    {
        TaskListUpdater updater;
        QVERIFY(!updater.loader());
        updater.loadTasks();
        QVERIFY(updater.loader());
        QSignalSpy finished(updater.loader(), &TasksLoader::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(TeamCache::taskListHash("c-100"), QString("hash-c100-1"));
    }
};

QTEST_GUILESS_MAIN(TasksLoaderTest)
#include "tst_tasksloader.moc"
