#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QSslError>

#include "core/cbiasedtime.h"
#include "core/configv2.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/signedin.h"
#include "app/startup.h"
#include "core/zirkoeventmanager.h"
#include "account/contractchangedevent.h"
#include "account/memoevent.h"
#include "network/lastsnapshotevent.h"
#include "core/zirkoevents.h"
#include "hotkeys/caction.h"
#include "hotkeys/cactionsmodel.h"
#include "hotkeys/chotkeysmanager.h"
#include "network/cacceptedcertificates.h"
#include "network/cdiskcache.h"
#include "support/ntppeers.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/trackingpeers.h"
#include "support/webapistandin.h"
#include "tracker/ccachemanager.h"
#include "tracker/ccachepresencedialog.h"
#include "tasks/memodialog.h"
#include "tracker/ctimetracker.h"

namespace {

using TrackingPeers::post;
using TrackingPeers::settle;

// What the tracker posts, as the rest of the program sees it.
class EventLog : public QObject
{
public:
    EventLog()
    {
        using E = ZirkoEvent;
        ZirkoEventManager::instance()->registerReceiver(
            this, QList<E::ZirkoType>{E::TimeTracking, E::Snapshot, E::LastSnapshot, E::Memo, E::ContractIsPaused});
    }
    QList<int> tracking;
    int snapshotsShown = 0;
    QList<CNetworkRequest> lastRequests;
    QStringList lastStatuses;
    QStringList paused;

protected:
    void customEvent(QEvent *event) override
    {
        switch (int(event->type())) {
        case ZirkoEvent::TimeTracking:
            tracking << static_cast<TimeTrackingEvent *>(event)->state();
            break;
        case ZirkoEvent::Snapshot:
            ++snapshotsShown;
            break;
        case ZirkoEvent::LastSnapshot: {
            auto *last = static_cast<LastSnapshotEvent *>(event);
            lastRequests << last->request();
            lastStatuses << last->status();
            break;
        }
        case ZirkoEvent::ContractIsPaused:
            paused << static_cast<ContractIsPausedEvent *>(event)->message();
            break;
        default:
            break;
        }
    }
};

const Contract Acme("Acme work", "Developer", "1", "team-acme", "c-100", 0, 0, 0, false);
const Contract Beta("Beta work", "Tester", "2", "team-beta", "c-200", 0, 0, 0, false);
// The memo dialog's accept button.
QString acceptText(MemoDialog *dialog)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    return box && box->button(QDialogButtonBox::Ok) ? box->button(QDialogButtonBox::Ok)->text() : QString();
}

// The memo dialogs on screen.
QList<MemoDialog *> memoDialogs()
{
    QList<MemoDialog *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<MemoDialog *>(widget)) {
            if (dialog->isVisible())
                shown << dialog;
        }
    }
    return shown;
}

const CTask DocsTask("alice", "t-7", "Write the docs", QUrl(), "D7", "0");

} // namespace

class TimeTrackerTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;
    NtpResponder m_timeServer;

    // The requests of the running test: each test signs in as a user of its own.
    QList<QJsonObject> trackingRequests() const
    {
        return TrackingPeers::requestsOf(m_server, CUserData::userId());
    }
    QString field(int index, const QString &name) const
    {
        return trackingRequests().value(index).value("fields").toObject().value(name).toString();
    }
    // Waits until the test has sent count requests and each is answered.
    bool waitForAnswered(const EventLog &log, int count)
    {
        return QTest::qWaitFor([&] { return trackingRequests().size() >= count; }, 30000)
               && QTest::qWaitFor([&] { return log.lastStatuses.count(QStringLiteral("Ok")) >= count; }, 30000);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QAction *>();
        QString why;
        QVERIFY2(TrackingPeers::setUp(m_server, &why), qPrintable(why));
        // The stand-in watcher needs no thread in most tests.
        TestSupport::storeSetting("TimeTracking/stopWhileComputerIsLockedOrScreensaverIsOn", false);
        CUserData::setPassword(QStringLiteral("s3cret-pass"));
        QVERIFY2(TrackingPeers::useTimeServer(m_timeServer, &why), qPrintable(why));
    }

    void init()
    {
        CUserData::setCurrentContract(Acme);
        TestSupport::storeSetting("TimeTracking/askForNewMemoEveryStart", false);
        TestSupport::storeSetting("Snapshots/enableSnapshotNotification", false);
        setSignedIn(false);
        QVERIFY(m_server.clearRules());
        // Rows of one test differ in their user too.
        TestSupport::storeSetting("UserSettings/userId", TrackingPeers::userOfThisTest());
    }

    void cleanup() { TrackingPeers::deleteTopLevels(); }

    // Each row: actions in turn, and the tracking events posted.
    void oneTrackingEventPerChange_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QList<int>>("events");
        QTest::newRow("start twice") << QStringList{"start", "start"} << QList<int>{1};
        QTest::newRow("stop while off") << QStringList{"stop"} << QList<int>{};
        QTest::newRow("start, stop, stop") << QStringList{"start", "stop", "stop"} << QList<int>{1, 0};
        QTest::newRow("switch request twice") << QStringList{"switch", "switch"} << QList<int>{1, 0};
        QTest::newRow("memo starts, a second memo does not")
            << QStringList{"memo", "memo"} << QList<int>{1};
        QTest::newRow("memo, switch, memo") << QStringList{"memo", "switch", "memo"} << QList<int>{1, 0, 1};
        QTest::newRow("quit request leaves it") << QStringList{"start", "exit 0"} << QList<int>{1};
        QTest::newRow("sign-out stops") << QStringList{"start", "exit 1", "exit 1"} << QList<int>{1, 0};
        QTest::newRow("sleep and wake change nothing")
            << QStringList{"sleep", "start", "wake", "sleep"} << QList<int>{1};
        QTest::newRow("unknown state request") << QStringList{"state 3", "state -1"} << QList<int>{};
        QTest::newRow("reset while off") << QStringList{"reset"} << QList<int>{};
        QTest::newRow("destroyed while on") << QStringList{"start", "destroy"} << QList<int>{1, 0};
    }
    void oneTrackingEventPerChange()
    {
        QFETCH(QStringList, actions);
        QFETCH(QList<int>, events);
        EventLog log;
        auto *tracker = new CTimeTracker();
        for (const QString &action : actions) {
            if (action == "start")
                tracker->start();
            else if (action == "stop")
                tracker->stop();
            else if (action == "switch") {
                // A start checks the contract with the server first.
                const bool starting = !tracker->isActive();
                post(new TTChangeStateRequestEvent(2));
                if (starting)
                    QTRY_VERIFY_WITH_TIMEOUT(tracker->isActive(), 30000);
            }
            else if (action == "sleep")
                post(new TTChangeStateRequestEvent(0));
            else if (action == "wake")
                post(new TTChangeStateRequestEvent(1));
            else if (action.startsWith("state "))
                post(new TTChangeStateRequestEvent(action.mid(6).toInt()));
            else if (action == "memo")
                post(new MemoEvent(QStringLiteral("Writing"), DocsTask, false));
            else if (action.startsWith("exit "))
                post(new ExitRequestEvent(action.mid(5).toInt()));
            else if (action == "reset")
                tracker->reset();
            else if (action == "destroy") {
                delete tracker;
                tracker = nullptr;
            }
            settle();
        }
        QCOMPARE(log.tracking, events);
        if (tracker)
            QCOMPARE(tracker->isActive(), !events.isEmpty() && events.last() == 1);
        delete tracker;
        settle();
    }

    // A start logs in and sends the start-up snapshot; sampling snapshots
    // are skipped while asleep and sent again after waking.
    void sleepSkipsSamplingSnapshots()
    {
        EventLog log;
        CTimeTracker tracker;
        post(new TTChangeStateRequestEvent(0));
        settle();
        tracker.start();
        QVERIFY(waitForAnswered(log, 2));
        QCOMPARE(field(0, "status"), QString("C_LOGIN"));
        QCOMPARE(field(0, "contract_id"), QString("c-100"));
        QCOMPARE(field(1, "status"), QString("C_NORMAL"));
        QCOMPARE(field(1, "trigger"), QString("login"));
        QCOMPARE(field(1, "keyev"), QString("1"));

        QVERIFY(QMetaObject::invokeMethod(&tracker, "_q_createSamplingSnapshot"));
        post(new TTChangeStateRequestEvent(1));
        settle();
        QVERIFY(QMetaObject::invokeMethod(&tracker, "_q_createSamplingSnapshot"));
        QVERIFY(waitForAnswered(log, 3));
        post(new TTChangeStateRequestEvent(0));
        settle();
        QVERIFY(QMetaObject::invokeMethod(&tracker, "_q_createSamplingSnapshot"));
        tracker.stop();
        QVERIFY(waitForAnswered(log, 4));
        const QList<QJsonObject> requests = trackingRequests();
        QCOMPARE(requests.size(), 4);
        QCOMPARE(field(2, "trigger"), QString("sampling"));
        QCOMPARE(field(2, "status"), QString("C_NORMAL"));
        QCOMPARE(field(3, "status"), QString("C_EXIT"));
    }

    void signOutForgetsMemoTaskAndCertificates()
    {
        EventLog log;
        CTimeTracker tracker;
        const QSslCertificate certificate = m_server.certificate();
        const QList<QSslError> shown{QSslError(QSslError::SelfSignedCertificate, certificate)};
        CAcceptedCertificates::instance()->add(certificate, QStringLiteral("localhost"), 1, shown);
        QCOMPARE(CAcceptedCertificates::instance()->decision(certificate, QStringLiteral("localhost"), shown), 1);

        post(new MemoEvent(QStringLiteral("Writing"), DocsTask, false));
        settle();
        QVERIFY(tracker.isActive());
        QCOMPARE(tracker.memo(), QString("Writing"));
        QVERIFY(waitForAnswered(log, 2));
        QCOMPARE(field(1, "memo"), QString("Writing"));
        QCOMPARE(field(1, "task_id"), QString("t-7"));
        QCOMPARE(field(1, "task_description"), QString("Write the docs"));

        post(new ExitRequestEvent(1));
        settle();
        QVERIFY(!tracker.isActive());
        QCOMPARE(tracker.memo(), QString());
        QCOMPARE(CAcceptedCertificates::instance()->decision(certificate, QStringLiteral("localhost"), shown), 0);
        QVERIFY(waitForAnswered(log, 3));
        QCOMPARE(field(2, "status"), QString("C_EXIT"));

        tracker.start();
        QVERIFY(waitForAnswered(log, 5));
        QCOMPARE(field(4, "trigger"), QString("login"));
        QCOMPARE(field(4, "memo"), QString());
        QCOMPARE(field(4, "task_id"), QString());
        QCOMPARE(field(4, "task_description"), QString());
    }

    void contractChangeWhileOffSendsNothing()
    {
        EventLog log;
        CTimeTracker tracker;
        post(new MemoEvent(QStringLiteral("Writing"), DocsTask, false));
        settle();
        QVERIFY(waitForAnswered(log, 2));
        tracker.stop();
        QVERIFY(waitForAnswered(log, 3));
        log.tracking.clear();

        CUserData::setCurrentContract(Beta);
        post(new ContractChangedEvent(Beta, Acme));
        settle();
        QCOMPARE(CUserData::currentCompany().id(), QString("team-beta"));
        QCOMPARE(tracker.memo(), QString());
        QVERIFY(log.tracking.isEmpty());
        QVERIFY(memoDialogs().isEmpty());

        // The next request the stand-in sees is the next start's log-in.
        tracker.start();
        QVERIFY(waitForAnswered(log, 5));
        QCOMPARE(field(3, "status"), QString("C_LOGIN"));
        QCOMPARE(field(3, "contract_id"), QString("c-200"));
        // The task description outlives the change; id and memo do not.
        QCOMPARE(field(4, "task_id"), QString());
        QCOMPARE(field(4, "memo"), QString());
        QCOMPARE(field(4, "task_description"), QString("Write the docs"));
    }

    void contractChangeWhileOnLogsOutThePrevious()
    {
        EventLog log;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(waitForAnswered(log, 2));

        CUserData::setCurrentContract(Beta);
        post(new ContractChangedEvent(Beta, Acme));
        settle();
        QVERIFY(waitForAnswered(log, 3));
        QCOMPARE(field(2, "status"), QString("C_EXIT"));
        QCOMPARE(field(2, "contract_id"), QString("c-100"));
        QVERIFY(tracker.isActive());
        QCOMPARE(log.tracking, QList<int>{1});
        QCOMPARE(memoDialogs().size(), 1);
        auto *memo = memoDialogs().value(0);
        QVERIFY(memo);
        QVERIFY(memo->isVisible());
        QCOMPARE(acceptText(memo), QString("Ok"));
    }

    // The request travels with the password; the event that shows it does not.
    void lastSnapshotEventWithoutPassword()
    {
        EventLog log;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(waitForAnswered(log, 2));
        QCOMPARE(field(0, "password"), QString("s3cret-pass"));
        QCOMPARE(field(1, "password"), QString("s3cret-pass"));
        bool sawSnapshot = false;
        for (const CNetworkRequest &request : log.lastRequests) {
            QVERIFY(!request.parameter(QStringLiteral("password")).isValid());
            if (request.requestId() == QLatin1String("snapshot")) {
                sawSnapshot = true;
                QCOMPARE(request.parameter(QStringLiteral("trigger")).toString(), QString("login"));
                QCOMPARE(request.parameter(QStringLiteral("user")).toString(), CUserData::userId());
            }
        }
        QVERIFY(sawSnapshot);
    }

    // The snapshot is offered first; the answer decides whether it goes.
    void shownSnapshot_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("sent");
        QTest::newRow("kept") << QStringList{"keep"} << true;
        QTest::newRow("discarded") << QStringList{"discard"} << false;
        QTest::newRow("discarded, then kept") << QStringList{"discard", "keep"} << false;
    }
    void shownSnapshot()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, sent);
        TestSupport::storeSetting("Snapshots/enableSnapshotNotification", true);
        EventLog log;
        CTimeTracker tracker;
        tracker.start();
        QVERIFY(waitForAnswered(log, 1));
        QTRY_COMPARE_WITH_TIMEOUT(log.snapshotsShown, 1, 30000);
        // Offered only: nothing more went out.
        QCOMPARE(trackingRequests().size(), 1);
        for (const QString &answer : answers) {
            if (answer == "keep")
                post(new SnapshotEvent(QString(), QString(), QImage(), QImage(), false, QString()));
            else
                post(new DiscardCurrentSnapshotEvent());
            settle();
        }
        // The stop's log-out follows whatever the answer sent.
        tracker.stop();
        QVERIFY(waitForAnswered(log, sent ? 3 : 2));
        QStringList statuses;
        for (int i = 0; i < trackingRequests().size(); ++i)
            statuses << field(i, "status") + "/" + field(i, "trigger");
        if (sent)
            QCOMPARE(statuses, QStringList({"C_LOGIN/", "C_NORMAL/login", "C_EXIT/sampling"}));
        else
            QCOMPARE(statuses, QStringList({"C_LOGIN/", "C_EXIT/sampling"}));
    }

    void memoDialogRequests()
    {
        CTimeTracker tracker;
        post(new ShowMemoDialogRequestEvent());
        post(new CurrentActivityIsWrongEvent());
        settle();
        QVERIFY(memoDialogs().isEmpty());

        setSignedIn(true);
        post(new ShowMemoDialogRequestEvent());
        settle();
        QCOMPARE(memoDialogs().size(), 1);
        auto *memo = memoDialogs().value(0);
        QVERIFY(memo);
        QVERIFY(memo->isVisible());
        QCOMPARE(acceptText(memo), QString("Start"));
        // A second request shows the same dialog.
        post(new ShowMemoDialogRequestEvent());
        settle();
        QCOMPARE(memoDialogs().size(), 1);
        QPointer<MemoDialog> closed = memo;
        memo->close();
        settle();
        QVERIFY(memoDialogs().isEmpty());
        QVERIFY(!closed);

        tracker.start();
        post(new CurrentActivityIsWrongEvent());
        settle();
        QCOMPARE(memoDialogs().size(), 1);
        memo = memoDialogs().value(0);
        QVERIFY(memo);
        QVERIFY(memo->isVisible());
        QCOMPARE(acceptText(memo), QString("Ok"));
    }

    // With the memo question on, a switch request shows the dialog and
    // tracking waits for its memo.
    void switchWithMemoQuestion()
    {
        TestSupport::storeSetting("TimeTracking/askForNewMemoEveryStart", true);
        EventLog log;
        CTimeTracker tracker;
        tracker.readSettings();
        tracker.switchTimeTrackerState();
        settle();
        QVERIFY(!tracker.isActive());
        QCOMPARE(memoDialogs().size(), 1);
        post(new MemoEvent(QStringLiteral("From the dialog"), DocsTask, false));
        settle();
        QVERIFY(tracker.isActive());
        QCOMPARE(log.tracking, QList<int>{1});
        QVERIFY(QTest::qWaitFor([&] { return !trackingRequests().isEmpty(); }, 30000));
        QCOMPARE(field(0, "status"), QString("C_LOGIN"));
    }

    // Without the memo question a start checks the contract first; only
    // "S_OK" lets tracking start. A second start while checking adds no check.
    void startChecksTheContract_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("starts");
        QTest::newRow("S_OK") << "S_OK" << true;
        QTest::newRow("S_PAUSE") << "S_PAUSE" << false;
        QTest::newRow("S_AUTHERR") << "S_AUTHERR" << false;
    }
    void startChecksTheContract()
    {
        QFETCH(QString, status);
        QFETCH(bool, starts);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/client/receiver/"},
                                               {"fields", QJsonObject{{"status", "C_LOGIN"}}},
                                               {"times", 1},
                                               {"delay_ms", 300},
                                               {"status_word", status},
                                               {"response", QJsonObject{{"response_message_to_user", "Not now"}}}}}));
        EventLog log;
        CTimeTracker tracker;
        post(new TTChangeStateRequestEvent(2));
        post(new TTChangeStateRequestEvent(2));
        settle();
        QVERIFY(!tracker.isActive());
        if (starts) {
            QTRY_VERIFY_WITH_TIMEOUT(tracker.isActive(), 30000);
            QVERIFY(waitForAnswered(log, 2));
            // The check, then the tracker's own log-in and its first snapshot.
            QCOMPARE(field(0, "status"), QString("C_LOGIN"));
            QCOMPARE(field(1, "status"), QString("C_LOGIN"));
            QCOMPARE(field(2, "trigger"), QString("login"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(log.paused, QStringList{"Not now"}, 30000);
            QTest::qWait(300);
            QVERIFY(!tracker.isActive());
            QCOMPARE(trackingRequests().size(), 1);
        }
        QCOMPARE(log.tracking, starts ? QList<int>{1} : QList<int>{});
    }

    // Without a valid contract a switch only asks the server for the list.
    void switchWithoutContractLogsInOnly()
    {
        CUserData::setCurrentContract(Contract());
        EventLog log;
        CTimeTracker tracker;
        post(new TTChangeStateRequestEvent(2));
        settle();
        QVERIFY(waitForAnswered(log, 1));
        QCOMPARE(field(0, "status"), QString("C_LOGIN"));
        QCOMPARE(field(0, "contract_id"), QString());
        QVERIFY(!tracker.isActive());
        QVERIFY(log.tracking.isEmpty());
    }

    void actions()
    {
        CTimeTracker tracker;
        QList<CAction *> registered;
        const CActionsModel *model = CHotkeysManager::instance()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            CAction *action = model->action(row);
            if (action->parent() == &tracker)
                registered << action;
        }
        QCOMPARE(registered.size(), 3);
        QCOMPARE(registered.at(0)->text(), QString("Start tracking time"));
        QCOMPARE(registered.at(0)->defaultShortcut().toString(), QString("Ctrl+Alt+<Page Up>"));
        QCOMPARE(registered.at(1)->text(), QString("Stop tracking time"));
        QCOMPARE(registered.at(1)->defaultShortcut().toString(), QString("Ctrl+Alt+<Page Down>"));
        QCOMPARE(registered.at(2)->text(), QString("Memo"));
        QCOMPARE(registered.at(2)->defaultShortcut().toString(), QString("Ctrl+Alt+[E]"));
        QCOMPARE(tracker.memoAction(), registered.at(2)->action());

        QAction *startAction = tracker.timeTrackingAction();
        QCOMPARE(startAction, registered.at(0)->action());
        QSignalSpy changed(&tracker, &CTimeTracker::timeTrackingActionChanged);
        startAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(tracker.isActive(), 30000);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QAction *>(), startAction);
        QCOMPARE(tracker.timeTrackingAction(), registered.at(1)->action());
        tracker.timeTrackingAction()->trigger();
        settle();
        QVERIFY(!tracker.isActive());
        // While the log-in is still on its way the Stopping box waits for it,
        // and the menus offer the start only once the stop has run.
        QTRY_COMPARE_WITH_TIMEOUT(tracker.timeTrackingAction(), startAction, 30000);
        QCOMPARE(changed.size(), 2);

        tracker.memoAction()->trigger();
        settle();
        QCOMPARE(memoDialogs().size(), 1);
    }

    void signInPointsTheCacheAtTheUser_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("folder");
        QTest::newRow("plain id") << "alice" << true;
        QTest::newRow("id with a separator") << "../bob" << false;
        QTest::newRow("dot dot") << ".." << false;
    }
    void signInPointsTheCacheAtTheUser()
    {
        QFETCH(QString, userId);
        QFETCH(bool, folder);
        TestSupport::storeSetting("UserSettings/userId", userId);
        const QString expected = CZirko::location(CZirko::SnapshotsCacheLocation) + "/" + userId;
        if (folder) {
            // One entry waits there: the sign-in offers its upload.
            CDiskCache::setCacheDirectory(expected);
            CNetworkRequest cached(QUrl(QStringLiteral("https://localhost/")), CNetworkRequest::Post);
            cached.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
            cached.setParameter(QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc());
            QVERIFY(CDiskCache().insert(cached));
        }
        CDiskCache::setCacheDirectory(QString());
        CTimeTracker tracker;
        QVERIFY(tracker.findChild<CCacheManager *>());
        TraceCapture trace;
        post(new SignInEvent(true));
        settle();
        auto *offer = TestSupport::visibleTopLevel<CachePresenceDialog>();
        QCOMPARE(offer != nullptr, folder);
        if (offer) {
            // Sign-out hides the offer; it stays for the next sign-in.
            post(new ExitRequestEvent(1));
            settle();
            QVERIFY(!offer->isVisible());
            offer->close();
        }
        if (folder) {
            QCOMPARE(CDiskCache::cacheDirectory(), expected);
            QVERIFY(QFileInfo(expected).isDir());
            // The entry must not hold back the requests of later tests.
            QVERIFY(QDir(expected).removeRecursively());
        } else {
            QVERIFY(CDiskCache::cacheDirectory().isEmpty());
            QVERIFY(trace.contains(QStringLiteral("no offline cache folder")));
        }
    }
};

QTEST_MAIN(TimeTrackerTest)
#include "tst_timetracker.moc"
