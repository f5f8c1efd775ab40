// The preferences dialog of the real program on a display of the test's own
// (openbox), driven with xdotool as a user would: Tools > Preferences opens
// it, every item of the tree shows its page (a grab of each in the test
// artefacts), the General, Time Tracking and Events pages reach the settings
// file and the desktop's autostart folder, Apply and Ok each report the
// change once, the last page comes back at the next opening, an out of range
// count is stored as the nearest allowed one, the Linux specific, Connection
// and Advanced General pages store a change each, which the next start
// shows, and reset all after the question, and a settings file that cannot
// be written is named in a message box and left as it was.
#include <QtTest>

#include <QDir>
#include <QSettings>

#include <memory>

#include "hotkeys/hotkeytools.h"
#include "support/clientprocess.h"
#include "support/grabbedimage.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/windowprobe.h"

#include "preferencesprogram.h"
#include "testpaths.h"

using namespace PreferencesProgram;

namespace {
// Check boxes of the pages.
const QPoint FirstCheckBox(380, 31); // General: "Launch at system startup"
const QPoint SignInOnLaunch(360, 55);
const QPoint ReminderOnStop(380, 59); // Time Tracking: "Set reminder on stop"
const QPoint OffReminderBalloon(590, 112); // Time Tracking: "Balloon" of the off reminder
const QPoint PlaySound(350, 59); // Events
const QPoint LoadHistoryBox(380, 31); // Conversations: "Load history in conversation window"
// The hotkeys page: its search field, and its rows (Action, Shortcut).
const QPoint SearchField(640, 31);
const int FirstHotkeyY = 85;
const int HotkeyRowHeight = 17;
const int MemoHotkey = 2;
const int MeterHotkey = 6;
const int PreferencesHotkey = 11;
QPoint shortcutCell(int row)
{
    return QPoint(700, FirstHotkeyY + row * HotkeyRowHeight);
}
QRect hotkeyRowArea(int row)
{
    return QRect(292, FirstHotkeyY + row * HotkeyRowHeight - 7, 660, 14);
}

// How many rows of the hotkeys view show text, counted from the top.
int hotkeyRows(qulonglong dialog)
{
    const QImage image(WindowProbe::grab(dialog, QStringLiteral("preferences-hotkeys-rows")));
    int rows = 0;
    for (; rows < 20; ++rows) {
        const QRect area = hotkeyRowArea(rows).intersected(image.rect());
        bool text = false;
        for (int y = area.top(); y <= area.bottom() && !text; ++y) {
            for (int x = area.left(); x < area.left() + 90 && !text; ++x)
                text = qGray(image.pixel(x, y)) < 100;
        }
        if (!text)
            break;
    }
    return rows;
}
} // namespace

class SettingsProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    Driver m_driver{m_sandbox};

    QString log() const { return m_sandbox.log(); }
    int count(const QString &text) const { return log().count(text); }
    QString userFile() const { return m_sandbox.configDir() + QStringLiteral("/KVX.conf"); }
    QVariant stored(const QString &key) const
    {
        return QSettings(userFile(), QSettings::IniFormat).value(key);
    }
    void preset(const QString &key, const QVariant &value) const
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
    }
    static QString autostartFolder() { return QDir::homePath() + QStringLiteral("/.config/autostart"); }
    static QStringList autostartFiles()
    {
        return QDir(autostartFolder()).entryList({QStringLiteral("*.desktop")}, QDir::Files);
    }
    static QString pageShown(int page, const QString &title) { return Driver::pageShown(page, title); }
    int changes() const { return m_driver.changes(); }
    static qulonglong openPreferences(qint64 pid, qulonglong mainWindow)
    {
        return Driver::openPreferences(pid, mainWindow);
    }
    qulonglong startWithPreferences(ClientProcess &client, qulonglong *mainWindow = nullptr)
    {
        return m_driver.startWithPreferences(client, mainWindow);
    }
    bool showRow(qulonglong dialog, int row) { return m_driver.showRow(dialog, row); }
    bool clickFor(qulonglong window, const QPoint &at, const QString &text, int more = 1)
    {
        return m_driver.clickFor(window, at, text, more);
    }
    QString trail() const { return m_driver.trail(); }
    // The text a field of the window puts on the clipboard with the keys.
    static QString copiedText(qulonglong window, const QStringList &keys)
    {
        QProcess::execute(QStringLiteral("xclip"), {"-selection", "clipboard", "-i", "/dev/null"});
        ClientProcess::sendKeys(window, keys);
        QString text;
        const bool copied = QTest::qWaitFor(
            [&] {
                QProcess xclip;
                xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
                xclip.waitForFinished(5000);
                text = QString::fromUtf8(xclip.readAllStandardOutput());
                return !text.isEmpty();
            },
            10000);
        return copied ? text : QString();
    }
    static QString handled(const QString &action)
    {
        return QStringLiteral("CActionPrivate::_q_handleActivate \"%1\" : action is enabled").arg(action);
    }
    // Presses keys and waits until the log has one more line with text.
    bool pressFor(const QString &keys, const QString &text)
    {
        const int before = count(text);
        return HotkeyTools::press(keys) && QTest::qWaitFor([&] { return count(text) > before; }, 15000);
    }
    // Opens the shortcut editor on a row of the hotkeys page: it records,
    // the hotkeys are off.
    bool openEditor(qulonglong dialog, int row)
    {
        const QString recording = QStringLiteral("CShortcutEditor: disable global hotkeys processing");
        const int before = count(recording);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QPoint at = shortcutCell(row);
            ClientProcess::xdotool({"mousemove", "--sync", "--window", QString::number(dialog), QString::number(at.x()),
                                    QString::number(at.y())});
            ClientProcess::xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
            if (QTest::qWaitFor([&] { return count(recording) > before; }, 5000))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
    }
    void init()
    {
        m_sandbox.reset();
        QDir(autostartFolder()).removeRecursively();
        preset("General/confirmExit", false);
    }
    void cleanup()
    {
        TestSupport::setUnwritable(userFile(), false);
        const QString folder = TestPaths::artefacts();
        QDir().mkpath(folder);
        const QString copy = folder + QStringLiteral("/settings-") + QString::fromLatin1(QTest::currentTestFunction())
                             + QStringLiteral(".log");
        QFile::remove(copy);
        QFile::copy(m_sandbox.logFile(), copy);
    }

    // Every item of the tree shows its page; General's autostart box makes
    // and removes the desktop's autostart entry; Time Tracking and Events
    // reach the file on Apply; Apply then Ok are two changes; the dialog
    // closed on Connection opens there again.
    void pages()
    {
        preset("TimeTracking/keepPreviousMemosCount", 150);
        ClientProcess client;
        qulonglong window = 0;
        qulonglong dialog = startWithPreferences(client, &window);
        QVERIFY2(dialog, qPrintable(client.errorText() + trail()));
        const qint64 pid = client.pid();
        // The first opening shows General.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(pageShown(2, "General")), 10000);

        const int rows = int(sizeof(Rows) / sizeof(Rows[0]));
        QCOMPARE(rows, 14);
        for (int row = 1; row <= rows; ++row) {
            const int at = row % rows;
            QVERIFY2(showRow(dialog, at), qPrintable(QString::fromLatin1(Rows[at].title) + '\n' + trail()));
            const QString name = QStringLiteral("preferences-%1-%2")
                                     .arg(at, 2, 10, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(Rows[at].title).replace(' ', '-').toLower());
            QVERIFY(!WindowProbe::grab(dialog, name).isEmpty());
        }

        // General: autostart on with Ok gives the desktop entry.
        ClientProcess::click(dialog, FirstCheckBox, 1);
        const int before = changes();
        ClientProcess::click(dialog, OkButton, 1);
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsTitled(DialogTitle, pid) == 0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(changes(), before + 1, 10000);
        QCOMPARE(autostartFiles().size(), 1);
        const QString entry = ClientSandbox::readText(autostartFolder() + '/' + autostartFiles().first());
        QVERIFY2(entry.contains("X-GNOME-Autostart-enabled=true"), qPrintable(entry));
        QCOMPARE(stored("General/launchAtSystemStartup").toBool(), true);
        // The count out of range was stored as the nearest allowed one.
        QCOMPARE(stored("TimeTracking/keepPreviousMemosCount").toInt(), 99);

        // Autostart off again removes it; Apply then Ok are two changes.
        dialog = openPreferences(pid, window);
        QVERIFY2(dialog, qPrintable(trail()));
        ClientProcess::click(dialog, FirstCheckBox, 1);
        QVERIFY2(clickFor(dialog, ApplyButton, "CMainWindow::readRemindersSettings : TT is on"), qPrintable(trail()));
        QTRY_VERIFY_WITH_TIMEOUT(autostartFiles().isEmpty(), 10000);
        QCOMPARE(stored("General/launchAtSystemStartup").toBool(), false);

        // Time Tracking: its first box, Apply.
        const bool onStop = stored("TimeTracking/setReminderOnStop").toBool();
        QVERIFY(showRow(dialog, TimeTrackingRow));
        ClientProcess::click(dialog, ReminderOnStop, 1);
        ClientProcess::click(dialog, OffReminderBalloon, 1);
        QVERIFY2(clickFor(dialog, ApplyButton, "CMainWindow::readRemindersSettings : TT is on"), qPrintable(trail()));
        QCOMPARE(stored("TimeTracking/setReminderOnStop").toBool(), !onStop);
        // The reminder type is written as the user type it is read as, in
        // the embedded defaults' form.
        const QString text = ClientSandbox::readText(userFile());
        QVERIFY2(text.contains("timeTrackerIsOffReminderType=@Variant(\\0\\0\\0\\x7f\\0\\0\\0 "
                               "CAbstractReminder::ReminderType"),
                 qPrintable(text));

        // Events: "Play sound" (on by default) off, then Ok on Connection.
        QVERIFY(showRow(dialog, EventsRow));
        ClientProcess::click(dialog, PlaySound, 1);
        QVERIFY(showRow(dialog, ConnectionRow));
        const int beforeOk = changes();
        ClientProcess::click(dialog, OkButton, 1);
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsTitled(DialogTitle, pid) == 0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(changes(), beforeOk + 1, 10000);
        QVERIFY2(ClientSandbox::readText(userFile()).contains("Events\\playSound=false"), qPrintable(trail()));
        QCOMPARE(stored("CSettingsWidget/currentIndexRow").toInt(), 3);
        QCOMPARE(stored("CSettingsWidget/parentRow").toInt(), 4);

        // The next opening shows Connection.
        const int connection = count(pageShown(12, "Connection"));
        dialog = openPreferences(pid, window);
        QVERIFY2(dialog, qPrintable(trail()));
        QTRY_COMPARE_WITH_TIMEOUT(count(pageShown(12, "Connection")), connection + 1, 10000);
        QVERIFY(!WindowProbe::grab(dialog, QStringLiteral("preferences-reopened-on-connection")).isEmpty());
        ClientProcess::click(dialog, CancelButton, 1);
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsTitled(DialogTitle, pid) == 0, 15000);
        QVERIFY(!log().contains("preferences not saved"));
    }

    // Conversations: history loading off and "Use tabs" (Tab to the
    // selected radio of each group, Up to the one above, Space), then Ok.
    void conversationsPage()
    {
        ClientProcess client;
        qulonglong window = 0;
        const qulonglong dialog = startWithPreferences(client, &window);
        QVERIFY2(dialog, qPrintable(client.errorText() + trail()));
        QVERIFY2(showRow(dialog, ConversationsRow), qPrintable(trail()));
        ClientProcess::click(dialog, LoadHistoryBox, 1);
        ClientProcess::xdotool({"key", "--delay", "100", "Tab", "Tab", "Up", "space"});
        QVERIFY(!WindowProbe::grab(dialog, QStringLiteral("preferences-conversations-tabs")).isEmpty());
        ClientProcess::click(dialog, OkButton, 1);
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsTitled(DialogTitle, client.pid()) == 0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(stored("Conversations/conversationView").toString(), QStringLiteral("tabs"), 10000);
        QCOMPARE(stored("Conversations/loadHistory").toString(), QStringLiteral("false"));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // The last pages store through the dialog: the Linux specific page takes
    // the focus in its command field (a missing program is stored as typed);
    // the Connection page stores the computer name and a SOCKS 5 proxy whose
    // password no settings file holds in clear; the Advanced General page
    // stores the size limit in bytes; the next start shows the changes; the
    // reset, after the question, brings back the defaults with the next Apply.
    void lastPages()
    {
        auto client = std::make_unique<ClientProcess>();
        qulonglong window = 0;
        qulonglong dialog = startWithPreferences(*client, &window);
        QVERIFY2(dialog, qPrintable(client->errorText() + trail()));
        const QString applied = QStringLiteral("CMainWindow::readRemindersSettings : TT is on");

        QVERIFY(showRow(dialog, LinuxSpecificRow));
        ClientProcess::sendKeys(dialog, {"ctrl+a", "slash", "b", "i", "n", "slash", "t", "a"});
        QVERIFY(!WindowProbe::grab(dialog, QStringLiteral("preferences-linux-specific-missing-command")).isEmpty());

        QVERIFY(showRow(dialog, ConnectionRow));
        ClientProcess::click(dialog, ComputerNameField, 1);
        ClientProcess::xdotool({"key", "ctrl+a", "d", "e", "s", "k", "minus", "e", "2", "e"});
        ClientProcess::click(dialog, PersistentProxyBox, 1);
        ClientProcess::click(dialog, ProxyPasswordField, 1);
        ClientProcess::xdotool({"type", "Sekr3tPass"});
        ClientProcess::click(dialog, ProxyTypeCombo, 1);
        ClientProcess::xdotool({"key", "--delay", "200", "Up", "Return"});
        QVERIFY(!WindowProbe::grab(dialog, QStringLiteral("preferences-connection-changed")).isEmpty());
        QVERIFY2(clickFor(dialog, ApplyButton, applied), qPrintable(trail()));
        QCOMPARE(stored("Native/archiveCommand").toString(), QString("/bin/ta"));
        QCOMPARE(stored("Advanced/Connection/computerName").toString(), QString("desk-e2e"));
        QCOMPARE(stored("Advanced/Connection/usePersistentProxy").toBool(), true);
        QVERIFY2(ClientSandbox::readText(userFile()).contains("Connection\\persistentProxyType=SOCKS 5"),
                 qPrintable(ClientSandbox::readText(userFile())));
        const QString passwords = QFileInfo(userFile()).absolutePath() + QStringLiteral("/KVX_passwords.conf");
        QVERIFY(ClientSandbox::readText(passwords).contains("persistentProxyPassword="));
        for (const QString &file : {userFile(), passwords})
            QVERIFY(!ClientSandbox::readText(file).contains("Sekr3tPass"));

        QVERIFY(showRow(dialog, AdvancedGeneralRow));
        ClientProcess::click(dialog, LimitLogSizeBox, 1);
        ClientProcess::click(dialog, LogSizesCombo, 1);
        ClientProcess::xdotool({"key", "--delay", "200", "Down", "Down", "Down", "Return"});
        QVERIFY2(clickFor(dialog, ApplyButton, applied), qPrintable(trail()));
        QCOMPARE(stored("Advanced/General/logFileMaxSize").toLongLong(), qint64(5242880));

        // The next start reads the changes back: the fields show them.
        ClientProcess::click(dialog, CancelButton, 1);
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsTitled(DialogTitle, client->pid()) == 0, 15000);
        client.reset(); // killed: what Apply wrote is in the files already
        client = std::make_unique<ClientProcess>();
        dialog = startWithPreferences(*client, &window);
        QVERIFY2(dialog, qPrintable(client->errorText() + trail()));
        QVERIFY(showRow(dialog, LinuxSpecificRow));
        QCOMPARE(copiedText(dialog, {"ctrl+a", "ctrl+c"}), QString("/bin/ta"));
        QVERIFY(showRow(dialog, ConnectionRow));
        ClientProcess::click(dialog, ComputerNameField, 1);
        QCOMPARE(copiedText(dialog, {"ctrl+a", "ctrl+c"}), QString("desk-e2e"));
        QVERIFY(showRow(dialog, AdvancedGeneralRow));

        // Reset all: the question, Yes, and the defaults reach the file
        // with Apply.
        ClientProcess::click(dialog, ResetAllButton, 1);
        const qulonglong question = ClientProcess::findWindow(QStringLiteral("Preferences - Zirko Team"), client->pid(), 10000);
        QVERIFY2(question, qPrintable(trail()));
        ClientProcess::sendKeys(question, {"Return"});
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsTitled("Preferences - Zirko Team", client->pid()) == 0, 10000);
        QVERIFY2(clickFor(dialog, ApplyButton, applied), qPrintable(trail()));
        // A value equal to its default leaves the file.
        QCOMPARE(QSettings(userFile(), QSettings::IniFormat).value("Native/archiveCommand", "/bin/tar").toString(),
                 QString("/bin/tar"));
        QCOMPARE(stored("Advanced/Connection/usePersistentProxy").toBool(), false);
        QCOMPARE(stored("Advanced/General/limitSizeOfLog").toBool(), false);
        QCOMPARE(stored("Advanced/Connection/computerName").toString(), QString("desk-e2e"));
        ClientProcess::click(dialog, CancelButton, 1);
        QTRY_VERIFY_WITH_TIMEOUT(ClientProcess::windowsTitled(DialogTitle, client->pid()) == 0, 15000);
    }

    // The hotkeys page: the search filters the rows; a combination of
    // another action gets the red message and Return takes it from that
    // action; hotkeys work again after Escape on the editor and with the
    // dialog hidden while one records; a combination another program holds
    // shows as taken.
    void hotkeys()
    {
        ClientProcess client;
        const qulonglong dialog = startWithPreferences(client);
        QVERIFY2(dialog, qPrintable(client.errorText() + trail()));
        const qint64 pid = client.pid();
        QVERIFY2(showRow(dialog, HotkeysRow), qPrintable(trail()));
        QTRY_COMPARE_WITH_TIMEOUT(hotkeyRows(dialog), 12, 10000);

        ClientProcess::click(dialog, SearchField, 1);
        ClientProcess::xdotool({"type", "--delay", "50", "snap"});
        // The three snap commands and "Last snapshot".
        QTRY_COMPARE_WITH_TIMEOUT(hotkeyRows(dialog), 4, 10000);
        ClientProcess::xdotool({"key", "ctrl+a", "BackSpace"});
        QTRY_COMPARE_WITH_TIMEOUT(hotkeyRows(dialog), 12, 10000);

        // Escape on the editor: the hotkeys are back.
        QVERIFY2(openEditor(dialog, MemoHotkey), qPrintable(trail()));
        ClientProcess::xdotool({"key", "Escape"});
        QVERIFY2(pressFor("ctrl+alt+e", handled("Memo")), qPrintable(trail()));
        QCOMPARE(ClientProcess::windowsTitled(DialogTitle, pid), 1);

        // Team Room's combination on Memo: the red message; Return takes it.
        // The Cancel button's icon is red too.
        const QImage plain(WindowProbe::grab(dialog, QStringLiteral("preferences-hotkeys-before")));
        const int red = GrabbedImage::reddish(plain, plain.rect());
        QVERIFY2(openEditor(dialog, MemoHotkey), qPrintable(trail()));
        ClientProcess::xdotool({"key", "ctrl+alt+t"});
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage shown(WindowProbe::grab(dialog, QStringLiteral("preferences-hotkeys-in-use")));
                return GrabbedImage::reddish(shown, shown.rect()) > red + 50;
            }(),
            10000);
        QVERIFY(!log().contains(handled("Team Room")));
        ClientProcess::xdotool({"key", "Return"});

        // Another program takes the combination being recorded for
        // Preferences (the X server gives held keys to their holder alone):
        // it is kept, shown taken in red.
        QVERIFY2(openEditor(dialog, PreferencesHotkey), qPrintable(trail()));
        const int typed = count("CShortcutEditor::keyPressEvent");
        ClientProcess::xdotool({"key", "ctrl+alt+y"});
        QTRY_VERIFY_WITH_TIMEOUT(count("CShortcutEditor::keyPressEvent") > typed, 10000);
        GrabHolder other;
        QVERIFY2(other.hold(29, {0x0C, 0x1C}), qPrintable(other.errorText())); // Ctrl+Alt+Y
        ClientProcess::xdotool({"key", "Return"});
        QVERIFY2(clickFor(dialog, ApplyButton, "CMainWindow::readRemindersSettings : TT is on"), qPrintable(trail()));
        QCOMPARE(stored("Global shortcuts/Memo").toString(), QString("Ctrl+Alt+[T]"));
        QVERIFY(QSettings(userFile(), QSettings::IniFormat).contains("Global shortcuts/Team Room"));
        QCOMPARE(stored("Global shortcuts/Team Room").toString(), QString());
        QCOMPARE(stored("Global shortcuts/Preferences").toString(), QString("Ctrl+Alt+[Y]"));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("is taken by another program"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage taken(WindowProbe::grab(dialog, QStringLiteral("preferences-hotkeys-taken")));
                return GrabbedImage::reddish(taken, hotkeyRowArea(PreferencesHotkey)) > 20;
            }(),
            10000);

        // The dialog hidden while an editor records: the hotkeys are back,
        // Memo now on Ctrl+Alt+T.
        QVERIFY2(openEditor(dialog, MeterHotkey), qPrintable(trail()));
        ClientProcess::xdotool({"windowminimize", "--sync", QString::number(dialog)});
        QVERIFY2(pressFor("ctrl+alt+t", handled("Memo")), qPrintable(trail()));
        QVERIFY(!log().contains(handled("Team Room")));
    }

    // A settings file that cannot be written: Apply names it in a box, no
    // change is reported, the dialog stays and the file is as it was.
    void unwritableFile()
    {
        ClientProcess client;
        const qulonglong dialog = startWithPreferences(client);
        QVERIFY2(dialog, qPrintable(client.errorText() + trail()));
        const qint64 pid = client.pid();
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(pageShown(2, "General")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!ClientSandbox::readText(userFile()).isEmpty(), 10000);

        QVERIFY(TestSupport::setUnwritable(userFile(), true));
        const QByteArray content = ClientSandbox::readText(userFile()).toUtf8();
        const int before = changes();
        ClientProcess::click(dialog, SignInOnLaunch, 1);
        const QList<qulonglong> windows = ClientProcess::windowsOf(pid, true);
        ClientProcess::click(dialog, ApplyButton, 1);
        const qulonglong box = ClientProcess::newWindow(pid, windows, true);
        QVERIFY2(box, qPrintable(trail()));
        QVERIFY(!WindowProbe::grab(box, QStringLiteral("preferences-not-saved")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("preferences not saved to"), 10000);
        QVERIFY2(log().contains(userFile()), qPrintable(trail()));
        QCOMPARE(ClientSandbox::readText(userFile()).toUtf8(), content);
        QCOMPARE(changes(), before);

        // Released through the server: the box closes on the press.
        ClientProcess::xdotool({"keydown", "--window", QString::number(box), "Return"});
        ClientProcess::xdotool({"keyup", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(!ClientProcess::windowsOf(pid, true).contains(box), 10000);
        QCOMPARE(ClientProcess::windowsTitled(DialogTitle, pid), 1);
        QCOMPARE(changes(), before);
    }
};

QTEST_GUILESS_MAIN(SettingsProgramTest)
#include "tst_program.moc"
