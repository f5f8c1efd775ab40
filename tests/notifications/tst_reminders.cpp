// The memo and tracking-is-off reminders in both forms and the set-reminder
// dialog, driven by an owner that follows the main window's calling order,
// on a 1920 x 1080 display of the test's own with openbox. Intervals are
// set to 2 s.
#include <QtTest>

#include "core/configv2.h"
#include "account/cuserdata.h"
#include "core/showmemochangeballoonrequestevent.h"
#include "app/startup.h"
#include "notifications/cmemoreminder.h"
#include "notifications/csetreminderdialog.h"
#include "notifications/csuspendreminder.h"
#include "notifications/ctimemodel.h"
#include "notifications/memoballoonreminder.h"
#include "notifications/suspendballoonreminder.h"
#include "shared/celidedlabel.h"
#include "support/busrecorder.h"
#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/windowprobe.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>


namespace {

// Stands for the main window: makes, re-makes and deletes the reminders in
// the order the main window does, and counts what they ask of the tracker.
class ReminderOwner : public QWidget
{
public:
    QPointer<AbstractMemoReminder> memoReminder;
    QPointer<AbstractSuspendReminder> suspendReminder;
    QString memo = QStringLiteral("writing the docs");
    int memoDialogRequests = 0;
    int startRequests = 0;

    void createOrDeleteMemoReminder()
    {
        delete memoReminder;
        switch (AbstractMemoReminder::readReminderType()) {
        case CAbstractReminder::None:
            return;
        case CAbstractReminder::Dialog:
            memoReminder = new CMemoReminder(this);
            connect(memoReminder.data(), &AbstractMemoReminder::changeMemoRequest, [this] { ++memoDialogRequests; });
            break;
        case CAbstractReminder::Balloon:
            memoReminder = new MemoBalloonReminder(this);
            break;
        }
        memoReminder->readSettings();
        memoReminder->setMemo(memo, true);
    }
    void createOrDeleteSuspendReminder()
    {
        delete suspendReminder;
        switch (AbstractSuspendReminder::readReminderType()) {
        case CAbstractReminder::None:
            return;
        case CAbstractReminder::Balloon:
            suspendReminder = new SuspendBalloonReminder(this);
            break;
        case CAbstractReminder::Dialog:
            suspendReminder = new CSuspendReminder(this);
            connect(suspendReminder.data(), &AbstractSuspendReminder::showMemoRequest, [this] { ++memoDialogRequests; });
            connect(suspendReminder.data(), &AbstractSuspendReminder::startTrackingTimeRequest,
                    [this] { ++startRequests; });
            break;
        }
        suspendReminder->readSettings();
    }
    void trackingStarted()
    {
        delete suspendReminder;
        createOrDeleteMemoReminder();
    }
    void trackingStopped() { createOrDeleteSuspendReminder(); }
};

void store(const QString &key, const QVariant &value)
{
    TestSupport::storeSetting(QStringLiteral("TimeTracking/") + key, value);
}

QString storedInFile(const QString &key)
{
    return TestSupport::readIniFile(TestSupport::configDir() + QStringLiteral("/KVX.conf"))
        .value(QStringLiteral("TimeTracking/") + key);
}

CAbstractReminder::ReminderType storedType(const QString &key)
{
    const QVariant value = TestSupport::storedSetting(QStringLiteral("TimeTracking/") + key);
    return value.userType() == qMetaTypeId<CAbstractReminder::ReminderType>()
        ? value.value<CAbstractReminder::ReminderType>()
        : CAbstractReminder::ReminderType(-1);
}

// Window ids of top-level windows with that title, as the X server lists them
// (a search that a window going meanwhile cut short is made again).
QStringList windowsNamed(const QString &title)
{
    return ClientProcess::xdotool({"search", "--onlyvisible", "--name", QRegularExpression::escape(title)})
        .split('\n', Qt::SkipEmptyParts);
}

QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class RemindersTest : public QObject
{
    Q_OBJECT
    ReminderOwner *mOwner = nullptr;

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        QCursor::setPos(960, 540);
    }

    void init()
    {
        store(QStringLiteral("memoChangeReminderType"), QVariant::fromValue(CAbstractReminder::Dialog));
        store(QStringLiteral("memoChangeReminderInterval"), 2000);
        store(QStringLiteral("timeTrackerIsOffReminderType"), QVariant::fromValue(CAbstractReminder::Dialog));
        store(QStringLiteral("timeTrackerIsOffRemindInterval"), 2000);
        mOwner = new ReminderOwner;
    }
    void cleanup() { delete mOwner; }

