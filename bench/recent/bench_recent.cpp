// The recent screensnaps window over an index of many entries: from
// "Recent Screensnaps..." to the window exposed with its table filled,
// against a bare QTableView over a QStandardItemModel of the same rows;
// and one character typed into the quick search (title column), against a
// QSortFilterProxyModel's fixed-string filter on the same texts. The index
// is written beforehand by bench/recent/write_index.py; HOME is the bench's.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "screensnap/crecentscreensnapsdialog.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnap/cscreensnap.h"
#include "shared/csearchlineedit.h"
#include "support/benchutil.h"

namespace {
void waitExposed(QWidget *window)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The table's first paint.
    QCoreApplication::processEvents();
}

CRecentScreensnapsDialog *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<CRecentScreensnapsDialog *>(widget))
            return dialog;
    }
    return nullptr;
}

// The texts the store shows, taken once before the rounds: the bare table
// gets them from memory, never through the store.
QVector<QStringList> storeTexts(CRecentScreensnapsModel *store)
{
    QVector<QStringList> texts;
    for (int row = 0; row < store->rowCount(); ++row) {
        QStringList line;
        for (int column = 1; column < 4; ++column)
            line << store->index(row, column).data().toString();
        texts << line;
    }
    return texts;
}

QStandardItemModel *referenceModel(const QVector<QStringList> &texts)
{
    auto *model = new QStandardItemModel(0, 4);
    for (const QStringList &line : texts) {
        QList<QStandardItem *> items;
        auto *check = new QStandardItem;
        check->setCheckable(true);
        items << check;
        for (const QString &text : line)
            items << new QStandardItem(text);
        model->appendRow(items);
    }
    return model;
}

void typeInto(QWidget *widget, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, text.at(0).unicode(), Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, text.at(0).unicode(), Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = app.arguments().value(1, QStringLiteral("10")).toInt();
    registerMetaTypes();
    QTemporaryDir config;
    ConfigV2::set_path2files(config.path());
    CUserData::setUserIdReceived(QStringLiteral("bench"));
    CZirko::createLocations();
    QTextStream out(stdout);

    QWidget main;
    CScreensnap snap(&main);
    CRecentScreensnapsModel *store = snap.recentScreensnaps();
    if (store->rowCount() == 0) {
        QTextStream(stderr) << "bench_recent: no entries in " << CRecentScreensnapsModel::indexFilePath() << '\n';
        return 1;
    }

    const QVector<QStringList> texts = storeTexts(store);
    QVector<double> ours, reference, oursKey, referenceKey;
    for (int i = 0; i <= rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(&snap, "_q_showRecentScreensnaps");
        CRecentScreensnapsDialog *dialog = shownDialog();
        waitExposed(dialog);
        const double shown = timer.nsecsElapsed() / 1e6;
        // Title column, then one character.
        dialog->findChild<QComboBox *>(QStringLiteral("searchColumnsList"))->setCurrentIndex(1);
        auto *search = dialog->findChild<CSearchLineEdit *>(QStringLiteral("searchLineEdit"));
        search->setFocus();
        dialog->activateWindow();
        search->clear();
        QCoreApplication::processEvents();
        timer.restart();
        typeInto(search, QStringLiteral("5"));
        QCoreApplication::processEvents();
        const double typed = timer.nsecsElapsed() / 1e6;
        const int left = dialog->findChild<QTableView *>(QStringLiteral("tableView"))->model()->rowCount();
        dialog->close();
        delete dialog;
        QCoreApplication::processEvents();

        timer.restart();
        auto *view = new QTableView;
        QStandardItemModel *model = referenceModel(texts);
        model->setParent(view);
        auto *proxy = new QSortFilterProxyModel(view);
        proxy->setSourceModel(model);
        proxy->setFilterKeyColumn(2);
        view->setModel(proxy);
        view->resize(637, 511);
        view->show();
        waitExposed(view);
        const double bare = timer.nsecsElapsed() / 1e6;
        timer.restart();
        proxy->setFilterFixedString(QStringLiteral("5"));
        QCoreApplication::processEvents();
        const double bareTyped = timer.nsecsElapsed() / 1e6;
        if (proxy->rowCount() != left)
            QTextStream(stderr) << "bench_recent: rows left differ: " << left << " against " << proxy->rowCount() << '\n';
        delete view;
        QCoreApplication::processEvents();
        if (i == 0)
            continue; // warm-up
        ours << shown;
        reference << bare;
        oursKey << typed;
        referenceKey << bareTyped;
    }
    out << "show " << Bench::median(ours) << ' ' << Bench::median(reference) << ' ' << store->rowCount() << Qt::endl;
    out << "key " << Bench::median(oursKey) << ' ' << Bench::median(referenceKey) << Qt::endl;
    return 0;
}
