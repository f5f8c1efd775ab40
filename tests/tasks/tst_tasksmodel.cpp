// The tasks model: rows from the teams-and-tasks cache, the placeholder, and
// the watch on the cache file. No load is started here (see tst_tasksloader).
#include <QtTest>

#include "core/configv2.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "account/teamcache.h"
#include "support/taskstandin.h"
#include "support/testsupport.h"
#include "tasks/ctasksmodel.h"

#include <QSaveFile>

namespace {

const QString Placeholder = QStringLiteral("- select an activity (required) -");

CTaskList list(const QString &contractId, const QStringList &ids, const QString &hash = "h")
{
    CTaskList result;
    result.setContractId(contractId);
    result.setHash(hash);
    result.setUrl(QUrl("https://tasks.example.com/all/" + contractId));
    for (const QString &id : ids)
        result.appendTask(CTask("ann", id, "Task " + id, QUrl(), "C" + id, "kind"));
    return result;
}

QStringList rows(const CTasksModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.data(model.index(row, 0)).toString();
    return result;
}

} // namespace

class TasksModelTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        CUserData::setUserIdReceived("ann");
        CZirko::createLocations();
    }

    void init()
    {
        QFile::remove(TeamCache::fileName());
        CUserData::setCurrentContract(TaskStandIn::contract("c-1"));
    }

    void afterConstruction()
    {
        CTasksModel model;
        QCOMPARE(rows(model), QStringList{Placeholder});
        QCOMPARE(model.currentIndex(), -1);
        QCOMPARE(model.columnCount(), 1);
        QVERIFY(model.task(0).isNull());
        QCOMPARE(model.task(0).description(), Placeholder);
        QVERIFY(!model.isLoading());
    }

    void readCache_data()
    {
        QTest::addColumn<QStringList>("cached");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("empty");
        QTest::newRow("none") << QStringList() << QStringList{Placeholder} << true;
        QTest::newRow("three") << QStringList{"a", "b", "c"} << QStringList{Placeholder, "Task a", "Task b", "Task c"}
                               << false;
        QTest::newRow("one") << QStringList{"a"} << QStringList{Placeholder, "Task a"} << false;
    }
    void readCache()
    {
        QFETCH(QStringList, cached);
        QFETCH(QStringList, shown);
        QFETCH(bool, empty);
        TeamCache::writeTaskList(list("c-1", cached));
        CTasksModel model;
        QSignalSpy emptiness(&model, &CTasksModel::modelEmpty);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.readCache();
        QCOMPARE(rows(model), shown);
        QCOMPARE(emptiness.count(), 1);
        QCOMPARE(emptiness.at(0).at(0).toBool(), empty);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.tasksUrl(), cached.isEmpty() ? QUrl() : QUrl("https://tasks.example.com/all/c-1"));
    }

    void rowsAndRoles()
    {
        TeamCache::writeTaskList(list("c-1", {"a", "b"}));
        CTasksModel model;
        model.readCache();
        QCOMPARE(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), QString("Task a"));
        QVERIFY(!model.data(model.index(1, 0), Qt::EditRole).isValid());
        QVERIFY(!model.data(model.index(model.rowCount(), 0)).isValid());
        QVERIFY(!model.data(QModelIndex()).isValid());
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QVERIFY(model.task(-1).isNull());
        QVERIFY(model.task(model.rowCount()).isNull());
        QCOMPARE(model.task(2).id(), QString("b"));
        QCOMPARE(model.taskById("b").code(), QString("Cb"));
        QVERIFY(model.taskById("zz").isNull());
        QCOMPARE(model.taskById(QString()).description(), Placeholder);
        QCOMPARE(model.rowOf(CTask("", "b", "", QUrl(), "", "")), 2);
        QCOMPARE(model.rowOf(CTask("", "zz", "", QUrl(), "", "")), -1);
    }

    void cachedNullTaskTakesThePlaceholdersPlace()
    {
        CTaskList withNull = list("c-1", {"a"});
        withNull.appendTask(CTask());
        TeamCache::writeTaskList(withNull);
        CTasksModel model;
        model.readCache();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(rows(model).first(), QString("Task a"));
    }

    // The rows shown are those of the contract given; they are kept under
    // the current contract's id.
    void otherContractsListUnderTheCurrentOne()
    {
        TeamCache::writeTaskList(list("c-2", {"x", "y"}));
        CTasksModel model;
        model.readCache(TaskStandIn::contract("c-2"));
        QCOMPARE(rows(model), QStringList({Placeholder, "Task x", "Task y"}));
    }

    void clear()
    {
        TeamCache::writeTaskList(list("c-1", {"a"}));
        CTasksModel model;
        model.readCache();
        QSignalSpy emptiness(&model, &CTasksModel::modelEmpty);
        model.clear();
        QCOMPARE(rows(model), QStringList{Placeholder});
        QCOMPARE(emptiness.count(), 1);
        QVERIFY(emptiness.at(0).at(0).toBool());
    }

    // The cache file written three times in a row, by a rename (as the
    // settings store writes it) or in place: every write is followed, and
    // the chosen row stays.
    void followsEveryWriteOfTheCacheFile_data()
    {
        QTest::addColumn<bool>("fileExistsFirst");
        QTest::newRow("file there") << true;
        QTest::newRow("file made later") << false;
    }
    void followsEveryWriteOfTheCacheFile()
    {
        QFETCH(bool, fileExistsFirst);
        if (fileExistsFirst)
            TeamCache::writeTaskList(list("c-1", {"a"}));
        CTasksModel model;
        model.readCache();
        model.setCurrentIndex(1);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        const QList<QStringList> writes{{"a", "b"}, {"a", "b", "c"}, {"d"}};
        for (const QStringList &ids : writes) {
            TeamCache::writeTaskList(list("c-1", ids));
            QTRY_COMPARE(rows(model).size(), ids.size() + 1);
            QCOMPARE(rows(model).last(), "Task " + ids.last());
        }
        QCOMPARE(model.currentIndex(), 1);

        // Written in place, not replaced.
        const int before = resets.count();
        QByteArray bytes;
        {
            QFile file(TeamCache::fileName());
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        TeamCache::writeTaskList(list("c-1", {"e", "f"}));
        QTRY_COMPARE(rows(model).size(), 3);
        QFile file(TeamCache::fileName());
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QTRY_COMPARE(rows(model), QStringList({Placeholder, "Task d"}));
        QVERIFY(resets.count() > before);
    }

    void otherFilesOfTheFolderAreNoChange()
    {
        TeamCache::writeTaskList(list("c-1", {"a"}));
        CTasksModel model;
        model.readCache();
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSaveFile other(QFileInfo(TeamCache::fileName()).absolutePath() + "/ann_memo_cache.xml");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("<PreviousMemos/>");
        QVERIFY(other.commit());
        QTest::qWait(300);
        QCOMPARE(resets.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TasksModelTest)
#include "tst_tasksmodel.moc"