    void timer()
    {
        MemoBalloonReminder reminder;
        QCOMPARE(reminder.reminderType(), CAbstractReminder::None);
        QCOMPARE(reminder.interval(), 0);
        reminder.setInterval(300000);
        QVERIFY(reminder.isTimerActive());
        reminder.setInterval(0);
        QVERIFY(!reminder.isTimerActive());
        QCOMPARE(reminder.interval(), 300000);
        reminder.startTime();
        QVERIFY(reminder.isTimerActive());
        QVERIFY(reminder.remainingTime() > 290000);
        reminder.stopTime();
        QVERIFY(!reminder.isTimerActive());
    }

    // Shown about 2 s after arming, in the middle of the cursor's screen,
    // with the memo.
    void memoWindowAppears()
    {
        mOwner->trackingStarted();
        auto *reminder = qobject_cast<CMemoReminder *>(mOwner->memoReminder.data());
        QVERIFY(reminder);
        QCOMPARE(reminder->windowFlags() & Qt::Window, Qt::Window);
        QVERIFY(reminder->isTimerActive());
        QCOMPARE(reminder->interval(), 2000);
        QVERIFY(windowsNamed("Zirko Team - Change memo").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed("Zirko Team - Change memo").isEmpty(), 10000);
        QVERIFY(reminder->isVisible());
        QCOMPARE(reminder->findChild<QPlainTextEdit *>("memoEdit")->toPlainText(), QString("writing the docs"));
        QVERIFY(reminder->findChild<QPlainTextEdit *>("memoEdit")->isReadOnly());
        const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
        QTRY_VERIFY((reminder->geometry().center() - middle).manhattanLength() < 40);
    }

