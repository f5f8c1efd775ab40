// The program's side of bench/preferences.sh, on a display without a window
// manager.
//
// Showing: from the Preferences action's work (the dialog made with its
// fourteen pages, shown and centred on the screen under the pointer) to its
// window exposed, against a plain QDialog with a tree of fourteen items, a
// stack of fourteen pages holding as many widgets as the real pages do, and
// a button box, made and shown the same way.
//
// Applying: Apply with every page storing (one write of the settings file),
// against one QSettings that sets the same keys to the same values and syncs
// them to a file of its own. Each round changes one key on both sides, so
// both files are written every time.
//
// The two sides take turns, after a warm-up round each. Prints the medians
// in milliseconds: "show <ours> <reference>" and "apply <ours> <reference>".
// Usage: bench_preferences [rounds]
#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

#include "core/configv2.h"
#include "core/czirko.h"
#include "notifications/cabstractreminder.h"
#include "screensnap/cscreensnapsettingspage.h"
#include "settings/cconversationssettingspage.h"
#include "settings/csettingswidget.h"
#include "shorturl/cshorturlsettingspage.h"
#include "support/benchutil.h"

namespace {
template <class Page>
CSettingsPage *makePage(QWidget *parent)
{
    return new Page(parent);
}

// Waits until the window is exposed on the display.
void waitExposed(QWidget *window)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Ends a shown dialog and lets its deletion and unmap go through.
void dispose(QWidget *window)
{
    window->hide();
    delete window;
    QCoreApplication::processEvents();
}

// The widgets of each page of a real dialog, in stack order.
QVector<int> pageWidgetCounts()
{
    CSettingsWidget dialog;
    auto *stack = dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QVector<int> counts;
    for (int i = 2; i < stack->count(); ++i)
        counts << stack->widget(i)->findChildren<QWidget *>().size();
    return counts;
}

QDialog *makeReference(const QVector<int> &counts)
{
    auto *dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Reference - Preferences"));
    auto *layout = new QGridLayout(dialog);
    auto *tree = new QTreeView(dialog);
    auto *model = new QStandardItemModel(tree);
    auto *stack = new QStackedWidget(dialog);
    for (int i = 0; i < counts.size(); ++i) {
        model->appendRow(new QStandardItem(QStringLiteral("Page %1").arg(i)));
        auto *page = new QWidget(stack);
        auto *column = new QVBoxLayout(page);
        for (int w = 0; w < counts.at(i); ++w)
            column->addWidget(new QCheckBox(QStringLiteral("Option %1").arg(w), page));
        stack->addWidget(page);
    }
    tree->setModel(model);
    tree->setHeaderHidden(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply
                                             | QDialogButtonBox::RestoreDefaults,
                                         dialog);
    layout->addWidget(tree, 0, 0);
    layout->addWidget(stack, 0, 1);
    layout->addWidget(buttons, 1, 1);
    return dialog;
}

// Makes a dialog, shows it centred as the program does and times it until
// exposed.
double timeShown(const std::function<QWidget *()> &make)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *dialog = make();
    dialog->showNormal();
    CZirko::centerOnCursorScreen(dialog);
    waitExposed(dialog);
    const double ms = timer.nsecsElapsed() / 1e6;
    dispose(dialog);
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = app.arguments().value(1, QStringLiteral("10")).toInt();
    // As the program does at its start: the reminder types are stored as
    // themselves.
    qRegisterMetaTypeStreamOperators<CAbstractReminder::ReminderType>("CAbstractReminder::ReminderType");
    QTemporaryDir config;
    ConfigV2::set_path2files(config.path());
    CSettingsWidget::setPageMaker(QStringLiteral("Conversations"), makePage<CConversationsSettingsPage>);
    CSettingsWidget::setPageMaker(QStringLiteral("Screensnap"), makePage<CScreensnapSettingsPage>);
    CSettingsWidget::setPageMaker(QStringLiteral("ShortURL"), makePage<CShortUrlSettingsPage>);
    const QVector<int> counts = pageWidgetCounts();
    QTextStream out(stdout);

    const auto makeOurs = [] { return new CSettingsWidget; };
    const auto makePlain = [&counts] { return makeReference(counts); };
    QVector<double> ours, reference;
    timeShown(makeOurs);
    timeShown(makePlain);
    for (int i = 0; i < rounds; ++i) {
        ours << timeShown(makeOurs);
        reference << timeShown(makePlain);
    }
    out << "show " << Bench::median(ours) << ' ' << Bench::median(reference) << Qt::endl;

    // Apply: the dialog stays. Each round sets a count to another value
    // that is no default, so both sides write every round; the first Apply
    // tells the keys and values the reference writes.
    auto *dialog = new CSettingsWidget;
    auto *count = dialog->findChild<QSpinBox *>(QStringLiteral("keepMemoCount"));
    const QString countKey = QStringLiteral("TimeTracking/keepPreviousMemosCount");
    if (!count) {
        QTextStream(stderr) << "bench_preferences: no count to change\n";
        return 1;
    }
    count->setValue(51);
    dialog->saveAllSettings();
    const QString userFile = ConfigV2::instance()->userFileName();
    QMap<QString, QVariant> values;
    {
        QSettings written(userFile, QSettings::IniFormat);
        for (const QString &key : written.allKeys())
            values.insert(key, written.value(key));
    }
    const QString referenceFile = config.filePath(QStringLiteral("reference.conf"));
    ours.clear();
    reference.clear();
    for (int i = -1; i < rounds; ++i) {
        count->setValue(count->value() == 51 ? 52 : 51);
        QElapsedTimer timer;
        timer.start();
        dialog->saveAllSettings();
        const double oursMs = timer.nsecsElapsed() / 1e6;

        values[countKey] = count->value();
        timer.restart();
        {
            QSettings settings(referenceFile, QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
            settings.sync();
        }
        const double referenceMs = timer.nsecsElapsed() / 1e6;
        if (i >= 0) {
            ours << oursMs;
            reference << referenceMs;
        }
    }
    const QSettings check(userFile, QSettings::IniFormat);
    const QSettings checkReference(referenceFile, QSettings::IniFormat);
    if (check.allKeys() != checkReference.allKeys() || check.value(countKey) != checkReference.value(countKey)) {
        QTextStream(stderr) << "bench_preferences: the two files differ\n";
        return 1;
    }
    delete dialog;
    out << "apply " << Bench::median(ours) << ' ' << Bench::median(reference) << " keys " << values.size()
        << Qt::endl;
    return 0;
}
