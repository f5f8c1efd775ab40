#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>

#include "tracker/cexitprogressdialog.h"
#include "account/cselectcontractdialog.h"
#include "account/cuserdata.h"
#include "account/teamcache.h"
#include "core/zirkoeventmanager.h"
#include "account/contractchangedevent.h"
#include "core/zirkoevents.h"
#include "network/cdiskcache.h"
#include "support/browserstub.h"
#include "support/ntppeers.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/trackingpeers.h"
#include "support/webapistandin.h"
#include "tracker/ccachemanager.h"
#include "tracker/ctimetracker.h"

namespace {

using TrackingPeers::post;
using TrackingPeers::settle;

// What the tracker tells the rest of the program about the answers.
class Recorder : public QObject
{
public:
    Recorder()
    {
        using E = ZirkoEvent;
        ZirkoEventManager::instance()->registerReceiver(
            this, QList<E::ZirkoType>{E::TimeTracking, E::ContractIsPaused, E::ExitRequest, E::ContractsListLodaed,
                                      E::ContractChanged, E::ATevent, E::Cache});
    }
    QList<int> tracking;
    QStringList paused;
    QList<int> exits;
    int contractLists = 0;
    QStringList changedTo;
    // "request-id status" of every answer the tracker handled.
    QStringList answers;
    QList<int> cacheEvents;

protected:
    void customEvent(QEvent *event) override
    {
        switch (int(event->type())) {
        case ZirkoEvent::TimeTracking:
            tracking << static_cast<TimeTrackingEvent *>(event)->state();
            break;
        case ZirkoEvent::ContractIsPaused:
            paused << static_cast<ContractIsPausedEvent *>(event)->message();
            break;
        case ZirkoEvent::ExitRequest:
            exits << static_cast<ExitRequestEvent *>(event)->kind();
            break;
        case ZirkoEvent::ContractsListLodaed:
            ++contractLists;
            break;
        case ZirkoEvent::ContractChanged:
            changedTo << static_cast<ContractChangedEvent *>(event)->current().contractId();
            break;
        case ZirkoEvent::Cache:
            cacheEvents << int(static_cast<CacheEvent *>(event)->capacity());
            break;
        case ZirkoEvent::ATevent: {
            const QStringList words = static_cast<ATeventEvent *>(event)->report();
            if (words.size() == 6 && words.at(1) == QLatin1String("timetracker") && words.at(2) == QLatin1String("answer"))
                answers << words.at(3) + QLatin1Char(' ') + words.at(4);
            break;
        }
        default:
            break;
        }
    }
};

const Contract Acme("Acme work", "Developer", "1", "team-acme", "c-100", 0, 0, 0, false);
const Contract Beta("Beta work", "Tester", "2", "team-beta", "c-200", 0, 0, 0, false);

QJsonObject contractJson(const QString &id, int minutesToday)
{
    return QJsonObject{{"name", "Work " + id}, {"title", "Title"},   {"id", "1"},
                       {"team_id", "team-acme"}, {"contract_id", id}, {"minutes_worked_today", minutesToday},
                       {"minutes_worked_this_week", 0}, {"minutes_weekly_limit", 0}, {"paused", false}};
}

// The visible top-level box with that title, or null.
QMessageBox *boxTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->windowTitle() == title)
            return box;
    }
    return nullptr;
}