    void memoButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("memoRequests");
        QTest::addColumn<int>("rejections");
        QTest::newRow("Change memo...") << "acceptButton" << 1 << 0;
        QTest::newRow("Cancel") << "cancelButton" << 0 << 1;
    }
    void memoButtons()
    {
        QFETCH(QString, name);
        QFETCH(int, memoRequests);
        QFETCH(int, rejections);
        mOwner->trackingStarted();
        auto *reminder = qobject_cast<CMemoReminder *>(mOwner->memoReminder.data());
        QSignalSpy rejected(reminder, &CMemoReminder::rejected);
        QTRY_VERIFY_WITH_TIMEOUT(reminder->isVisible(), 10000);
        QVERIFY(!reminder->isTimerActive());
        QTest::mouseClick(button(reminder, name.toLatin1()), Qt::LeftButton);
        QVERIFY(!reminder->isVisible());
        QCOMPARE(mOwner->memoDialogRequests, memoRequests);
        QCOMPARE(rejected.count(), rejections);
        QVERIFY(reminder->isTimerActive()); // armed again
        QTRY_VERIFY_WITH_TIMEOUT(reminder->isVisible(), 10000);
    }

    void memoClosedByTheWindowManager()
    {
        mOwner->trackingStarted();
        QPointer<AbstractMemoReminder> reminder = mOwner->memoReminder;
        QTRY_VERIFY_WITH_TIMEOUT(reminder->isVisible(), 10000);
        const QString id = windowsNamed("Zirko Team - Change memo").value(0);
        QVERIFY(!id.isEmpty());
        QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", "--sync", id, "key", "--clearmodifiers", "alt+F4"});
        // The window manager closes it on its own time: a loaded display
        // (the whole suite at once) took longer than the default 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(!reminder->isVisible(), 30000);
        QVERIFY(reminder);
        QVERIFY(!reminder->isTimerActive());
        QCOMPARE(mOwner->memoDialogRequests, 0);
    }

    // The preferences now say None: the timer stops, and the window goes
    // when it is next closed.
    void memoTypeNone()
    {
        mOwner->trackingStarted();
        QPointer<AbstractMemoReminder> reminder = mOwner->memoReminder;
        QTRY_VERIFY_WITH_TIMEOUT(reminder->isVisible(), 10000);
        reminder->setMemo(QStringLiteral("again"), true);
        QVERIFY(reminder->isTimerActive());
        store(QStringLiteral("memoChangeReminderType"), QVariant::fromValue(CAbstractReminder::None));
        reminder->readSettings();
        QVERIFY(!reminder->isTimerActive());
        QVERIFY(reminder);
        QTest::mouseClick(button(reminder, "cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!reminder);
        // And the owner makes none any more.
        mOwner->trackingStarted();
        QVERIFY(!mOwner->memoReminder);
    }

    void suspendWindow()
    {
        TestSupport::storeSetting(QStringLiteral("MemoDialog/memo"), QStringLiteral("saved memo"));
        mOwner->trackingStopped();
        auto *reminder = qobject_cast<CSuspendReminder *>(mOwner->suspendReminder.data());
        QVERIFY(reminder);
        QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed("Suspend reminder - Zirko Team").isEmpty(), 10000);
        QCOMPARE(WindowProbe::size(reminder), QSize(623, 113));
        QCOMPARE(reminder->findChild<CElidedLabel *>("memoLabel")->text(), QString("saved memo"));
        auto *combo = reminder->findChild<QComboBox *>("timeComboBox");
        QStringList rows;
        for (int row = 0; row < combo->count(); ++row)
            rows << combo->itemText(row);
        QCOMPARE(rows, QStringList({"2 minutes", "5 minutes", "10 minutes", "15 minutes", "30 minutes", "never"}));
        QCOMPARE(combo->currentIndex(), -1); // 2000 ms is no row
    }

    // Every way of closing it restarts the timer.
    void suspendCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("memoRequests");
        QTest::addColumn<int>("startRequests");
        QTest::newRow("Start") << "startButton" << 0 << 1;
        QTest::newRow("Change memo...") << "memoButton" << 1 << 0;
        QTest::newRow("Snooze") << "snoozeButton" << 0 << 0;
        QTest::newRow("close") << "" << 0 << 0;
    }
    void suspendCloses()
    {
        QFETCH(QString, how);
        QFETCH(int, memoRequests);
        QFETCH(int, startRequests);
        mOwner->trackingStopped();
        CAbstractReminder *reminder = mOwner->suspendReminder;
        QTRY_VERIFY_WITH_TIMEOUT(reminder->isVisible(), 10000);
        QVERIFY(!reminder->isTimerActive());
        if (how.isEmpty())
            reminder->close();
        else
            QTest::mouseClick(button(reminder, how.toLatin1()), Qt::LeftButton);
        QVERIFY(!reminder->isVisible());
        QVERIFY(reminder->isTimerActive());
        QCOMPARE(mOwner->memoDialogRequests, memoRequests);
        QCOMPARE(mOwner->startRequests, startRequests);
    }

    void suspendPicks()
    {
        mOwner->trackingStopped();
        QPointer<CSuspendReminder> reminder = qobject_cast<CSuspendReminder *>(mOwner->suspendReminder.data());
        auto *combo = reminder->findChild<QComboBox *>("timeComboBox");
        emit combo->activated(2); // "10 minutes"
        QCOMPARE(reminder->interval(), 600000);
        QVERIFY(reminder->isTimerActive());
        QCOMPARE(reminder->reminderType(), CAbstractReminder::Dialog);
        QCOMPARE(storedType("timeTrackerIsOffReminderType"), CAbstractReminder::Dialog);
        QCOMPARE(storedInFile("timeTrackerIsOffRemindInterval"), QString("600000"));

        reminder->show();
        QTRY_VERIFY(reminder->isVisible());
        emit combo->activated(5); // "never"
        QCOMPARE(storedType("timeTrackerIsOffReminderType"), CAbstractReminder::None);
        QVERIFY(storedInFile("timeTrackerIsOffReminderType").contains("CAbstractReminder::ReminderType"));
        QCOMPARE(storedInFile("timeTrackerIsOffRemindInterval"), QString("0"));
        QVERIFY(!reminder->isTimerActive());
        QVERIFY(reminder);
        reminder->close();
        QTRY_VERIFY(!reminder);
    }

    void suspendReadsTheStoredChoice_data()
    {
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("row");
        QTest::addColumn<CAbstractReminder::ReminderType>("read");
        QTest::newRow("10 minutes") << QVariant::fromValue(CAbstractReminder::Dialog) << 600000 << 2
                                    << CAbstractReminder::Dialog;
        QTest::newRow("plain 1") << QVariant(1) << 300000 << 1 << CAbstractReminder::Balloon;
        QTest::newRow("plain 7") << QVariant(7) << 300000 << 1 << CAbstractReminder::Dialog;
    }
    void suspendReadsTheStoredChoice()
    {
        QFETCH(QVariant, type);
        QFETCH(int, interval);
        QFETCH(int, row);
        QFETCH(CAbstractReminder::ReminderType, read);
        store(QStringLiteral("timeTrackerIsOffReminderType"), type);
        store(QStringLiteral("timeTrackerIsOffRemindInterval"), interval);
        QCOMPARE(AbstractSuspendReminder::readReminderType(), read);
        CSuspendReminder reminder;
        reminder.readSettings();
        QCOMPARE(reminder.findChild<QComboBox *>("timeComboBox")->currentIndex(), row);
        QCOMPARE(reminder.interval(), interval);
    }

    void setReminderDialog_data()
    {
        QTest::addColumn<CAbstractReminder::ReminderType>("storedBefore");
        QTest::addColumn<int>("row");
        QTest::addColumn<CAbstractReminder::ReminderType>("type");
        QTest::addColumn<int>("interval");
        QTest::newRow("never, None stored") << CAbstractReminder::None << 5 << CAbstractReminder::Dialog << 0;
        QTest::newRow("5 minutes, Balloon stored") << CAbstractReminder::Balloon << 1 << CAbstractReminder::Balloon
                                                   << 300000;
    }
    void setReminderDialog()
    {
        QFETCH(CAbstractReminder::ReminderType, storedBefore);
        QFETCH(int, row);
        QFETCH(CAbstractReminder::ReminderType, type);
        QFETCH(int, interval);
        store(QStringLiteral("timeTrackerIsOffReminderType"), QVariant::fromValue(storedBefore));
        CSetReminderDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Set reminder - Zirko Team"));
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QString("Reming me:"));
        auto *list = dialog.findChild<QComboBox *>("intervalList");
        QCOMPARE(list->currentText(), QString("2 minutes"));
        QCOMPARE(list->count(), 6);
        list->setCurrentIndex(row);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.show();
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(storedType("timeTrackerIsOffReminderType"), type);
        QCOMPARE(TestSupport::storedSetting("TimeTracking/timeTrackerIsOffRemindInterval").toInt(), interval);
    }

    void balloonForms()
    {
        BusRecorder manager({ZirkoEvent::ShowMemoChangeBalloonRequest, ZirkoEvent::ShowTTIsOffBalloonRequest});
        store(QStringLiteral("memoChangeReminderType"), QVariant::fromValue(CAbstractReminder::Balloon));
        store(QStringLiteral("timeTrackerIsOffReminderType"), QVariant::fromValue(CAbstractReminder::Balloon));
        mOwner->trackingStarted();
        QVERIFY(qobject_cast<MemoBalloonReminder *>(mOwner->memoReminder.data()));
        QTRY_VERIFY_WITH_TIMEOUT(manager.count(ZirkoEvent::ShowMemoChangeBalloonRequest) == 1, 10000);
        QCOMPARE(manager.events<ShowMemoChangeBalloonRequestEvent>(ZirkoEvent::ShowMemoChangeBalloonRequest)
                     .first()
                     ->memo(),
                 QString("writing the docs"));
        QVERIFY(!mOwner->memoReminder->isVisible());
        // Once per arming.
        QVERIFY(!mOwner->memoReminder->isTimerActive());
        // The balloon form re-arms even when the type is now None.
        store(QStringLiteral("memoChangeReminderType"), QVariant::fromValue(CAbstractReminder::None));
        mOwner->memoReminder->readSettings();
        QVERIFY(mOwner->memoReminder->isTimerActive());

        mOwner->trackingStopped();
        QVERIFY(qobject_cast<SuspendBalloonReminder *>(mOwner->suspendReminder.data()));
        QTRY_VERIFY_WITH_TIMEOUT(manager.count(ZirkoEvent::ShowTTIsOffBalloonRequest) == 1, 10000);

        // Given the same interval again, a running timer is left alone.
        SuspendBalloonReminder suspend;
        suspend.readSettings();
        QTest::qWait(500);
        suspend.readSettings();
        QVERIFY(suspend.isTimerActive());
        QVERIFY(suspend.remainingTime() <= 1600);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_ON(RemindersTest, "1920x1080x24")

#include "tst_reminders.moc"
