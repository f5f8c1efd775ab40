// The memo dialog made as the time tracker makes it (no parent, deleted on
// close, tracking state set, then shown), against the web-API stand-in's
// task lists, on a display of the test's own with a window manager.
#include <QtTest>

#include "core/ateventevent.h"
#include "core/atcommandevent.h"
#include "core/configv2.h"
#include "account/contractchangedevent.h"
#include "tasks/cpreviousmemosmodel.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "tasks/memodialog.h"
#include "account/memoevent.h"
#include "app/startup.h"
#include "account/teamcache.h"
#include "core/timetrackingevent.h"
#include "core/userinformationevent.h"
#include "core/zirkoeventmanager.h"
#include "network/sessionid.h"
#include "notifications/cabstractreminder.h"
#include "support/browserstub.h"
#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/taskstandin.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"
#include "tasks/ctasksmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace TaskStandIn;

namespace {

const QString Placeholder = QStringLiteral("- select an activity (required) -");

// The memo events and automation answers the dialog sends.
class BusSpy : public QObject
{
public:
    BusSpy()
    {
        ZirkoEventManager::instance()->registerReceiver(
            this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::Memo, ZirkoEvent::ATevent});
    }
    QList<QPair<QString, CTask>> memos;
    QList<bool> reminderFlags;
    QList<QStringList> answers;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Type(ZirkoEvent::Memo)) {
            auto *memo = static_cast<MemoEvent *>(event);
            memos << qMakePair(memo->memo(), memo->task());
            reminderFlags << memo->reminderChanged();
        } else {
            // Only the dialog's own: the network layer reports its requests too.
            const QStringList report = static_cast<ATeventEvent *>(event)->report();
            if (report.value(1) == QLatin1String("memo_dialog"))
                answers << report;
        }
    }
};

void setSetting(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.setValue(key, value);
}

QVariant setting(const QString &key)
{
    CSettingsV2RW settings;
    return settings.value(key);
}

QStringList items(QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

void sendBusEvent(ZirkoEvent *event)
{
    ZirkoEventManager::instance()->sendEvent(event);
    QCoreApplication::sendPostedEvents();
}

} // namespace

class MemoDialogTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;
    QPointer<MemoDialog> m_dialog;

    // As the tracker makes and shows it.
    MemoDialog *makeDialog(bool tracking = true)
    {
        m_dialog = new MemoDialog(nullptr);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->setTimeTrackingActive(tracking);
        m_dialog->show();
        return m_dialog;
    }
    template<typename T>
    T *child(const char *name) const
    {
        return m_dialog->findChild<T *>(QLatin1String(name));
    }
    QComboBox *taskList() const { return child<QComboBox>("taskList"); }
    QComboBox *previousMemos() const { return child<QComboBox>("previousMemos"); }
    QPlainTextEdit *editor() const { return child<QPlainTextEdit>("memoPlainTextEdit"); }
    QPushButton *okButton() const
    {
        return child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok);
    }
    // Shown and its task list loaded from the server.
    bool waitForTasks(int rows = 4)
    {
        return QTest::qWaitFor([&] { return m_dialog && taskList()->count() == rows && !m_dialog->tasksModel()->isLoading(); },
                               15000);
    }
    int taskListRequests() const
    {
        int count = 0;
        for (const QJsonObject &request : m_server.requests())
            count += request.value("path").toString() == taskListPath("c-100");
        return count;
    }
    void chooseTask(int row)
    {
        taskList()->setCurrentIndex(row);
        emit taskList()->activated(row);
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
        use(m_server);
        QFile::remove(TeamCache::fileName());
        QFile::remove(CPreviousMemosModel::fileName());
        CUserData::setUserName("Ann Lee");
        CUserData::setCurrentContract(contract("c-100"));
        CUserData::setTask(CTask());
        setSetting("MemoDialog/memo", QString());
        setSetting("TimeTracking/keyEnterActionInMemoDialog", "add_new_line");
        setSetting("TimeTracking/memoChangeReminderType", QVariant::fromValue(CAbstractReminder::Dialog));
        setSetting("TimeTracking/memoChangeReminderInterval", 1800000);
        setSetting("TimeTracking/keepPreviousMemos", true);
        BrowserStub::clear();
    }

    void cleanup()
    {
        delete m_dialog.data();
    }

    void form()
    {
        MemoDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Memo - Zirko Team"));
        QCOMPARE(dialog.size(), QSize(573, 512));
        QVERIFY(dialog.windowFlags() & Qt::Window);
        auto *message = dialog.findChild<QLabel *>("messageLabel");
        QCOMPARE(QString(message->metaObject()->className()), QString("CElidedLabel"));
        QCOMPARE(message->property("text").toString(), QString("Please select an assigned activity"));
        QVERIFY(message->isHidden());
        QVERIFY(dialog.findChild<QComboBox *>("taskList")->isHidden());
        auto *intervals = dialog.findChild<QComboBox *>("remindIntervals");
        QCOMPARE(items(intervals), QStringList({"15 minutes", "30 minutes", "1 hour", "2 hours", "never"}));
        QCOMPARE(intervals->currentIndex(), 1);
        auto *all = dialog.findChild<QToolButton *>("showAllTasksButton");
        QCOMPARE(all->toolTip(), QString("show all my tasks"));
        QVERIFY(!all->icon().isNull());
        auto *check = dialog.findChild<QCheckBox *>("reminderCheck");
        QVERIFY(check->isChecked());
        check->setChecked(false);
        QVERIFY(!intervals->isEnabled());
    }

    // Showing writes the contract's list to the cache file and shows it.
    void showLoadsTheTaskList()
    {
        TraceCapture trace;
        BusSpy bus;
        makeDialog();
        QVERIFY(waitForTasks());
        const QMap<QString, QString> ini = TestSupport::readIniFile(TeamCache::fileName());
        QCOMPARE(ini.value("ann/Tasks/c-100/TaskList/size"), QString("3"));
        QCOMPARE(ini.value("ann/Tasks/c-100/hash"), QString("hash-c100-1"));
        QCOMPARE(items(taskList()), QStringList({Placeholder, "T-1: Login page", "Shopping cart", "Reports"}));
        QCOMPARE(taskList()->currentIndex(), 0);
        QVERIFY(taskList()->isVisible());
        QCOMPARE(child<QLabel>("userNameLabel")->text(), QString("Ann Lee"));
        QCOMPARE(child<QLabel>("contractLabel")->text(), QString("Contract c-100"));
        QCOMPARE(okButton()->text(), QString("Ok"));
        QVERIFY(bus.answers.contains({"event", "memo_dialog", "opened"}));
        // No trace line holds the session id.
        const QString sessionId = SessionId::load().id();
        QVERIFY(!sessionId.isEmpty());
        QVERIFY(!trace.lines().join('\n').contains(sessionId));
    }

    // The cache file written three times while the dialog is open: the list
    // follows each write, the chosen task stays chosen while the list has
    // it, and the memo being typed is never touched.
    void followsTheCacheFile()
    {
        makeDialog();
        QVERIFY(waitForTasks());
        QTest::keyClicks(editor(), "half-way through a sentence");
        chooseTask(2);
        QCOMPARE(CUserData::task().id(), QString("T-2"));
        const QList<QStringList> writes{{"T-2", "T-5"}, {"T-5", "T-6", "T-2", "T-7"}, {"T-8"}};
        for (const QStringList &ids : writes) {
            CTaskList list;
            list.setContractId("c-100");
            for (const QString &id : ids)
                list.appendTask(CTask("ann", id, "Task " + id, QUrl(), "", ""));
            TeamCache::writeTaskList(list);
            QTRY_COMPARE(taskList()->count(), ids.size() + 1);
            QCOMPARE(editor()->toPlainText(), QString("half-way through a sentence"));
            const int row = ids.indexOf("T-2") + 1;
            QCOMPARE(taskList()->currentIndex(), row);
            QCOMPARE(m_dialog->currentTask().id(), row ? QString("T-2") : QString());
        }
    }

    // Back from minimised, nothing is filled in again; Ok then leaves each
    // memo once in the file.
    void minimiseAndRestore()
    {
        {
            CPreviousMemosModel seed;
            seed.appendMemo("earlier memo", QString(), QDateTime::fromSecsSinceEpoch(1700000000));
            seed.appendMemo("the stored memo", QString(), QDateTime::fromSecsSinceEpoch(1700000060));
        }
        setSetting("MemoDialog/memo", "the stored memo");
        makeDialog();
        QVERIFY(waitForTasks());
        QCOMPARE(previousMemos()->count(), 2);
        QCOMPARE(previousMemos()->currentIndex(), 1);
        editor()->setPlainText("typed since");
        chooseTask(1);
        const int requests = taskListRequests();

        const QString window = QString::number(m_dialog->winId());
        ClientProcess::xdotool({"windowminimize", "--sync", window});
        QTRY_VERIFY(m_dialog->isMinimized());
        ClientProcess::xdotool({"windowactivate", "--sync", window});
        QTRY_VERIFY(!m_dialog->isMinimized());
        QTest::qWait(300);
        QCOMPARE(editor()->toPlainText(), QString("typed since"));
        QCOMPARE(previousMemos()->count(), 2);
        QCOMPARE(taskList()->currentIndex(), 1);
        QCOMPARE(taskListRequests(), requests);

        okButton()->click();
        QTRY_VERIFY(!m_dialog);
        QFile file(CPreviousMemosModel::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        QCOMPARE(xml.count("<memo>"), 3);
        QCOMPARE(xml.count("<text>the stored memo</text>"), 1);
        QCOMPARE(xml.count("<text>earlier memo</text>"), 1);
        QCOMPARE(xml.count("<text>typed since</text>"), 1);
    }

    void okOnThePlaceholderSendsNothing()
    {
        BusSpy bus;
        makeDialog();
        QVERIFY(waitForTasks());
        editor()->setPlainText("memo");
        okButton()->click();
        QCoreApplication::sendPostedEvents();
        QVERIFY(m_dialog && m_dialog->isVisible());
        auto *message = child<QLabel>("messageLabel");
        QVERIFY(message->isVisible());
        QCOMPARE(message->property("text").toString(), QString("Please select an assigned activity"));
        QVERIFY(bus.memos.isEmpty());
        QCOMPARE(setting("MemoDialog/memo").toString(), QString());
        chooseTask(3);
        QVERIFY(message->isHidden());
    }

    void okSendsTheMemo()
    {
        BusSpy bus;
        makeDialog();
        QVERIFY(waitForTasks());
        const QString memo = QStringLiteral("  Überstunden – 日本\n");
        editor()->setPlainText(memo);
        chooseTask(1);
        okButton()->click();
        QTRY_VERIFY(!m_dialog);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bus.memos.size(), 1);
        QCOMPARE(bus.memos.at(0).first, QStringLiteral("Überstunden – 日本"));
        QCOMPARE(bus.memos.at(0).second.id(), QString("T-1"));
        QCOMPARE(bus.memos.at(0).second.description(), QString("T-1: Login page"));
        QCOMPARE(setting("MemoDialog/memo").toString(), memo);
        QCOMPARE(CUserData::task().id(), QString("T-1"));
        QCOMPARE(setting("MemoDialog/task").value<CTask>().id(), QString("T-1"));
        // The previous memo is kept without the task id.
        CPreviousMemosModel model;
        model.loadPreviousMemos();
        QCOMPARE(model.memo(0), QStringLiteral("Überstunden – 日本"));
        QCOMPARE(model.memos().at(0).taskDescription, QString(": Login page"));
    }

    void contractWithoutTasksSendsANullTask()
    {
        CUserData::setCurrentContract(contract("c-300"));
        BusSpy bus;
        makeDialog(false);
        QTRY_VERIFY(!m_dialog->tasksModel()->isLoading());
        QVERIFY(taskList()->isHidden());
        QVERIFY(child<QLabel>("assignedActivityLabel")->isHidden());
        QCOMPARE(okButton()->text(), QString("Start"));
        editor()->setPlainText("no tasks here");
        okButton()->click();
        QTRY_VERIFY(!m_dialog);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bus.memos.size(), 1);
        QVERIFY(bus.memos.at(0).second.isNull());
    }

    // After a failed load, showing the dialog again asks again.
    void showingAgainAfterANetworkError()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", taskListPath("c-100")}, {"cut_at", 0}, {"times", 1}}}));
        const int before = taskListRequests();
        makeDialog();
        QTRY_COMPARE_WITH_TIMEOUT(taskListRequests() - before, 1, 15000);
        QTRY_VERIFY(!m_dialog->tasksModel()->isLoading());
        QCOMPARE(taskList()->count(), 1);
        m_dialog->hide();
        m_dialog->show();
        QVERIFY(waitForTasks());
        QCOMPARE(taskListRequests() - before, 2);
    }

    void eventTable()
    {
        QVERIFY(m_server.setRules({taskListRule("c-100", {"T-1"})}));
        BusSpy bus;
        makeDialog();
        QVERIFY(waitForTasks(2));
        // A paused contract: Ok disabled; tracking on: "Ok".
        m_dialog->setTimeTrackingActive(false);
        QCOMPARE(okButton()->text(), QString("Start"));
        sendBusEvent(new TimeTrackingEvent(1));
        QCOMPARE(okButton()->text(), QString("Ok"));
        CUserData::setCurrentContract(contract("c-200", true));
        sendBusEvent(new ContractChangedEvent(contract("c-200", true), contract("c-100")));
        QCOMPARE(child<QLabel>("contractLabel")->text(), QString("Contract c-200"));
        QVERIFY(!okButton()->isEnabled());
        QVERIFY(waitForTasks(2));
        QCOMPARE(items(taskList()), QStringList({Placeholder, "Operations"}));
        CUserData::setCurrentContract(contract("c-100"));
        sendBusEvent(new ContractChangedEvent(contract("c-100"), contract("c-200")));
        QVERIFY(okButton()->isEnabled());
    }

    void userNameArrivesLater()
    {
        CUserData::setUserName(QString());
        makeDialog();
        auto *label = child<QLabel>("userNameLabel");
        QCOMPARE(label->text(), QString());
        sendBusEvent(new UserInformationEvent(" ", "", "", QImage(), QImage()));
        QCOMPARE(label->text(), QString());
        sendBusEvent(new UserInformationEvent("Ann", "Lee", "", QImage(), QImage()));
        QCOMPARE(label->text(), QString("Ann Lee"));
        sendBusEvent(new UserInformationEvent("Other", "Name", "", QImage(), QImage()));
        QCOMPARE(label->text(), QString("Ann Lee"));
    }

    // Real key presses through the X server.
    void keys_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Return adds a line") << "add_new_line" << "Return" << false;
        QTest::newRow("Return accepts") << "confirms_dialog" << "Return" << true;
        QTest::newRow("shift+Return reaches the editor") << "confirms_dialog" << "shift+Return" << false;
        QTest::newRow("KP_Enter reaches the editor") << "confirms_dialog" << "KP_Enter" << false;
    }
    void keys()
    {
        QFETCH(QString, action);
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        setSetting("TimeTracking/keyEnterActionInMemoDialog", action);
        CUserData::setCurrentContract(contract("c-300"));
        BusSpy bus;
        makeDialog();
        QTRY_VERIFY(!m_dialog->tasksModel()->isLoading());
        editor()->setPlainText("line");
        editor()->moveCursor(QTextCursor::End);
        editor()->setFocus();
        ClientProcess::sendKeys(m_dialog->winId(), {key});
        if (accepted) {
            QTRY_VERIFY(!m_dialog);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(bus.memos.size(), 1);
            QCOMPARE(bus.memos.at(0).first, QString("line"));
        } else {
            QTRY_COMPARE(editor()->toPlainText().split(QRegularExpression("[\\n\\x{2028}\\x{2029}]")).size(), 2);
            QVERIFY(m_dialog->isVisible());
            QVERIFY(bus.memos.isEmpty());
        }
    }

    void reminderSettings_data()
    {
        QTest::addColumn<int>("storedType");
        QTest::addColumn<bool>("checked");  // set before Ok
        QTest::addColumn<int>("row");        // chosen before Ok
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("interval");
        QTest::newRow("unchecked") << int(CAbstractReminder::Dialog) << false << 1 << 2 << 0;
        QTest::newRow("one hour after none") << int(CAbstractReminder::None) << true << 2 << 0 << 3600000;
        QTest::newRow("balloon stays") << int(CAbstractReminder::Balloon) << true << 3 << 1 << 7200000;
        QTest::newRow("never") << int(CAbstractReminder::Dialog) << true << 4 << 2 << 0;
    }
    void reminderSettings()
    {
        QFETCH(int, storedType);
        QFETCH(bool, checked);
        QFETCH(int, row);
        QFETCH(int, type);
        QFETCH(int, interval);
        // The older client's import stores a plain number.
        setSetting("TimeTracking/memoChangeReminderType", storedType);
        CUserData::setCurrentContract(contract("c-300"));
        BusSpy bus;
        makeDialog();
        auto *check = child<QCheckBox>("reminderCheck");
        auto *intervals = child<QComboBox>("remindIntervals");
        QCOMPARE(check->isChecked(), storedType != CAbstractReminder::None);
        if (storedType == CAbstractReminder::None)
            QCOMPARE(intervals->currentIndex(), 4);
        check->setChecked(checked);
        intervals->setCurrentIndex(row);
        emit intervals->activated(row);
        okButton()->click();
        QTRY_VERIFY(!m_dialog);
        QCOMPARE(CAbstractReminder::reminderType(setting("TimeTracking/memoChangeReminderType")),
                 CAbstractReminder::ReminderType(type));
        // A kind that changes is written as the type's variant.
        if (type != storedType)
            QCOMPARE(setting("TimeTracking/memoChangeReminderType").userType(),
                     qMetaTypeId<CAbstractReminder::ReminderType>());
        QCOMPARE(setting("TimeTracking/memoChangeReminderInterval").toInt(), interval);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bus.reminderFlags, QList<bool>{row != 0});
    }

    // The reminder shown follows the stored one even while memos are not kept.
    void reminderReadWithoutKeptMemos()
    {
        setSetting("TimeTracking/keepPreviousMemos", false);
        setSetting("TimeTracking/memoChangeReminderType", QVariant::fromValue(CAbstractReminder::Balloon));
        setSetting("TimeTracking/memoChangeReminderInterval", 7200000);
        MemoDialog dialog;
        QCOMPARE(dialog.findChild<QComboBox *>("remindIntervals")->currentIndex(), 3);
        QVERIFY(dialog.findChild<QCheckBox *>("reminderCheck")->isChecked());
    }

    void automation()
    {
        {
            CPreviousMemosModel seed;
            seed.appendMemo("with a task", "T-2", QDateTime::fromSecsSinceEpoch(1700000000));
            seed.appendMemo("with a lost task", "T-9", QDateTime::fromSecsSinceEpoch(1700000060));
        }
        BusSpy bus;
        makeDialog();
        QVERIFY(waitForTasks());
        auto command = [](const QStringList &words) { sendBusEvent(new ATcommandEvent(words)); };
        command({"settext", "memo_dialog", "memo", "scripted memo"});
        QCOMPARE(editor()->toPlainText(), QString("scripted memo"));
        command({"verify", "memo_dialog", "memo", "scripted"});
        command({"verify", "memo_dialog", "memo", "Scripted"});
        command({"choose", "memo_dialog", "actionlist", "no such task"});
        command({"choose", "memo_dialog", "actionlist", "Shopping cart"});
        QCOMPARE(m_dialog->currentTask().id(), QString("T-2"));
        command({"choose", "memo_dialog", "prev_memos", "with a lost task"});
        QCOMPARE(editor()->toPlainText(), QString("with a lost task"));
        QCOMPARE(m_dialog->currentTask().id(), QString("T-2"));
        chooseTask(1);
        command({"choose", "memo_dialog", "prev_memos", "with a task"});
        QCOMPARE(m_dialog->currentTask().id(), QString("T-2"));
        QCOMPARE(taskList()->currentText(), QString("Shopping cart"));
        command({"verify", "memo_dialog", "memo"});
        command({"click", "memo_dialog", "OK", "extra"});
        QVERIFY(m_dialog);
        QCoreApplication::sendPostedEvents();
        const QList<QStringList> expected{{"event", "memo_dialog", "opened"},
                                          {"verified", "memo_dialog", "memo", "scripted"},
                                          {"unverified", "memo_dialog", "memo", "Scripted"},
                                          {"choosen", "memo_dialog", "actionlist"},
                                          {"choosen", "memo_dialog", "prev_memos"},
                                          {"choosen", "memo_dialog", "prev_memos"}};
        QCOMPARE(bus.answers, expected);
        command({"click", "memo_dialog", "OK"});
        QTRY_VERIFY(!m_dialog);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(bus.memos.size(), 1);
        QCOMPARE(bus.memos.at(0).first, QString("with a task"));
    }

    void storedMemoSelectsItsPreviousEntry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        QTest::newRow("one of them") << "second" << 1;
        QTest::newRow("none of them") << "another" << 0;
    }
    void storedMemoSelectsItsPreviousEntry()
    {
        QFETCH(QString, stored);
        QFETCH(int, row);
        {
            CPreviousMemosModel seed;
            seed.appendMemo("first", QString(), QDateTime::fromSecsSinceEpoch(1700000000));
            seed.appendMemo("second", QString(), QDateTime::fromSecsSinceEpoch(1700000060));
        }
        setSetting("MemoDialog/memo", "  " + stored + "\n");
        makeDialog();
        QCOMPARE(previousMemos()->currentIndex(), row);
        QCOMPARE(editor()->toPlainText(), stored);
    }

    void showAllTasksOpensThePage()
    {
        CTaskList list;
        list.setContractId("c-100");
        list.setUrl(QUrl("https://tasks.example.com/all?contract=c%2D100"));
        list.appendTask(CTask("ann", "T-1", "Task", QUrl(), "", ""));
        TeamCache::writeTaskList(list);
        QVERIFY(m_server.setRules({QJsonObject{{"path", taskListPath("c-100")}, {"status_word", "S_OK"}}}));
        makeDialog();
        QTRY_VERIFY(!m_dialog->tasksModel()->isLoading());
        child<QToolButton>("showAllTasksButton")->click();
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls().first(), QString("https://tasks.example.com/all?contract=c-100"));
    }
};

int main(int argc, char **argv)
{
    // The memo goes through the system codec: a UTF-8 locale keeps any text.
    qputenv("LC_ALL", "C.UTF-8");
    OwnDisplay display;
    QApplication app(argc, argv);
    MemoDialogTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_memodialog.moc"