QAbstractButton *buttonOf(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// The tracker's reading of the server's answers, against the web-API
// stand-in: the values an answer carries and the reaction to each status word.
class ServerAnswersTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;
    NtpResponder m_timeServer;

    QList<QJsonObject> requests() const { return TrackingPeers::requestsOf(m_server, CUserData::userId()); }
    QString field(int index, const QString &name) const
    {
        return requests().value(index).value("fields").toObject().value(name).toString();
    }
    int countWith(const QString &name, const QString &value) const
    {
        int count = 0;
        for (const QJsonObject &request : requests())
            count += request.value("fields").toObject().value(name).toString() == value;
        return count;
    }
    // The answer to requests with these fields, once.
    bool answer(const QJsonObject &fields, const QString &status, const QJsonObject &response = QJsonObject(),
                int delayMs = 0)
    {
        return m_server.addRule(QJsonObject{{"path", "/client/receiver/"},
                                            {"fields", fields},
                                            {"times", 1},
                                            {"delay_ms", delayMs},
                                            {"status_word", status},
                                            {"errmsg", "from the test"},
                                            {"response", response}});
    }
    static QJsonObject firstSnapshot() { return QJsonObject{{"status", "C_NORMAL"}, {"trigger", "login"}}; }
    static bool waitForAnswers(const Recorder &recorder, int count)
    {
        return QTest::qWaitFor([&] { return recorder.answers.size() >= count; }, 30000);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QAction *>();
        QString why;
        QVERIFY2(TrackingPeers::setUp(m_server, &why), qPrintable(why));
        QVERIFY2(TrackingPeers::useTimeServer(m_timeServer, &why), qPrintable(why));
        TestSupport::storeSetting("TimeTracking/stopWhileComputerIsLockedOrScreensaverIsOn", false);
        TestSupport::storeSetting("TimeTracking/askForNewMemoEveryStart", false);
        TestSupport::storeSetting("Snapshots/enableSnapshotNotification", false);
        CUserData::setPassword(QStringLiteral("s3cret-pass"));
    }

    void init()
    {
        CUserData::setCurrentContract(Acme);
        QVERIFY(m_server.clearRules());
        TestSupport::storeSetting("UserSettings/userId", TrackingPeers::userOfThisTest());
        CDiskCache::setCacheDirectory(QString());
        CDiskCache::setCapacity(120);
    }

    void cleanup() { TrackingPeers::deleteTopLevels(); }

    // Values of the answer to the first snapshot, seen in the next one and
    // in what the program stores. Numbers that are no positive whole
    // number are refused, with a log line.
    void answerValues_data()
    {
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<QString>("snapint");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("refused");
        QTest::newRow("period 300") << QJsonObject{{"period", "300"}} << "300" << 120 << "Old Name" << "";
        QTest::newRow("period with letters") << QJsonObject{{"period", "300s"}} << "600" << 120 << "Old Name"
                                             << "period \"300s\"";
        QTest::newRow("period 0") << QJsonObject{{"period", "0"}} << "600" << 120 << "Old Name" << "period \"0\"";
        QTest::newRow("period negative") << QJsonObject{{"period", "-300"}} << "600" << 120 << "Old Name"
                                         << "period \"-300\"";
        QTest::newRow("cache_size 60") << QJsonObject{{"cache_size", "60"}} << "600" << 60 << "Old Name" << "";
        QTest::newRow("cache_size text") << QJsonObject{{"cache_size", "lots"}} << "600" << 120 << "Old Name"
                                         << "cache_size \"lots\"";
        QTest::newRow("cache_size 0") << QJsonObject{{"cache_size", "0"}} << "600" << 120 << "Old Name"
                                      << "cache_size \"0\"";
        QTest::newRow("both names") << QJsonObject{{"first_name", "Ann"}, {"last_name", "Lee"}} << "600" << 120
                                    << "Ann Lee" << "";
        QTest::newRow("first name only") << QJsonObject{{"first_name", "Ann"}, {"last_name", ""}} << "600" << 120
                                         << "Old Name" << "";
    }
    void answerValues()
    {
        QFETCH(QJsonObject, values);
        QFETCH(QString, snapint);
        QFETCH(int, capacity);
        QFETCH(QString, userName);
        QFETCH(QString, refused);
        CUserData::setUserName(QStringLiteral("Old Name"));
        QVERIFY(answer(firstSnapshot(), "S_OK", values));
        Recorder recorder;
        TraceCapture trace;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(waitForAnswers(recorder, 2));
        QVERIFY(QMetaObject::invokeMethod(&tracker, "_q_createSamplingSnapshot"));
        QVERIFY(waitForAnswers(recorder, 3));
        QCOMPARE(field(1, "snapint"), QString("600"));
        QCOMPARE(field(2, "trigger"), QString("sampling"));
        QCOMPARE(field(2, "snapint"), snapint);
        QCOMPARE(int(CDiskCache::capacity()), capacity);
        QCOMPARE(CUserData::userName(), userName);
        if (!refused.isEmpty())
            QVERIFY2(trace.contains(refused + " is no positive number"), qPrintable(trace.lines().join('\n')));
    }

    // A list equal in length and contract ids is not stored again.
    void contractListStoredWhenItChanged_data()
    {
        QTest::addColumn<QJsonArray>("answered");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("minutes");
        QTest::newRow("same ids, other minutes") << QJsonArray{contractJson("c-100", 50)} << QStringList{"c-100"} << 5;
        QTest::newRow("one more") << QJsonArray{contractJson("c-100", 50), contractJson("c-200", 0)}
                                  << QStringList{"c-100", "c-200"} << 50;
        QTest::newRow("none") << QJsonArray{} << QStringList{"c-100"} << 5;
    }
    void contractListStoredWhenItChanged()
    {
        QFETCH(QJsonArray, answered);
        QFETCH(QStringList, stored);
        QFETCH(int, minutes);
        TeamCache::writeContractList({Contract("Work c-100", "Title", "1", "team-acme", "c-100", 5, 0, 0, false)});
        QVERIFY(answer(firstSnapshot(), "S_OK", QJsonObject{{"contracts", answered}}));
        Recorder recorder;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(waitForAnswers(recorder, 2));
        const QList<Contract> cached = TeamCache::contractList();
        QStringList ids;
        for (const Contract &contract : cached)
            ids << contract.contractId();
        QCOMPARE(ids, stored);
        QCOMPARE(int(cached.first().minutesWorkedToday()), minutes);
    }

    // "sync_time" asks the time server again; "redo" (any letter case) does
    // and plans the next snapshot as a first one, except on a logout answer.
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("onLogout");
        QTest::addColumn<bool>("synced");
        QTest::addColumn<bool>("replanned");
        QTest::newRow("sync_time") << "sync_time" << false << true << false;
        QTest::newRow("REDO on a snapshot") << "REDO" << false << true << true;
        QTest::newRow("redo on a logout") << "redo" << true << false << false;
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(bool, onLogout);
        QFETCH(bool, synced);
        QFETCH(bool, replanned);
        const QJsonObject fields = onLogout ? QJsonObject{{"status", "C_EXIT"}} : firstSnapshot();
        // Late enough for the start's own time query to be over.
        QVERIFY(answer(fields, "S_OK", QJsonObject{{"action", action}}, onLogout ? 0 : 1500));
        Recorder recorder;
        TraceCapture trace;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(QTest::qWaitFor([&] { return !m_timeServer.requests().isEmpty(); }, 30000));
        int queries = m_timeServer.requests().size();
        if (onLogout) {
            // A logout answered while tracking is on: the one of a contract
            // change.
            QVERIFY(waitForAnswers(recorder, 2));
            queries = m_timeServer.requests().size();
            CUserData::setCurrentContract(Beta);
            post(new ContractChangedEvent(Beta, Acme));
        }
        QVERIFY(waitForAnswers(recorder, onLogout ? 3 : 2));
        if (synced)
            QVERIFY(QTest::qWaitFor([&] { return m_timeServer.requests().size() > queries; }, 30000));
        else
            QTest::qWait(1000);
        QCOMPARE(m_timeServer.requests().size() > queries, synced);
        // The start-up snapshot plans a first moment itself; redo one more.
        QCOMPARE(trace.matching("CSchedulerPrivate::scheduleNext : at [1] first = true").size(), replanned ? 2 : 1);
        QCOMPARE(trace.contains("redo on a logout answer ignored"), onLogout);
    }

    // Held back: a snapshot goes into the offline cache; a login never does.
    void heldBack_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("cached");
        QTest::newRow("S_SLEEP on a snapshot") << "S_SLEEP" << "snapshot" << 1;
        QTest::newRow("S_INVALID on a snapshot") << "S_INVALID" << "snapshot" << 1;
        QTest::newRow("S_SLEEP on a login") << "S_SLEEP" << "login" << 0;
    }
    void heldBack()
    {
        QFETCH(QString, status);
        QFETCH(QString, request);
        QFETCH(int, cached);
        QTemporaryDir folder;
        CDiskCache::setCacheDirectory(folder.path());
        const QJsonObject fields = request == "login" ? QJsonObject{{"status", "C_LOGIN"}} : firstSnapshot();
        QVERIFY(answer(fields, status));
        Recorder recorder;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(waitForAnswers(recorder, 2));
        settle();
        const QList<CCacheInfo> files = CDiskCache::cacheFiles();
        QCOMPARE(files.size(), cached);
        if (cached) {
            const CNetworkRequest kept = CDiskCache::requestFromFile(files.first().fileInfo());
            QCOMPARE(kept.parameter("trigger").toString(), QString("login"));
            QVERIFY(!kept.parameter("password").isValid());
        }
        CDiskCache::setCacheDirectory(QString());
    }

    // Not allowed on any contract: tracking goes off on the spot, without a
    // logout.
    void authorizationErrorWithoutContracts()
    {
        QVERIFY(answer(firstSnapshot(), "S_AUTHZERR"));
        Recorder recorder;
        CTimeTracker tracker;
        QAction *startAction = tracker.timeTrackingAction();
        tracker.start();
        QVERIFY(waitForAnswers(recorder, 2));
        settle();
        QVERIFY(!tracker.isActive());
        QCOMPARE(recorder.tracking, (QList<int>{1, 0}));
        QCOMPARE(tracker.timeTrackingAction(), startAction);
        QTest::qWait(1000);
        QCOMPARE(countWith("status", "C_EXIT"), 0);
        QVERIFY(!boxTitled("Stopping - Zirko Team"));
    }

    // With contracts the user chooses one; tracking then starts on it.
    void authorizationErrorOffersContracts()
    {
        CUserData::setCurrentContract(Contract());
        QVERIFY(answer(QJsonObject{{"status", "C_LOGIN"}, {"contract_id", ""}}, "S_AUTHZERR",
                       QJsonObject{{"contracts", QJsonArray{contractJson("c-300", 0), contractJson("c-400", 0)}}}));
        Recorder recorder;
        CTimeTracker tracker;
        // The chooser runs a loop of its own: it is answered from inside it.
        bool chosen = false;
        QTimer chooser;
        connect(&chooser, &QTimer::timeout, [&] {
            if (auto *dialog = TestSupport::visibleTopLevel<CSelectContractDialog>()) {
                chosen = true;
                dialog->accept();
            }
        });
        chooser.start(50);
        tracker.switchTimeTrackerState();
        QVERIFY(QTest::qWaitFor([&] { return chosen; }, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(tracker.isActive(), 30000);
        QCOMPARE(recorder.contractLists, 1);
        QCOMPARE(recorder.changedTo, QStringList{"c-300"});
        QCOMPARE(CUserData::currentContract().contractId(), QString("c-300"));
        QVERIFY(QTest::qWaitFor([&] { return countWith("contract_id", "c-300") >= 2; }, 30000));
    }

    // Paused contract and end of work: tracking stops without a Stopping box
    // and the logout reaches the server (it travels on a session of its own,
    // not on the one the answer came with).
    void stoppingAnswers_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("S_PAUSE") << "S_PAUSE";
        QTest::newRow("S_END") << "S_END";
    }
    void stoppingAnswers()
    {
        QFETCH(QString, status);
        QVERIFY(answer(firstSnapshot(), status, QJsonObject{{"response_message_to_user", "Paused by the client"}}));
        CExitProgressDialog::setStepInterval(50);
        Recorder recorder;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(waitForAnswers(recorder, 2));
        settle();
        QVERIFY(!tracker.isActive());
        QCOMPARE(recorder.tracking, (QList<int>{1, 0}));
        QVERIFY(!boxTitled("Stopping - Zirko Team"));
        QVERIFY(QTest::qWaitFor([&] { return countWith("status", "C_EXIT") == 1; }, 30000));
        if (status == "S_PAUSE") {
            QCOMPARE(recorder.paused, QStringList{"Paused by the client"});
        } else {
            QVERIFY(TestSupport::visibleTopLevel<CExitProgressDialog>());
            // The progress dialog's end quits the program.
            QTRY_COMPARE_WITH_TIMEOUT(recorder.exits, QList<int>{0}, 30000);
        }
        CExitProgressDialog::setStepInterval(1000);
    }

    // The Required update box: the version from the server's message, the
    // downloads page on "Update", the program's exit on "Exit". Snapshots made
    // while it is open are sent.
    void requiredUpdate_data()
    {
        QTest::addColumn<QString>("errmsg");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<QString>("button");
        QTest::newRow("update") << "Version 3.2.1 is required" << "Please update to 3.2.1" << "Update";
        QTest::newRow("two-digit part") << "Version 3.13.1 is required" << "Please update to " << "Exit";
    }
    void requiredUpdate()
    {
        QFETCH(QString, errmsg);
        QFETCH(QString, secondLine);
        QFETCH(QString, button);
        QVERIFY(m_server.addRule(QJsonObject{{"path", "/client/receiver/"}, {"fields", firstSnapshot()}, {"times", 1},
                                             {"status_word", "S_VERERR"}, {"errmsg", errmsg}}));
        BrowserStub::clear();
        Recorder recorder;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(waitForAnswers(recorder, 2));
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = boxTitled("Required update - Zirko Team")));
        QCOMPARE(box->text(), QString("A new required version of Zirko Team is available"));
        QCOMPARE(box->informativeText().split('\n'),
                 (QStringList{"Your current version is 3.12.19", secondLine,
                              "You must install the required version to use Zirko Team app"}));
        QCOMPARE(box->icon(), QMessageBox::Critical);

        QVERIFY(QMetaObject::invokeMethod(&tracker, "_q_createSamplingSnapshot"));
        QVERIFY(waitForAnswers(recorder, 3));
        QCOMPARE(recorder.answers.last(), QString("snapshot S_OK"));
        QCOMPARE(field(2, "trigger"), QString("sampling"));

        QAbstractButton *pressed = buttonOf(box, button);
        QVERIFY(pressed);
        pressed->click();
        settle();
        QVERIFY(!boxTitled("Required update - Zirko Team"));
        QVERIFY(tracker.isActive());
        if (button == "Update") {
            QVERIFY(BrowserStub::waitForCalls(1));
            QVERIFY2(BrowserStub::calls().first().endsWith("/downloads"), qPrintable(BrowserStub::calls().first()));
            QVERIFY(recorder.exits.isEmpty());
        } else {
            QCOMPARE(recorder.exits, QList<int>{0});
            QVERIFY(BrowserStub::calls().isEmpty());
        }
    }

    // The cache manager's exit (its password dialog, its questions) leaves
    // through the same way out.
    void cacheManagerExitLeavesTheProgram()
    {
        Recorder recorder;
        CTimeTracker tracker;
        auto *manager = tracker.findChild<CCacheManager *>();
        QVERIFY(manager);
        manager->emitExitRequest();
        settle();
        QCOMPARE(recorder.exits, QList<int>{0});
    }
};

QTEST_MAIN(ServerAnswersTest)
#include "tst_serveranswers.moc"
