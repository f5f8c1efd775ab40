// Hotkey actions, their model and the hotkeys manager, on a display of the
// test's own: combinations from the settings group "Global shortcuts", menu
// texts, edits that take a combination away, the grabs behind them.
#include <QtTest>

#include <QAction>
#include <QFile>

#include <memory>

#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "hotkeys/caction.h"
#include "hotkeys/cactionsmodel.h"
#include "hotkeys/cglobalshortcutmanager.h"
#include "hotkeys/chotkeysmanager.h"
#include "hotkeytools.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

namespace {
const QString Group = QStringLiteral("Global shortcuts");

CActionsModel *model()
{
    return CHotkeysManager::instance()->model();
}

QModelIndex indexOf(const CAction *action, int column)
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->action(row) == action)
            return model()->index(row, column);
    }
    return QModelIndex();
}

// The raw value in the user's settings file, the "Global shortcuts" group as
// the file writes it.
QString storedLine(const QString &key)
{
    QFile file(TestSupport::configDir() + QStringLiteral("/KVX.conf"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no file)");
    const QString text = QString::fromUtf8(file.readAll());
    const int group = text.indexOf(QStringLiteral("[Global%20shortcuts]\n"));
    if (group < 0)
        return QStringLiteral("(no group)");
    const QString encoded = QString(key).replace(QLatin1Char(' '), QStringLiteral("%20"));
    for (const QString &line : text.mid(group).split(QLatin1Char('\n')).mid(1)) {
        if (line.startsWith(QLatin1Char('[')))
            break;
        if (line.startsWith(encoded + QLatin1Char('=')))
            return line;
    }
    return QStringLiteral("(no key)");
}

void store(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(key, value);
}

void forget(const QString &key)
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.remove(key);
}

QVariant stored(const QString &key)
{
    CSettingsV2RO settings;
    settings.beginGroup(Group);
    return settings.storedValue(key);
}

// The actions a component makes: text, default, added to the manager.
struct Creator
{
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();

    CAction *add(const QString &text, const QString &defaultShortcut)
    {
        auto *action = new CAction(text, owner.get());
        action->setDefaultShortcut(CKeyComb(defaultShortcut));
        CHotkeysManager::instance()->addAction(action);
        return action;
    }
};
} // namespace

class ActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY(CGlobalShortcutManager::instance()->hasDisplay());
    }
    void cleanup()
    {
        QCOMPARE(model()->rowCount(), 0);
        for (const QString &key : {"Memo", "Team Room", "Last snapshot", "Minicam", "Preferences"})
            forget(key);
    }

    // Each action enters the model with its default unless the user's file
    // holds a value; its menu entry shows the text and the hotkey.
    void defaultsAndMenuTexts()
    {
        Creator creator;
        CAction *teamRoom = creator.add(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[T]"));
        CAction *preferences = creator.add(QStringLiteral("Preferences"), QStringLiteral("Ctrl+Alt"));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(teamRoom->shortcut().toString(), QString("Ctrl+Alt+[T]"));
        QVERIFY(teamRoom->isGrabbed());
        QCOMPARE(teamRoom->action()->text(), QString("Team Room Ctrl+Alt+T"));
        QCOMPARE(teamRoom->action()->data().toString(), QString("Team Room"));
        QVERIFY(preferences->shortcut().isEmpty());
        QVERIFY(!preferences->isGrabbed());
        QCOMPARE(preferences->action()->text(), QString("Preferences "));
        QCOMPARE(model()->data(model()->index(1, 1)).toString(), QString("Not defined"));
        QCOMPARE(model()->data(model()->index(0, 1)).toString(), QString("Ctrl+Alt+T"));
        QCOMPARE(model()->data(model()->index(0, 0)).toString(), QString("Team Room"));

        // A QAction of the caller's: it takes the text and stays the
        // caller's; the action's own one is gone.
        QPointer<QAction> own = preferences->action();
        QAction menuEntry(QStringLiteral("Preferences"));
        preferences->setAction(&menuEntry);
        QVERIFY(own.isNull());
        QCOMPARE(menuEntry.text(), QString("Preferences "));
        QSignalSpy triggered(preferences, &CAction::triggered);
        menuEntry.trigger();
        QCOMPARE(triggered.size(), 1);
        preferences->setAction(new QAction(creator.owner.get()));
        QCOMPARE(menuEntry.text(), QString("Preferences "));
        menuEntry.trigger();
        QCOMPARE(triggered.size(), 1);

        // Added twice: nothing changes.
        CHotkeysManager::instance()->addAction(teamRoom);
        QCOMPARE(model()->rowCount(), 2);
        creator.owner.reset();
        QCOMPARE(model()->rowCount(), 0);
    }

    // The stored value of an action at start and on loading; values that
    // cannot be used give the default with a warning and stay in the file
    // until the user sets another combination.
    void storedValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("usable");
        QTest::newRow("another combination") << QVariant("Ctrl+Alt+[Q]") << "Ctrl+Alt+[Q]" << true;
        QTest::newRow("empty: no hotkey") << QVariant("") << "" << true;
        QTest::newRow("unknown key name") << QVariant("Ctrl+Alt+[NoSuchKey]") << "Ctrl+Alt+[E]" << false;
        QTest::newRow("keycode out of range") << QVariant("{{999}}") << "Ctrl+Alt+[E]" << false;
        QTest::newRow("a prefix twice") << QVariant("Ctrl+Ctrl+[A]") << "Ctrl+Alt+[E]" << false;
        QTest::newRow("an int") << QVariant(5) << "Ctrl+Alt+[E]" << false;
        QTest::newRow("a list") << QVariant(QStringList{"Ctrl+Alt+[Q]", "x"}) << "Ctrl+Alt+[E]" << false;
        QTest::newRow("a display form") << QVariant("Ctrl+Alt+Q") << "Ctrl+Alt+[E]" << false;
    }
    void storedValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QFETCH(bool, usable);
        store(QStringLiteral("Memo"), value);
        TraceCapture trace;
        Creator creator;
        CAction *memo = creator.add(QStringLiteral("Memo"), QStringLiteral("Ctrl+Alt+[E]"));
        QCOMPARE(memo->shortcut().toString(), expected);
        const QString warning = QStringLiteral("stored hotkey of \"Memo\" is not usable");
        QCOMPARE(trace.matching(warning).size(), usable ? 0 : 1);
        QCOMPARE(memo->isGrabbed(), !expected.isEmpty());

        // Loading again gives the same; storing keeps what could not be
        // used.
        memo->setShortcut(CKeyComb(QStringLiteral("Ctrl+Alt+[W]")));
        CHotkeysManager::instance()->loadSettings();
        QCOMPARE(memo->shortcut().toString(), expected);
        QCOMPARE(trace.matching(warning).size(), usable ? 0 : 2);
        CHotkeysManager::instance()->saveSettings();
        QCOMPARE(stored(QStringLiteral("Memo")), usable ? QVariant(expected) : value);

        // The user's choice replaces it.
        QVERIFY(model()->setData(indexOf(memo, 1), QStringLiteral("Ctrl+Alt+[R]")));
        CHotkeysManager::instance()->saveSettings();
        QCOMPARE(stored(QStringLiteral("Memo")), QVariant("Ctrl+Alt+[R]"));
    }

    // A group without the action's key, or no group at all: the default.
    void missingKey()
    {
        store(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[Y]"));
        Creator creator;
        CAction *memo = creator.add(QStringLiteral("Memo"), QStringLiteral("Ctrl+Alt+[E]"));
        CAction *teamRoom = creator.add(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[T]"));
        QCOMPARE(memo->shortcut().toString(), QString("Ctrl+Alt+[E]"));
        QCOMPARE(teamRoom->shortcut().toString(), QString("Ctrl+Alt+[Y]"));
        forget(QStringLiteral("Team Room"));
        memo->setShortcut(CKeyComb());
        CHotkeysManager::instance()->loadSettings();
        QCOMPARE(memo->shortcut().toString(), QString("Ctrl+Alt+[E]"));
        QCOMPARE(teamRoom->shortcut().toString(), QString("Ctrl+Alt+[T]"));
    }

    // Last snapshot: the embedded default is the code's default, so a
    // stored Alt+Shift+L differs from it and survives a restart, and a
    // loading without a stored key gives Ctrl+Alt+L.
    void lastSnapshotDefault()
    {
        {
            CSettingsV2RO defaults(true);
            defaults.beginGroup(Group);
            QCOMPARE(defaults.value(QStringLiteral("Last snapshot")).toString(), QString("Ctrl+Alt+[L]"));
        }
        auto start = [](Creator &creator) {
            return creator.add(QStringLiteral("Last snapshot"), QStringLiteral("Ctrl+Alt+[L]"));
        };
        {
            Creator creator;
            CAction *last = start(creator);
            QVERIFY(model()->setData(indexOf(last, 1), QStringLiteral("Alt+Shift+[L]")));
            CHotkeysManager::instance()->saveSettings();
        }
        QCOMPARE(storedLine(QStringLiteral("Last snapshot")), QString("Last%20snapshot=Alt+Shift+[L]"));
        {
            Creator creator;
            CAction *last = start(creator);
            QCOMPARE(last->shortcut().toString(), QString("Alt+Shift+[L]"));
            QVERIFY(model()->setData(indexOf(last, 1), QStringLiteral("Ctrl+Alt+[L]")));
            CHotkeysManager::instance()->saveSettings();
        }
        QVERIFY2(!storedLine(QStringLiteral("Last snapshot")).startsWith("Last%20snapshot="),
                 qPrintable(storedLine(QStringLiteral("Last snapshot"))));
        {
            Creator creator;
            CAction *last = start(creator);
            QCOMPARE(last->shortcut().toString(), QString("Ctrl+Alt+[L]"));
            store(QStringLiteral("Memo"), QString()); // the group exists, the key does not
            CHotkeysManager::instance()->loadSettings();
            QCOMPARE(last->shortcut().toString(), QString("Ctrl+Alt+[L]"));
        }
    }

    // An edit takes the combination away from the action that had it, the
    // hotkey follows at once, and storing writes both keys.
    void editTakesAway()
    {
        Creator creator;
        CAction *memo = creator.add(QStringLiteral("Memo"), QStringLiteral("Ctrl+Alt+[E]"));
        CAction *teamRoom = creator.add(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[T]"));
        CAction *preferences = creator.add(QStringLiteral("Preferences"), QStringLiteral("Ctrl+Alt"));
        QSignalSpy changed(model(), &CActionsModel::hotkeyChanged);
        QSignalSpy dataChanged(model(), &QAbstractItemModel::dataChanged);
        QSignalSpy memoTriggered(memo, &CAction::triggered);
        QSignalSpy teamRoomTriggered(teamRoom, &CAction::triggered);

        QVERIFY(model()->setData(indexOf(memo, 1), QStringLiteral("Ctrl+Alt+[T]")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(dataChanged.size(), 1);
        QCOMPARE(dataChanged.at(0).at(0).toModelIndex(), model()->index(0, 1));
        QCOMPARE(dataChanged.at(0).at(1).toModelIndex(), model()->index(2, 1));
        QVERIFY(teamRoom->shortcut().isEmpty());
        QCOMPARE(model()->data(indexOf(teamRoom, 1)).toString(), QString("Not defined"));
        QCOMPARE(teamRoom->action()->text(), QString("Team Room "));
        QCOMPARE(memo->action()->text(), QString("Memo Ctrl+Alt+T"));
        QVERIFY(memo->isGrabbed());
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+t")));
        QVERIFY(memoTriggered.wait(10000));
        QCOMPARE(teamRoomTriggered.size(), 0);

        CHotkeysManager::instance()->saveSettings();
        QCOMPARE(storedLine(QStringLiteral("Memo")), QString("Memo=Ctrl+Alt+[T]"));
        QCOMPARE(storedLine(QStringLiteral("Team Room")), QString("Team%20Room="));

        // Clearing a row leaves the other empty ones empty.
        QVERIFY(model()->setData(indexOf(memo, 1), QString()));
        QVERIFY(memo->shortcut().isEmpty() && teamRoom->shortcut().isEmpty() && preferences->shortcut().isEmpty());
        QVERIFY(!memo->isGrabbed());
        // Other roles and columns: the default, which changes nothing.
        QVERIFY(!model()->setData(indexOf(memo, 1), QStringLiteral("Ctrl+Alt+[E]"), Qt::DisplayRole));
        QVERIFY(memo->shortcut().isEmpty());

        // An empty stored value stays empty at the next start.
        creator.owner.reset();
        Creator again;
        CAction *teamRoom2 = again.add(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[T]"));
        QVERIFY(teamRoom2->shortcut().isEmpty());
    }

    // Resetting a row to a default that another action holds: the table
    // shows it on both rows, the grab stays with the holder. Resetting all
    // gives every default back and grabs them.
    void resetToDefault()
    {
        Creator creator;
        CAction *memo = creator.add(QStringLiteral("Memo"), QStringLiteral("Ctrl+Alt+[E]"));
        CAction *teamRoom = creator.add(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[T]"));
        QVERIFY(model()->setData(indexOf(memo, 1), QStringLiteral("Ctrl+Alt+[T]")));
        QSignalSpy dataChanged(model(), &QAbstractItemModel::dataChanged);
        model()->resetToDefault(indexOf(teamRoom, 1));
        QCOMPARE(dataChanged.size(), 1);
        QCOMPARE(model()->data(indexOf(teamRoom, 1)).toString(), QString("Ctrl+Alt+T"));
        QCOMPARE(model()->data(indexOf(memo, 1)).toString(), QString("Ctrl+Alt+T"));
        QVERIFY(memo->isGrabbed());
        QVERIFY(!teamRoom->isGrabbed());
        QSignalSpy memoTriggered(memo, &CAction::triggered);
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+t")));
        QVERIFY(memoTriggered.wait(10000));
        QVERIFY(model()->hasActionWithActiveShortcut(CKeyComb(QStringLiteral("Ctrl+Alt+[T]"))));
        QVERIFY(!model()->hasActionWithActiveShortcut(CKeyComb(QStringLiteral("Ctrl+Alt+[E]"))));
        QVERIFY(!model()->hasActionWithActiveShortcut(CKeyComb()));

        model()->resetToDefault(QModelIndex());
        QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
        CHotkeysManager::instance()->resetToDefault();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(memo->shortcut().toString(), QString("Ctrl+Alt+[E]"));
        QVERIFY(memo->isGrabbed() && teamRoom->isGrabbed());
        QSignalSpy teamRoomTriggered(teamRoom, &CAction::triggered);
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+t")));
        QVERIFY(teamRoomTriggered.wait(10000));
    }

    // Minicam: switched on again and again by the menus, one press gives
    // one triggered(); switched off, the entry is drawn disabled and the
    // combination goes back to the other programs until it is switched on
    // again.
    void enablingConnectsOnce()
    {
        Creator creator;
        CAction *minicam = creator.add(QStringLiteral("Minicam"), QStringLiteral("Ctrl+Alt+[M]"));
        CAction *sentinel = creator.add(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[T]"));
        QSignalSpy triggered(minicam, &CAction::triggered);
        QSignalSpy sentinelTriggered(sentinel, &CAction::triggered);
        for (int i = 0; i < 3; ++i)
            minicam->setEnabled(true);
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+m")));
        QVERIFY(triggered.wait(10000));
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+t")));
        QVERIFY(sentinelTriggered.wait(10000));
        QCOMPARE(triggered.size(), 1);
        minicam->action()->trigger();
        QCOMPARE(triggered.size(), 2);

        minicam->setEnabled(false);
        minicam->setEnabled(false);
        QVERIFY(!minicam->action()->isEnabled());
        QVERIFY(!minicam->isGrabbed());
        minicam->action()->trigger();
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+m")));
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+t")));
        QVERIFY(sentinelTriggered.wait(10000));
        QCOMPARE(triggered.size(), 2);
        {
            GrabHolder other;
            QVERIFY2(other.hold(58, {0x0C, 0x1C}), qPrintable(other.errorText()));
        }
        // The page still shows the combination, and keeps it from others.
        QCOMPARE(model()->data(indexOf(minicam, 1)).toString(), QString("Ctrl+Alt+M"));
        QVERIFY(model()->hasActionWithActiveShortcut(CKeyComb(QStringLiteral("Ctrl+Alt+[M]"))));
        // Blocking and unblocking leave it to the others.
        CHotkeysManager::instance()->blockHotkeysProcessing();
        CHotkeysManager::instance()->unBlockHotkeysProcessing();
        QVERIFY(!minicam->isGrabbed());

        minicam->setEnabled(true);
        QVERIFY(minicam->action()->isEnabled());
        QVERIFY(minicam->isGrabbed());
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+m")));
        QVERIFY(triggered.wait(10000));
        QCOMPARE(triggered.size(), 3);

        // A disabled menu entry: the hotkey does nothing either.
        minicam->setEnabled(true);
        minicam->action()->setEnabled(false);
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+m")));
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+t")));
        QVERIFY(sentinelTriggered.wait(10000));
        QCOMPARE(triggered.size(), 3);
    }

    // Another program holds an action's combination: one warning that
    // names both, the action is not grabbed, the others work; once the key
    // is free, blocking and unblocking grabs it.
    void takenByAnotherProgram()
    {
        GrabHolder other;
        QVERIFY2(other.hold(46, {0x0C, 0x1C}), qPrintable(other.errorText()));
        TraceCapture trace;
        Creator creator;
        CAction *last = creator.add(QStringLiteral("Last snapshot"), QStringLiteral("Ctrl+Alt+[L]"));
        CAction *teamRoom = creator.add(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[T]"));
        const QStringList warnings = trace.matching(QStringLiteral("is taken by another program"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("Ctrl+Alt+L of \"Last snapshot\"")),
                 qPrintable(warnings.first()));
        QVERIFY(!last->isGrabbed());
        QVERIFY(teamRoom->isGrabbed());
        // Still shown and active in the model's eyes.
        QCOMPARE(model()->data(indexOf(last, 1)).toString(), QString("Ctrl+Alt+L"));
        QCOMPARE(last->activeShortcut().toString(), QString("Ctrl+Alt+[L]"));

        other.release();
        CHotkeysManager *manager = CHotkeysManager::instance();
        manager->blockHotkeysProcessing();
        QVERIFY(manager->isBlocked());
        manager->blockHotkeysProcessing();
        QVERIFY(trace.contains("CHotkeysManager: hotkeys processong already blocked"));
        manager->unBlockHotkeysProcessing();
        QVERIFY(!manager->isBlocked());
        manager->unBlockHotkeysProcessing();
        QVERIFY(trace.contains("CHotkeysManager: hotkeys processong is not blocked"));
        QVERIFY(last->isGrabbed());
        QSignalSpy triggered(last, &CAction::triggered);
        QVERIFY(HotkeyTools::press(QStringLiteral("ctrl+alt+l")));
        QVERIFY(triggered.wait(10000));
    }

    // The table's frame: two columns, headers, the shortcut column
    // editable, sorting by first letters, and the display-form slot.
    void modelFrame()
    {
        Creator creator;
        CAction *teamRoom = creator.add(QStringLiteral("Team Room"), QStringLiteral("Ctrl+Alt+[T]"));
        CAction *memo = creator.add(QStringLiteral("Memo"), QStringLiteral("Ctrl+Alt+[E]"));
        CAction *preferences = creator.add(QStringLiteral("Preferences"), QStringLiteral("Ctrl+Alt"));
        CAction *minicam = creator.add(QStringLiteral("minicam"), QStringLiteral("Alt+[M]"));
        QCOMPARE(model()->columnCount(), 2);
        QCOMPARE(model()->headerData(0, Qt::Horizontal).toString(), QString("Action"));
        QCOMPARE(model()->headerData(1, Qt::Horizontal).toString(), QString("Shortcut"));
        QVERIFY(!model()->headerData(0, Qt::Vertical).isValid());
        QVERIFY(model()->flags(model()->index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(model()->flags(model()->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!model()->index(4, 0).isValid());
        QVERIFY(!model()->index(0, 2).isValid());
        QCOMPARE(model()->index(1, 1).internalPointer(), memo);
        QVERIFY(!model()->data(model()->index(0, 0), Qt::EditRole).isValid());

        // By the first letter of the text, case ignored, ties in order.
        model()->sort(0, Qt::AscendingOrder);
        QCOMPARE(model()->action(0), memo);
        QCOMPARE(model()->action(1), minicam);
        QCOMPARE(model()->action(2), preferences);
        model()->sort(1, Qt::AscendingOrder);
        QCOMPARE(model()->action(0), preferences); // empty first
        QCOMPARE(model()->action(1), minicam); // "Alt+M"
        QCOMPARE(model()->action(2), memo);
        QCOMPARE(model()->action(3), teamRoom);
        model()->sort(1, Qt::DescendingOrder);
        QCOMPARE(model()->action(0), memo);
        QCOMPARE(model()->action(1), teamRoom);
        QCOMPARE(model()->action(3), preferences);

        // A display form: refused while another action has it as its
        // current or default combination.
        model()->setShortcut(indexOf(preferences, 1), QStringLiteral("Ctrl+Alt+T"));
        QVERIFY(preferences->shortcut().isEmpty());
        QVERIFY(model()->setData(indexOf(teamRoom, 1), QStringLiteral("Ctrl+Alt+[Y]")));
        model()->setShortcut(indexOf(preferences, 1), QStringLiteral("Ctrl+Alt+T"));
        QVERIFY(preferences->shortcut().isEmpty());
        model()->setShortcut(indexOf(preferences, 1), QStringLiteral("Ctrl+Alt+Page Up"));
        QCOMPARE(preferences->shortcut().toString(), QString("Ctrl+Alt+<Page Up>"));
        model()->setShortcut(QModelIndex(), QStringLiteral("Ctrl+Alt+P"));

        QSignalSpy error(model(), &CActionsModel::hotkeySetupError);
        model()->notifyAboutHotkeySetupError();
        QCOMPARE(error.size(), 1);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(ActionsTest)
#include "tst_actions.moc"
