#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "account/teamcache.h"
#include "support/testsupport.h"
#include "testpaths.h"

Q_DECLARE_METATYPE(QList<CTeam>)

namespace {

void signInAs(const QString &user)
{
    CUserData::setUserIdReceived(user);
}

CTaskList taskList(const QString &contractId, const QStringList &ids, const QString &hash = "h1")
{
    CTaskList list;
    list.setContractId(contractId);
    list.setHash(hash);
    list.setUrl(QUrl("https://example.com/tasks/" + contractId));
    for (const QString &id : ids)
        list.appendTask(CTask("ann", id, "task " + id, QUrl(), "C" + id, "kind"));
    return list;
}

QStringList ids(const QList<CTask> &tasks)
{
    QStringList result;
    for (const CTask &task : tasks)
        result << task.id();
    return result;
}

QStringList ids(const QList<CTeam> &teams)
{
    QStringList result;
    for (const CTeam &team : teams)
        result << team.id();
    return result;
}

} // namespace

class TeamCacheTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        CZirko::createLocations();
    }

    void init()
    {
        QFile::remove(TeamCache::fileName());
        signInAs("ann");
    }

    void fileName()
    {
        QCOMPARE(TeamCache::fileName(),
                 QDir::homePath() + "/.zirko/cache/tasks/teams_and_tasks_cache.ini");
    }

    void emptyReads()
    {
        QVERIFY(TeamCache::teamList().isEmpty());
        QVERIFY(TeamCache::contractList().isEmpty());
        const CTaskList list = TeamCache::taskList(Contract("n", "t", "i", "7", "c-1"));
        QVERIFY(list.isEmpty());
        QCOMPARE(list.hash(), QString());
        QCOMPARE(list.url(), QUrl());
        QCOMPARE(TeamCache::taskListHash("c-1"), QString());
    }

    void emptyListsWriteNothing()
    {
        TeamCache::writeTeamList({CTeam("1", "One")});
        TeamCache::writeContractList({Contract("n", "t", "i", "1", "c-1")});
        TeamCache::writeTaskList(taskList("c-1", {"a"}));
        QFile file(TeamCache::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        TeamCache::writeTeamList({});
        TeamCache::writeContractList({});
        TeamCache::writeTaskList(taskList("c-1", {}, "other"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(ids(TeamCache::teamList()), QStringList{"1"});
        QCOMPARE(TeamCache::taskListHash("c-1"), QString("h1"));
    }

    void shorterListReplacesLonger()
    {
        TeamCache::writeTeamList({CTeam("1", "One"), CTeam("2", "Two"), CTeam("3", "Three", true)});
        TeamCache::writeTeamList({CTeam("4", "Four", true), CTeam("5", "Five")});
        const QList<CTeam> teams = TeamCache::teamList();
        QCOMPARE(ids(teams), (QStringList{"4", "5"}));
        QCOMPARE(teams.at(0).name(), QString("Four"));
        QVERIFY(teams.at(0).isPaused());
        QVERIFY(!teams.at(1).isPaused());

        TeamCache::writeContractList({Contract("a", "", "", "1", "c-1"), Contract("b", "", "", "1", "c-2"),
                                      Contract("c", "", "", "1", "c-3")});
        TeamCache::writeContractList({Contract("d", "", "", "2", "c-4", 1, 2, 3, false)});
        const QList<Contract> contracts = TeamCache::contractList();
        QCOMPARE(contracts.size(), 1);
        QCOMPARE(contracts.at(0).contractId(), QString("c-4"));
        QCOMPARE(contracts.at(0).minutesWeeklyLimit(), 3u);
        QVERIFY(!contracts.at(0).isPaused());

        TeamCache::writeTaskList(taskList("c-1", {"a", "b", "c"}));
        TeamCache::writeTaskList(taskList("c-1", {"d"}, "h2"));
        QCOMPARE(ids(TeamCache::taskList(Contract("", "", "", "", "c-1")).tasks()), QStringList{"d"});
    }

    void taskListRoundTrip()
    {
        TeamCache::writeTaskList(taskList("c-1", {"a", "b"}, "hash-1"));
        TeamCache::writeTaskList(taskList("c-2", {"x"}, "hash-2"));
        const CTaskList list = TeamCache::taskList(Contract("", "", "", "", "c-1"));
        QCOMPARE(ids(list.tasks()), (QStringList{"a", "b"}));
        QCOMPARE(list.tasks().at(1).description(), QString("task b"));
        QCOMPARE(list.tasks().at(1).code(), QString("Cb"));
        QCOMPARE(list.tasks().at(1).type(), QString("kind"));
        QCOMPARE(list.hash(), QString("hash-1"));
        QCOMPARE(list.url(), QUrl("https://example.com/tasks/c-1"));
        QCOMPARE(list.contractId(), QString()); // not filled by the reader
        QCOMPARE(TeamCache::taskListHash("c-2"), QString("hash-2"));
    }

    void usersApart()
    {
        TeamCache::writeTeamList({CTeam("1", "Ann's team")});
        TeamCache::writeContractList({Contract("a", "", "", "1", "c-ann")});
        signInAs("bob");
        QVERIFY(TeamCache::teamList().isEmpty());
        QVERIFY(TeamCache::contractList().isEmpty());
        TeamCache::writeTeamList({CTeam("2", "Bob's team")});
        QCOMPARE(ids(TeamCache::teamList()), QStringList{"2"});
        signInAs("ann");
        QCOMPARE(ids(TeamCache::teamList()), QStringList{"1"});
        QCOMPARE(TeamCache::contractList().at(0).contractId(), QString("c-ann"));
        const QMap<QString, QString> file = TestSupport::readIniFile(TeamCache::fileName());
        QVERIFY(file.contains("ann/Teams/1/team"));
        QVERIFY(file.contains("bob/Teams/1/team"));
    }

    void emptyUserIdAtTopLevel()
    {
        CUserData::setUserIdReceived(QString());
        {
            CSettingsV2RW settings;
            settings.setValue("UserSettings/userId", QString());
        }
        QCOMPARE(CUserData::userId(), QString());
        TeamCache::writeTeamList({CTeam("9", "Nobody's")});
        QCOMPARE(ids(TeamCache::teamList()), QStringList{"9"});
        // No user group: the array's own name is the first level of the file.
        const QMap<QString, QString> file = TestSupport::readIniFile(TeamCache::fileName());
        QVERIFY(file.value("Teams/1/team").startsWith("@Variant("));
        QCOMPARE(file.value("Teams/size"), QString("1"));
        QCOMPARE(file.size(), 2);
    }

    void duplicatedTaskReadOnce()
    {
        const CTask first("ann", "t1", "first", QUrl(), "", "");
        const CTask again("ann", "t1", "again", QUrl(), "", "");
        {
            QSettings file(TeamCache::fileName(), QSettings::IniFormat);
            file.beginGroup("ann/Tasks/c-1");
            file.beginWriteArray("TaskList");
            file.setArrayIndex(0);
            file.setValue("task", QVariant::fromValue(first));
            file.setArrayIndex(1);
            file.setValue("task", QVariant::fromValue(CTask("ann", "t2", "second", QUrl(), "", "")));
            file.setArrayIndex(2);
            file.setValue("task", QVariant::fromValue(again));
            file.endArray();
        }
        const QList<CTask> tasks = TeamCache::taskList(Contract("", "", "", "", "c-1")).tasks();
        QCOMPARE(ids(tasks), (QStringList{"t1", "t2"}));
        QCOMPARE(tasks.at(0).description(), QString("first"));
    }

    void contractWithoutIdLeavesFileUntouched()
    {
        QVERIFY(TeamCache::taskList(Contract("n", "t", "i", "7", "")).isEmpty());
        QVERIFY(!QFileInfo::exists(TeamCache::fileName()));

        TeamCache::writeTeamList({CTeam("1", "One")});
        const QDateTime before = QFileInfo(TeamCache::fileName()).lastModified();
        QFile::setPermissions(TeamCache::fileName(), QFileDevice::ReadOwner);
        QVERIFY(TeamCache::taskList(Contract()).isEmpty());
        QCOMPARE(QFileInfo(TeamCache::fileName()).lastModified(), before);
        QFile::setPermissions(TeamCache::fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Entries written by earlier builds: the two-field team form, and an
    // entry that is no team at all.
    void readsEarlierEntries()
    {
        QVERIFY(QFile::copy(TestPaths::testData() + QStringLiteral("/data/account/teams_two_field.ini"), TeamCache::fileName()));
        QFile::setPermissions(TeamCache::fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QList<CTeam> teams = TeamCache::teamList();
        QCOMPARE(teams.size(), 2);
        QCOMPARE(teams.at(0).id(), QString("42"));
        QCOMPARE(teams.at(0).name(), QString("Acme"));
        QVERIFY(!teams.at(0).isPaused());
        QVERIFY(!teams.at(1).isValid()); // unreadable: the empty team
    }

    // A damaged size field reads only the entries the file holds.
    void damagedSizeIsBounded()
    {
        TeamCache::writeTeamList({CTeam("1", "One")});
        TeamCache::writeTaskList(taskList("c-1", {"a", "b"}));
        {
            QSettings file(TeamCache::fileName(), QSettings::IniFormat);
            file.setValue("ann/Teams/size", 2000000000);
            file.setValue("ann/Tasks/c-1/TaskList/size", 2000000000);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TeamCache: \"Teams\" declares 2000000000 entries "
                                                              "but the file holds 1"));
        QCOMPARE(ids(TeamCache::teamList()), QStringList{"1"});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TeamCache: \"TaskList\" declares 2000000000"));
        QCOMPARE(ids(TeamCache::taskList(Contract("", "", "", "", "c-1")).tasks()), (QStringList{"a", "b"}));
    }

    // The task loader writes on its worker thread while the GUI thread reads.
    void readerNeverSeesPartialList()
    {
        QStringList shortIds, longIds;
        for (int i = 0; i < 20; ++i)
            shortIds << QString::number(i);
        for (int i = 0; i < 200; ++i)
            longIds << QString("L%1").arg(i);
        const CTaskList shortList = taskList("c-1", shortIds, "short");
        const CTaskList longList = taskList("c-1", longIds, "long");
        TeamCache::writeTaskList(longList);

        QAtomicInt stop;
        QThread *writer = QThread::create([&] {
            for (int i = 0; i < 40; ++i)
                TeamCache::writeTaskList(i % 2 ? longList : shortList);
            stop.storeRelease(1);
        });
        writer->start();
        int reads = 0;
        while (!stop.loadAcquire() || reads == 0) {
            const CTaskList read = TeamCache::taskList(Contract("", "", "", "", "c-1"));
            const QStringList got = ids(read.tasks());
            const bool isShort = read.hash() == "short";
            // The hash and the tasks come from one write.
            QCOMPARE(got.mid(0, isShort ? 20 : 200), isShort ? shortIds : longIds);
            QCOMPARE(got.size(), isShort ? 20 : 200);
            ++reads;
        }
        QVERIFY(writer->wait(60000));
        delete writer;
    }
};

QTEST_GUILESS_MAIN(TeamCacheTest)
#include "tst_teamcache.moc"
