#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QSpinBox>

#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "notifications/cabstractreminder.h"
#include "settings/cadvancedeventssettingspage.h"
#include "settings/cconversationssettingspage.h"
#include "settings/cgeneralsettingspage.h"
#include "settings/ctimetrackingsettingspage.h"
#include "pagetools.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

using PageTools::child;
using PageTools::userFile;

namespace {
void clearGroup(const QString &group)
{
    CSettingsV2RW settings;
    settings.remove(group);
}

QStringList autostartFiles()
{
    return QDir(QDir::homePath() + "/.config/autostart").entryList({"*.desktop"}, QDir::Files);
}
} // namespace

class tst_Pages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaTypeStreamOperators<CAbstractReminder::ReminderType>("CAbstractReminder::ReminderType");
        const QString folder = TestSupport::configDir() + "/pages";
        QVERIFY(QDir().mkpath(folder));
        ConfigV2::set_path2files(folder);
    }

    void init()
    {
        clearGroup("General");
        clearGroup("TimeTracking");
        clearGroup("Advanced");
        clearGroup("Conversations");
    }

    // The "Conversations" page shows what is stored (the embedded defaults
    // when nothing is); a text it does not know selects neither button and
    // is stored as the first choice.
    void conversations_data()
    {
        QTest::addColumn<QVariant>("loadHistory");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("nothing stored") << QVariant() << QString() << QString()
                                        << "loadHistoryCheck insertNewLineButton separateButton"
                                        << QStringList{"true", "insertNewLine", "windows"};
        QTest::newRow("other choices") << QVariant(false) << "sendsTypedMessage"
                                       << "tabs"
                                       << "sendMessageButton useTabsButton"
                                       << QStringList{"false", "sendsTypedMessage", "tabs"};
        QTest::newRow("unknown texts") << QVariant(true) << "Tabs"
                                       << "window"
                                       << "loadHistoryCheck" << QStringList{"true", "insertNewLine", "windows"};
    }
    void conversations()
    {
        QFETCH(QVariant, loadHistory);
        QFETCH(QString, action);
        QFETCH(QString, view);
        QFETCH(QString, checked);
        QFETCH(QStringList, written);
        if (loadHistory.isValid())
            TestSupport::storeSetting("Conversations/loadHistory", loadHistory);
        if (!action.isEmpty())
            TestSupport::storeSetting("Conversations/Ctrl_Enter_action", action);
        if (!view.isEmpty())
            TestSupport::storeSetting("Conversations/conversationView", view);
        CConversationsSettingsPage page;
        const QStringList buttons{"loadHistoryCheck", "insertNewLineButton", "sendMessageButton", "useTabsButton",
                                  "separateButton"};
        QStringList on;
        for (const QString &name : buttons) {
            if (child<QAbstractButton>(&page, qPrintable(name))->isChecked())
                on << name;
        }
        QCOMPARE(on.join(' '), checked);
        page.writeSettings();
        // A value equal to its default is kept by the defaults alone.
        CSettingsV2RO stored;
        stored.beginGroup("Conversations");
        QCOMPARE((QStringList{stored.value("loadHistory").toString(), stored.value("Ctrl_Enter_action").toString(),
                              stored.value("conversationView").toString()}),
                 written);
    }

    // The defaults are shown, and stored only by the next store.
    void conversationsRestore()
    {
        TestSupport::storeSetting("Conversations/loadHistory", false);
        TestSupport::storeSetting("Conversations/conversationView", "tabs");
        CConversationsSettingsPage page;
        const QMap<QString, QString> before = userFile();
        page.restoreDefaults();
        QVERIFY(child(&page, "loadHistoryCheck")->isChecked());
        QVERIFY(child<QRadioButton>(&page, "separateButton")->isChecked());
        QVERIFY(!child<QRadioButton>(&page, "useTabsButton")->isChecked());
        QCOMPARE(userFile(), before);
    }

    void generalDefaults()
    {
        CGeneralSettingsPage page;
        QVERIFY(!child(&page, "launchAtSystemStartup")->isChecked());
        QVERIFY(!child(&page, "signInAtLaunch")->isChecked());
        QVERIFY(child(&page, "confirmExit")->isChecked());
        QVERIFY(child<QRadioButton>(&page, "openTeamRoom")->isChecked());
    }

    // An unknown action leaves both buttons clear and stores an empty text.
    void generalUnknownAction()
    {
        TestSupport::storeSetting("General/doubleClickOnTrayIconAction", "Open_Team_Room");
        CGeneralSettingsPage page;
        QVERIFY(!child<QRadioButton>(&page, "openTeamRoom")->isChecked());
        QVERIFY(!child<QRadioButton>(&page, "switchTimeTraking")->isChecked());
        page.writeSettings();
        QCOMPARE(userFile().value("General/doubleClickOnTrayIconAction"), QString(""));
    }

    // Storing the page makes or removes the autostart entry, whether or
    // not the box changed; restoring the defaults alone touches nothing.
    void generalAutostart()
    {
        CGeneralSettingsPage page;
        child(&page, "launchAtSystemStartup")->setChecked(true);
        page.writeSettings();
        const QStringList files = autostartFiles();
        QCOMPARE(files.size(), 1);
        QFile entry(QDir::homePath() + "/.config/autostart/" + files.first());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("X-GNOME-Autostart-enabled=true"));
        entry.close();

        page.restoreDefaults();
        QVERIFY(!child(&page, "launchAtSystemStartup")->isChecked());
        QCOMPARE(autostartFiles().size(), 1);
        CGeneralSettingsPage second;
        QVERIFY(second.findChild<QCheckBox *>("launchAtSystemStartup")->isChecked());
        page.writeSettings();
        QCOMPARE(autostartFiles(), QStringList());
    }

    void timeTrackingDefaults()
    {
        CTimeTrackingSettingsPage page;
        QVERIFY(!child(&page, "setReminderOnStop")->isChecked());
        QVERIFY(child(&page, "stopWhileLocked")->isChecked());
        QVERIFY(child<QRadioButton>(&page, "dialog")->isChecked());
        QCOMPARE(child<QComboBox>(&page, "startStopInterval")->currentText(), QString("5 minutes"));
        QVERIFY(child<QRadioButton>(&page, "memoDialog")->isChecked());
        QCOMPARE(child<QComboBox>(&page, "memoChangeInterval")->currentText(), QString("30 minutes"));
        QCOMPARE(child<QComboBox>(&page, "memoIdleInterval")->currentText(), QString("15 minutes"));
        QCOMPARE(child<QComboBox>(&page, "memoAskInterval")->currentText(), QString("15 minutes"));
        QVERIFY(child(&page, "keepPrevMemos")->isChecked());
        QCOMPARE(child<QSpinBox>(&page, "keepMemoCount")->value(), 10);
        QVERIFY(!child<QSpinBox>(&page, "expiresMemoDaysCount")->isEnabled());
        QVERIFY(child<QRadioButton>(&page, "addNewLine")->isChecked());

        // Every key goes to the file on a store; the defaults stay out of it.
        child(&page, "setReminderOnStop")->setChecked(true);
        child<QRadioButton>(&page, "balloon")->setChecked(true);
        child<QComboBox>(&page, "startStopInterval")->setCurrentIndex(0);
        page.writeSettings();
        const QMap<QString, QString> stored = userFile();
        QCOMPARE(stored.value("TimeTracking/setReminderOnStop"), QString("true"));
        QCOMPARE(stored.value("TimeTracking/timeTrackerIsOffRemindInterval"), QString("120000"));
        QVERIFY(stored.value("TimeTracking/timeTrackerIsOffReminderType").startsWith("@Variant("));
        QVERIFY(!stored.contains("TimeTracking/keepPreviousMemosCount"));
    }

    // Stored values of the wrong type or range show the default or the
    // nearest allowed value with one warning each, and are stored as shown
    // only when the page is.
    void wrongValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("count 150") << "keepPreviousMemosCount" << QVariant(150) << "keepMemoCount" << 99 << "99";
        QTest::newRow("count -3") << "keepPreviousMemosCount" << QVariant(-3) << "keepMemoCount" << 0 << "0";
        QTest::newRow("count abc") << "keepPreviousMemosCount" << QVariant("abc") << "keepMemoCount" << 10
                                   << "";
        QTest::newRow("days 1000") << "previousMemosExpiresDaysCount" << QVariant(1000) << "expiresMemoDaysCount"
                                   << 99 << "99";
    }

    void wrongValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, widget);
        QFETCH(int, shown);
        QFETCH(QString, written);
        TestSupport::storeSetting("TimeTracking/" + key, stored);
        const QString before = userFile().value("TimeTracking/" + key);
        TraceCapture trace;
        CTimeTrackingSettingsPage page;
        QCOMPARE(page.findChild<QSpinBox *>(widget)->value(), shown);
        QCOMPARE(trace.matching(key).size(), 1);
        QCOMPARE(userFile().value("TimeTracking/" + key), before);
        page.writeSettings();
        QCOMPARE(userFile().value("TimeTracking/" + key), written);
    }

    // The reminder kinds come back as the user type, whatever wrote them:
    // this program, an older one as a plain number, or the Qt 4 form of the
    // embedded defaults; something else shows Dialog with a warning.
    void reminderTypes_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("warnings");
        QTest::newRow("user type balloon") << QVariant::fromValue(CAbstractReminder::Balloon) << "balloon" << 0;
        QTest::newRow("user type none") << QVariant::fromValue(CAbstractReminder::None) << "none" << 0;
        QTest::newRow("plain 1") << QVariant(1) << "balloon" << 0;
        QTest::newRow("number 7") << QVariant(7) << "dialog" << 1;
        QTest::newRow("text") << QVariant("Balloon") << "dialog" << 1;
    }

    void reminderTypes()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, button);
        QFETCH(int, warnings);
        TestSupport::storeSetting("TimeTracking/timeTrackerIsOffReminderType", stored);
        TraceCapture trace;
        CTimeTrackingSettingsPage page;
        QVERIFY(page.findChild<QRadioButton *>(button)->isChecked());
        QCOMPARE(trace.matching("names no kind").size(), warnings);
        page.writeSettings();
        const QVariant back = TestSupport::storedSetting("TimeTracking/timeTrackerIsOffReminderType");
        if (button == "dialog") {
            // The default: nothing left in the file, the default reads back.
            QVERIFY(!userFile().contains("TimeTracking/timeTrackerIsOffReminderType"));
        } else {
            QCOMPARE(back.userType(), qMetaTypeId<CAbstractReminder::ReminderType>());
        }
        QCOMPARE(back.userType(), qMetaTypeId<CAbstractReminder::ReminderType>());
    }

    void eventsKey()
    {
        CAdvancedEventsSettingsPage page;
        QVERIFY(child(&page, "playSoundCheck")->isChecked());
        child(&page, "playSoundCheck")->setChecked(false);
        page.writeSettings();
        QFile file(ConfigV2::instance()->userFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("[Advanced]\nEvents\\playSound=false"), text.constData());
        page.readSettings();
        QVERIFY(!child(&page, "playSoundCheck")->isChecked());
        page.restoreDefaults();
        QVERIFY(child(&page, "playSoundCheck")->isChecked());
    }
};

QTEST_MAIN(tst_Pages)
#include "tst_pages.moc"
