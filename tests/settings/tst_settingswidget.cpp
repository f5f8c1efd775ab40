#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "notifications/cabstractreminder.h"
#include "settings/cgeneralsettingspage.h"
#include "settings/csettingswidget.h"
#include "settings/ctimetrackingsettingspage.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

namespace {
QTreeView *tree(CSettingsWidget *dialog)
{
    return dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
}

QStackedWidget *stack(CSettingsWidget *dialog)
{
    return dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
}

QPushButton *button(CSettingsWidget *dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
}

// Titles and stack indexes of the tree, depth first: "Tools/Minicam=7".
QStringList treeItems(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex(),
                      const QString &path = QString())
{
    QStringList items;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const QString title = path + index.data().toString();
        items << title + '=' + QString::number(index.data(CSettingsWidget::PageIndexRole).toInt());
        items << treeItems(model, index, title + '/');
    }
    return items;
}

QString userFile()
{
    return ConfigV2::instance()->userFileName();
}

// Answers the next modal box by closing it; what it said is kept.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            box->close();
            m_timer.stop();
        });
        m_timer.start(20);
    }
    QString text;

private:
    QTimer m_timer;
};
} // namespace

class tst_SettingsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaTypeStreamOperators<CAbstractReminder::ReminderType>("CAbstractReminder::ReminderType");
        m_folder = TestSupport::configDir() + "/widget";
        QVERIFY(QDir().mkpath(m_folder));
        ConfigV2::set_path2files(m_folder);
    }

    // Every item in tree order with the index of the page it shows; the
    // group items show their first child's page.
    void treeAndStack()
    {
        CSettingsWidget dialog;
        QCOMPARE(dialog.windowTitle(), QString("Zirko Team - Preferences"));
        QCOMPARE(treeItems(tree(&dialog)->model()),
                 QStringList({"General=2", "Time Tracking=3", "Time Tracking/Snapshots=4", "Conversations=5",
                              "Tools=6", "Tools/Screensnap=6", "Tools/Minicam=7", "Tools/ShortURL=8",
                              "Advanced=9", "Advanced/General=9", "Advanced/Events=10", "Advanced/Hotkeys=11",
                              "Advanced/Connection=12", "Advanced/Linux specific=13"}));
        QCOMPARE(stack(&dialog)->count(), 14);
        QVERIFY(qobject_cast<CGeneralSettingsPage *>(stack(&dialog)->widget(2)));
        QVERIFY(qobject_cast<CTimeTrackingSettingsPage *>(stack(&dialog)->widget(3)));

        // Clicking each item shows its page.
        const QAbstractItemModel *model = tree(&dialog)->model();
        const QModelIndex tools = model->index(3, 0);
        tree(&dialog)->setCurrentIndex(tools);
        QCOMPARE(stack(&dialog)->currentIndex(), 6);
        tree(&dialog)->setCurrentIndex(model->index(3, 0, model->index(4, 0)));
        QCOMPARE(stack(&dialog)->currentIndex(), 12);
        dialog.showNativePage();
        QCOMPARE(stack(&dialog)->currentIndex(), 13);
    }

    void setCurrentPage_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("shown");
        QTest::newRow("first hit in tree order") << "snap" << 4;
        QTest::newRow("any case") << "general" << 2;
        QTest::newRow("empty matches all") << "" << 2;
        QTest::newRow("group item") << "Tools" << 6;
        QTest::newRow("screensnap") << "Screensnap" << 6;
        QTest::newRow("no such page") << "Nothing" << 10;
    }

    void setCurrentPage()
    {
        QFETCH(QString, title);
        QFETCH(int, shown);
        CSettingsWidget dialog;
        const QModelIndex events = tree(&dialog)->model()->index(1, 0, tree(&dialog)->model()->index(4, 0));
        tree(&dialog)->setCurrentIndex(events);
        dialog.setCurrentPage(title);
        QCOMPARE(stack(&dialog)->currentIndex(), shown);
        QCOMPARE(tree(&dialog)->currentIndex(), events);
    }

    // A new dialog's tree has no current item yet: the asked page stays
    // when the shown tree takes the focus.
    void setCurrentPageFirstShow()
    {
        for (const char *key : {"parentRow", "parentColumn", "currentIndexRow", "currentIndexColumn"})
            TestSupport::storeSetting(QStringLiteral("CSettingsWidget/") + key, QVariant());
        CSettingsWidget dialog;
        QVERIFY(!tree(&dialog)->currentIndex().isValid());
        dialog.show();
        dialog.setCurrentPage(QStringLiteral("Screensnap"));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        tree(&dialog)->setFocus();
        QTRY_VERIFY(tree(&dialog)->hasFocus());
        QCOMPARE(stack(&dialog)->currentIndex(), 6);
        QCOMPARE(tree(&dialog)->currentIndex().data().toString(), QStringLiteral("Screensnap"));
    }

    // The tree's item is remembered when the dialog goes and shown by the
    // next one; positions from elsewhere show the nearest item.
    void lastActivePage_data()
    {
        QTest::addColumn<QVariant>("parentRow");
        QTest::addColumn<QVariant>("row");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("warnings");
        QTest::newRow("nothing stored: General has no rows") << QVariant() << QVariant() << 0 << 0;
        QTest::newRow("top level") << QVariant(-1) << QVariant(1) << 3 << 0;
        QTest::newRow("row 999") << QVariant(4) << QVariant(999) << 13 << 1;
        QTest::newRow("row -7") << QVariant(-1) << QVariant(-7) << 2 << 1;
        QTest::newRow("parent no number") << QVariant("abc") << QVariant(2) << 0 << 1;
    }

    void lastActivePage()
    {
        QFETCH(QVariant, parentRow);
        QFETCH(QVariant, row);
        QFETCH(int, shown);
        QFETCH(int, warnings);
        for (const char *key : {"parentRow", "parentColumn", "currentIndexRow", "currentIndexColumn"})
            TestSupport::storeSetting(QStringLiteral("CSettingsWidget/") + key, QVariant());
        if (parentRow.isValid())
            TestSupport::storeSetting(QStringLiteral("CSettingsWidget/parentRow"), parentRow);
        if (row.isValid())
            TestSupport::storeSetting(QStringLiteral("CSettingsWidget/currentIndexRow"), row);
        const QByteArray before = TestSupport::readIniFile(userFile()).value("CSettingsWidget/parentRow").toUtf8();
        {
            TraceCapture trace;
            CSettingsWidget dialog;
            QCOMPARE(stack(&dialog)->currentIndex(), shown);
            QCOMPARE(trace.matching("CSettingsPage:").size(), warnings);
            // Reading stores nothing.
            QCOMPARE(TestSupport::readIniFile(userFile()).value("CSettingsWidget/parentRow").toUtf8(), before);
        }

        // Closing on Connection, the next opening shows it.
        {
            CSettingsWidget dialog;
            const QAbstractItemModel *model = tree(&dialog)->model();
            tree(&dialog)->setCurrentIndex(model->index(3, 0, model->index(4, 0)));
        }
        const QMap<QString, QString> stored = TestSupport::readIniFile(userFile());
        QCOMPARE(stored.value("CSettingsWidget/currentIndexRow"), QString("3"));
        QCOMPARE(stored.value("CSettingsWidget/parentRow"), QString("4"));
        CSettingsWidget dialog;
        QCOMPARE(stack(&dialog)->currentIndex(), 12);
    }

    // Apply then Ok: two stores, two signals, the dialog goes; Cancel
    // stores nothing.
    void applyAndOk()
    {
        QPointer<CSettingsWidget> dialog = new CSettingsWidget;
        dialog->show();
        QSignalSpy changed(dialog.data(), &CSettingsWidget::settingsChanged);
        auto *count = stack(dialog)->widget(3)->findChild<QSpinBox *>(QStringLiteral("keepMemoCount"));
        count->setValue(42);
        button(dialog, QDialogButtonBox::Apply)->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(TestSupport::readIniFile(userFile()).value("TimeTracking/keepPreviousMemosCount"), QString("42"));
        QVERIFY(dialog->isVisible());
        count->setValue(43);
        button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(TestSupport::readIniFile(userFile()).value("TimeTracking/keepPreviousMemosCount"), QString("43"));
        QTRY_VERIFY(!dialog);

        dialog = new CSettingsWidget;
        dialog->show();
        stack(dialog)->widget(3)->findChild<QSpinBox *>(QStringLiteral("keepMemoCount"))->setValue(44);
        button(dialog, QDialogButtonBox::Cancel)->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(TestSupport::readIniFile(userFile()).value("TimeTracking/keepPreviousMemosCount"), QString("43"));
    }

    // A settings file that cannot be written is named in a box; the file
    // keeps its contents, nothing reports a change, the dialog stays.
    void unwritableFile_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("ok");
        QTest::newRow("read-only file, Apply") << false << false;
        QTest::newRow("read-only folder, Ok") << true << true;
    }

    void unwritableFile()
    {
        QFETCH(bool, folder);
        QFETCH(bool, ok);
        TestSupport::storeSetting(QStringLiteral("Advanced/Events/playSound"), false);
        QFile file(userFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        CSettingsWidget dialog;
        dialog.show();
        QSignalSpy changed(&dialog, &CSettingsWidget::settingsChanged);
        stack(&dialog)->widget(10)->findChild<QCheckBox *>(QStringLiteral("playSoundCheck"))->setChecked(true);
        const QString locked = folder ? m_folder : userFile();
        QVERIFY(TestSupport::setUnwritable(locked, true));
        auto unlock = qScopeGuard([&] { TestSupport::setUnwritable(locked, false); });
        BoxCloser closer;
        button(&dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Apply)->click();
        QVERIFY2(closer.text.contains(userFile()), qPrintable(closer.text));
        QCOMPARE(changed.count(), 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(stack(&dialog)->widget(10)->findChild<QCheckBox *>(QStringLiteral("playSoundCheck"))->isChecked());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();

        unlock.dismiss();
        QVERIFY(TestSupport::setUnwritable(locked, false));
        button(&dialog, QDialogButtonBox::Apply)->click();
        QCOMPARE(changed.count(), 1);
        // The default again: the stored false goes.
        QVERIFY(!TestSupport::readIniFile(userFile()).contains("Advanced/Events/playSound"));
    }

    // Restore defaults shows them on every page and stores nothing.
    void restoreDefaults()
    {
        TestSupport::storeSetting(QStringLiteral("General/confirmExit"), false);
        CSettingsWidget dialog;
        QSignalSpy changed(&dialog, &CSettingsWidget::settingsChanged);
        auto *confirm = stack(&dialog)->widget(2)->findChild<QCheckBox *>(QStringLiteral("confirmExit"));
        QVERIFY(!confirm->isChecked());
        dialog.restoreDefaults();
        QCOMPARE(changed.count(), 1);
        QVERIFY(confirm->isChecked());
        QCOMPARE(TestSupport::readIniFile(userFile()).value("General/confirmExit"), QString("false"));
    }

    // The Conversations page in the dialog: restoring the defaults and then
    // Cancel leaves the stored choice; Ok stores what the page shows.
    void conversationsPage()
    {
        TestSupport::storeSetting(QStringLiteral("Conversations/conversationView"), QStringLiteral("tabs"));
        QPointer<CSettingsWidget> dialog = new CSettingsWidget;
        dialog->show();
        auto *tabs = stack(dialog)->widget(5)->findChild<QRadioButton *>(QStringLiteral("useTabsButton"));
        QVERIFY(tabs && tabs->isChecked());
        dialog->restoreDefaults();
        QVERIFY(!tabs->isChecked());
        button(dialog, QDialogButtonBox::Cancel)->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(TestSupport::readIniFile(userFile()).value("Conversations/conversationView"), QString("tabs"));

        dialog = new CSettingsWidget;
        dialog->show();
        stack(dialog)->widget(5)->findChild<QRadioButton *>(QStringLiteral("separateButton"))->setChecked(true);
        button(dialog, QDialogButtonBox::Ok)->click();
        QTRY_VERIFY(!dialog);
        // "windows" is the default: the stored "tabs" goes.
        QVERIFY(!TestSupport::readIniFile(userFile()).contains("Conversations/conversationView"));
    }

private:
    QString m_folder;
};

QTEST_MAIN(tst_SettingsWidget)
#include "tst_settingswidget.moc"
