// The recent screensnaps dialog in the program's own process: opened by
// the controller's "Recent Screensnaps..." (once, or the box when there is
// no index), the quick search and sorting, the details of the current row
// (outside text shown as text), Copy, Draw, the preview click, View with a
// stub viewer that logs its arguments, the kept state and column widths,
// the preview's reader at the dialog's end, and Upload through
// the permissions dialog into the controller's queue and the web-API
// stand-in.
#include <QtTest>

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QWindow>
#include <functional>

#include <csignal>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/cgivenupthreads.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/exitrequestevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cnetworkconfig.h"
#include "network/cteam.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/cgetpassworddialog.h"
#include "screensnap/cpermissionsdialog.h"
#include "screensnap/crecentscreensnapsdialog.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnap/cscreensnap.h"
#include "shared/csearchlineedit.h"
#include "screensnaptools.h"
#include "support/browserstub.h"
#include "support/craftedpng.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/tracehold.h"
#include "support/webapistandin.h"

using ScreensnapTools::onModal;
using ScreensnapTools::setClipboard;
using TestSupport::namedChild;

namespace {
const QString SnapPath = QStringLiteral("/client/receiverScreenSnap/");

QPixmap picture(const QColor &color)
{
    QPixmap pixmap(40, 30);
    pixmap.fill(color);
    return pixmap;
}

// The shown error boxes of the recent dialog, newest last.
QList<QMessageBox *> errorBoxes()
{
    QList<QMessageBox *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->windowTitle() == QLatin1String("Zirko Screensnap - Error"))
            found << box;
    }
    return found;
}

// A valid picture of that size whose gamma chunk fails its checksum:
// libpng warns of it while it reads the header, before the pixels. (A text
// chunk would not do: the decoder never gets one.)
QByteArray warnedPicture(quint32 width, quint32 height)
{
    QByteArray bytes = CraftedPng::blank(width, height);
    // A gamma of 1/2.2, as 100000 times it.
    QByteArray gamma = CraftedPng::chunk("gAMA", QByteArray::fromHex("0000b18f"));
    gamma[gamma.size() - 1] = char(gamma.at(gamma.size() - 1) ^ 0x5a);
    // After the signature and IHDR.
    bytes.insert(8 + 25, gamma);
    return bytes;
}

// A header's state as QHeaderView writes it, for four columns: with these
// widths when given, and with the sizing modes of the earlier layout (all
// fitted to their contents, the title stretched) when asked.
QByteArray headerState(const QList<int> &widths = {}, bool earlierModes = false)
{
    QStandardItemModel model(1, 4);
    QHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    for (int column = 0; column < widths.size(); ++column)
        header.resizeSection(column, widths.at(column));
    if (earlierModes) {
        header.setSectionResizeMode(QHeaderView::ResizeToContents);
        header.setSectionResizeMode(2, QHeaderView::Stretch);
    }
    return header.saveState();
}

QJsonObject answer(const QString &link)
{
    return QJsonObject{{"path", SnapPath}, {"status_word", "S_OK"}, {"response", QJsonObject{{"shorturl", link}}}};
}
} // namespace

class RecentScreensnapsDialogTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;
    QTemporaryDir m_files;
    QWidget *m_main = nullptr;
    CScreensnap *m_snap = nullptr;
    int m_earlier = 0;

    CRecentScreensnapsModel *store() const { return m_snap->recentScreensnaps(); }
    QList<QJsonObject> uploads() const { return m_server.requestsTo(SnapPath).mid(m_earlier); }
    QString viewerLog() const { return m_files.filePath("viewer.log"); }
    QString viewer() const { return m_files.filePath("viewer"); }

    // Four entries: two uploaded, one saved in a folder with blanks, one
    // with a title that looks like markup.
    void fillStore()
    {
        const QString spaced = m_files.filePath("my shots/a b.png");
        QDir().mkpath(QFileInfo(spaced).path());
        QVERIFY(picture(Qt::green).save(spaced));
        const quint64 one = store()->addScreensnap(QString(), QStringLiteral("acme"), QStringLiteral("Alpha"),
                                                   QStringLiteral("first <b>bold</b>"), picture(Qt::red));
        store()->setShortUrl(one, QStringLiteral("https://s.test/alpha"));
        store()->addScreensnap(spaced, QStringLiteral("acme"), QStringLiteral("beta shot"), QString(),
                               picture(Qt::green));
        const quint64 three = store()->addScreensnap(QString(), QStringLiteral("beta"), QStringLiteral("Beta"),
                                                     QString(), picture(Qt::blue));
        store()->setShortUrl(three, QStringLiteral("javascript:alert(1)"));
        store()->addScreensnap(QString(), QStringLiteral("acme"), QStringLiteral("<img src=x>"),
                               QStringLiteral("<img src=x>"), picture(Qt::yellow));
        store()->submit();
    }
    CRecentScreensnapsDialog *openDialog()
    {
        QMetaObject::invokeMethod(m_snap, "_q_showRecentScreensnaps");
        auto *dialog = TestSupport::visibleTopLevel<CRecentScreensnapsDialog>();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }
    static QTableView *table(QWidget *dialog) { return namedChild<QTableView>(dialog, "tableView"); }
    static QHeaderView *columns(QWidget *dialog) { return table(dialog)->horizontalHeader(); }
    static QList<int> widths(QWidget *dialog)
    {
        QList<int> found;
        for (int column = 0; column < columns(dialog)->count(); ++column)
            found << columns(dialog)->sectionSize(column);
        return found;
    }
    // Drags the handle at the right edge of column by delta pixels, with
    // the mouse, through the window.
    static void dragColumn(QWidget *dialog, int column, int delta)
    {
        QHeaderView *header = columns(dialog);
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const auto at = [&](int x) { return header->viewport()->mapTo(dialog, QPoint(x, header->viewport()->height() / 2)); };
        QWindow *window = dialog->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(edge));
        QTest::mouseMove(window, at(edge + delta / 2));
        QTest::mouseMove(window, at(edge + delta));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(edge + delta));
    }
    // The columns but the kept ones as wide as their contents and their
    // headers, the title, unless kept, taking the rest; empty when so, else
    // what is not.
    static QString unfitted(QWidget *dialog, const QList<int> &kept = {})
    {
        QTableView *view = table(dialog);
        QHeaderView *header = columns(dialog);
        QStringList sizes;
        bool fitted = kept.contains(2) || header->length() == view->viewport()->width();
        for (int column = 0; column < header->count(); ++column) {
            const int needed = qMax(header->sectionSizeHint(column),
                                    static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column));
            if (!kept.contains(column))
                fitted = fitted && header->sectionSize(column) >= needed
                         && (column == 2 || header->sectionSize(column) == needed);
            sizes << QStringLiteral("%1/%2").arg(header->sectionSize(column)).arg(needed);
        }
        return fitted ? QString() : sizes.join(' ') + QStringLiteral(" in %1").arg(view->viewport()->width());
    }
    // An entry whose team is far wider than the others': columns fitted
    // before it came are too narrow for it.
    void addWideTeam()
    {
        store()->addScreensnap(QString(), QStringLiteral("a-team-with-a-far-longer-name"), QStringLiteral("Gamma"),
                               QString(), picture(Qt::cyan));
        store()->submit();
    }
    // Closes the dialog as the user does: with Close, or with Escape.
    static void closeDialog(QWidget *dialog, bool escape)
    {
        // The press alone: the window goes with it, and the release would
        // go to a window that no longer exists.
        if (escape)
            QTest::keyPress(dialog->windowHandle(), Qt::Key_Escape);
        else
            namedChild<QPushButton>(dialog, "closeButton")->click();
    }
    // Makes the shown row with this title current; its proxy row.
    static int makeCurrent(QWidget *dialog, const QString &title)
    {
        QAbstractItemModel *shown = table(dialog)->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            if (shown->index(row, 2).data().toString() == title) {
                table(dialog)->setCurrentIndex(shown->index(row, 2));
                return row;
            }
        }
        return -1;
    }
    // Types into the quick search: it must have the focus first, or its
    // "Quick search" hint is still its text.
    static void typeSearch(QWidget *dialog, const QString &text)
    {
        auto *search = namedChild<CSearchLineEdit>(dialog, "searchLineEdit");
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());
        QTRY_COMPARE(search->text(), QString());
        QTest::keyClicks(search, text);
        QCOMPARE(search->text(), text);
    }
    int storeRow(const QString &title) const
    {
        for (int row = 0; row < store()->rowCount(); ++row) {
            if (store()->title(store()->index(row)) == title)
                return row;
        }
        return -1;
    }
    void check(const QString &title)
    {
        QVERIFY(store()->setData(store()->index(storeRow(title), 0), Qt::Checked, Qt::CheckStateRole));
    }
    QStringList viewerArguments() const
    {
        QFile file(viewerLog());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        m_server.serveAsMarketplace();
        CUserData::setUserIdReceived(QStringLiteral("bob"));
        CUserData::setUserName(QStringLiteral("Bob <Stone>"));
        CUserData::setPassword(QStringLiteral("B0b pass"));
        CZirko::createLocations();
        // Logs one argument a line, then ends.
        QFile script(viewer());
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + viewerLog().toUtf8() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        m_main = new QWidget;
        QCursor::setPos(640, 512);
    }
    void cleanupTestCase()
    {
        delete m_main;
    }
    void init()
    {
        QVERIFY(m_server.clearRules());
        CNetworkConfig::setTimeout(0);
        TestSupport::storeSetting(QStringLiteral("Screensnap/currentPermissions"), QStringLiteral("Team"));
        TestSupport::storeSetting(QStringLiteral("Screensnap/viewCommand"), viewer() + QStringLiteral(" %1"));
        {
            // Each test opens the dialog as the first time.
            CSettingsV2RW settings;
            settings.remove(QStringLiteral("CRecentScreensnapsDialog"));
        }
        TestSupport::storeSetting(QStringLiteral("CRecentScreensnapsDialog/searchColumn"), 0);
        QDir(CRecentScreensnapsModel::folderPath()).removeRecursively();
        QFile::remove(viewerLog());
        CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme design")));
        BrowserStub::clear();
        m_snap = new CScreensnap(m_main);
        m_earlier = m_server.requestsTo(SnapPath).size();
    }
    void cleanup()
    {
        delete m_snap;
        m_snap = nullptr;
        ScreensnapTools::deleteWindowsBut(m_main);
    }

    // No index: the box with the user id, no dialog.
    void noIndex()
    {
        QVERIFY(!store()->hasIndexFile());
        QMetaObject::invokeMethod(m_snap, "_q_showRecentScreensnaps");
        QMessageBox *box = TestSupport::visibleTopLevel<QMessageBox>();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Zirko Screensnap"));
        QCOMPARE(box->text(), QStringLiteral("No Screensnaps for user 'bob'"));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QVERIFY(!box->isModal());
        QVERIFY(!TestSupport::visibleTopLevel<CRecentScreensnapsDialog>());
        box->close();
    }

    // One dialog; a second request neither adds one nor changes it.
    void openOnce()
    {
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Recent screensnaps - Zirko Screensnap"));
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(dialog->permissions(), CPermissions(CPermissions::Team));
        QCOMPARE(namedChild<QLabel>(dialog, "userInfo")->text(), QStringLiteral("Bob <Stone>@acme"));
        QCOMPARE(table(dialog)->model()->rowCount(), 4);
        QVERIFY(!table(dialog)->currentIndex().isValid());
        QCOMPARE(namedChild<QLabel>(dialog, "pixmapLabel")->text(), QStringLiteral("TextLabel"));
        QVERIFY(!namedChild<QPushButton>(dialog, "uploadButton")->isEnabled());
        QVERIFY(!namedChild<QPushButton>(dialog, "drawButton")->isEnabled());
        auto *columns = namedChild<QComboBox>(dialog, "searchColumnsList");
        QCOMPARE(columns->count(), 3);
        QCOMPARE(columns->itemText(0), QStringLiteral("Created on"));
        QCOMPARE(columns->itemData(2).toInt(), 3);
        QMetaObject::invokeMethod(m_snap, "_q_showRecentScreensnaps");
        int shown = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            shown += qobject_cast<CRecentScreensnapsDialog *>(widget) && widget->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        QPointer<CRecentScreensnapsDialog> guard(dialog);
        dialog->close();
        QTRY_VERIFY(!guard);
        QVERIFY(openDialog() != nullptr);
    }

    // The typed text filters the chosen column, case-sensitively; another
    // column takes the same text.
    void filter_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("title, upper case") << 1 << "Beta" << 1;
        QTest::newRow("title, lower case") << 1 << "beta" << 1;
        QTest::newRow("title, both") << 1 << "eta" << 2;
        QTest::newRow("title, markup as text") << 1 << "<img" << 1;
        QTest::newRow("team") << 2 << "beta" << 1;
        QTest::newRow("team, other case") << 2 << "Beta" << 0;
    }
    void filter()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        auto *columns = namedChild<QComboBox>(dialog, "searchColumnsList");
        columns->setCurrentIndex(column == 1 ? 2 : 1);
        typeSearch(dialog, typed);
        columns->setCurrentIndex(column);
        QCOMPARE(table(dialog)->model()->rowCount(), rows);
    }

    // After sorting, the details, Draw and Copy concern the row made
    // current; outside text is shown as text.
    void detailsAfterSorting()
    {
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QSignalSpy draw(dialog, &CRecentScreensnapsDialog::drawRequest);
        table(dialog)->sortByColumn(2, Qt::DescendingOrder);
        QVERIFY(makeCurrent(dialog, QStringLiteral("Alpha")) >= 0);
        QCOMPARE(namedChild<QTextEdit>(dialog, "descriptionEdit")->toPlainText(), QStringLiteral("first <b>bold</b>"));
        QCOMPARE(namedChild<QLineEdit>(dialog, "shortUrlLineEdit")->text(), QStringLiteral("https://s.test/alpha"));
        QVERIFY(!namedChild<QPushButton>(dialog, "drawButton")->isEnabled());
        QTRY_COMPARE(namedChild<QLabel>(dialog, "pixmapLabel")->pixmap(Qt::ReturnByValue).size(), QSize(200, 150));

        QVERIFY(makeCurrent(dialog, QStringLiteral("<img src=x>")) >= 0);
        QCOMPARE(namedChild<QTextEdit>(dialog, "descriptionEdit")->toPlainText(), QStringLiteral("<img src=x>"));
        const QString tip = table(dialog)->currentIndex().data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QStringLiteral("&lt;img src=x&gt;")), qPrintable(tip));
        QTRY_VERIFY(namedChild<QPushButton>(dialog, "drawButton")->isEnabled());
        namedChild<QPushButton>(dialog, "drawButton")->click();
        QCOMPARE(draw.size(), 1);
        QCOMPARE(draw.at(0).at(1).toString(), QStringLiteral("<img src=x>"));
        QCOMPARE(draw.at(0).at(0).value<QImage>().pixelColor(1, 1), QColor(Qt::yellow));

        QVERIFY(setClipboard(QStringLiteral("before")));
        QVERIFY(makeCurrent(dialog, QStringLiteral("beta shot")) >= 0);
        namedChild<QPushButton>(dialog, "copyButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), m_files.filePath("my shots/a b.png"));

        auto *header = table(dialog)->horizontalHeader();
        dialog->handleSectionClicked(0);
        QVERIFY(!header->isSortIndicatorShown());
        dialog->handleSectionClicked(2);
        QVERIFY(header->isSortIndicatorShown());
    }

    // Copy: the checked rows' link or path, a line feed between them and
    // none at the end; nothing to copy leaves the clipboard as it was.
    void copy_data()
    {
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("copied");
        QTest::newRow("two checked") << QStringList{"Alpha", "beta shot"} << "" << "https://s.test/alpha\n%1";
        QTest::newRow("checked wins over current") << QStringList{"Alpha"} << "beta shot" << "https://s.test/alpha";
        QTest::newRow("current row") << QStringList() << "Alpha" << "https://s.test/alpha";
        QTest::newRow("nothing") << QStringList() << "" << "before";
        QTest::newRow("only empty texts") << QStringList{"<img src=x>"} << "" << "before";
    }
    void copy()
    {
        QFETCH(QStringList, checked);
        QFETCH(QString, current);
        QFETCH(QString, copied);
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(setClipboard(QStringLiteral("before")));
        for (const QString &title : checked)
            check(title);
        if (!current.isEmpty())
            QVERIFY(makeCurrent(dialog, current) >= 0);
        namedChild<QPushButton>(dialog, "copyButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied.arg(m_files.filePath("my shots/a b.png")));
    }

    // Upload is enabled exactly while a checked row has no link.
    void uploadEnabled()
    {
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        auto *upload = namedChild<QPushButton>(dialog, "uploadButton");
        check(QStringLiteral("Alpha"));
        QVERIFY(!upload->isEnabled());
        check(QStringLiteral("Beta"));
        QVERIFY(!upload->isEnabled());
        check(QStringLiteral("beta shot"));
        QVERIFY(upload->isEnabled());
        store()->clearSelection();
        QVERIFY(!upload->isEnabled());
    }

    // The keyboard alone: Tab reaches the table from the search, the arrow
    // keys move through the rows, Space checks the current one, and Tab
    // goes on through the description box without typing into it.
    void keyboard()
    {
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The window opens in its quick search, the table two tabs on.
        auto *search = namedChild<CSearchLineEdit>(dialog, "searchLineEdit");
        QTRY_VERIFY(search->hasFocus());
        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        const QStringList chain{"searchColumnsList", "tableView", "descriptionEdit", "shortUrlLineEdit",
                                "localPathLineEdit", "browseButton", "copyButton"};
        for (const QString &next : chain.mid(0, 2)) {
            press(Qt::Key_Tab);
            QCOMPARE(focused(), next);
        }
        QTableView *view = table(dialog);
        QCOMPARE(view->currentIndex().row(), 0);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(view->currentIndex().row(), 2);
        const QString third = view->model()->index(2, 2).data().toString();
        press(Qt::Key_Space);
        press(Qt::Key_Up);
        press(Qt::Key_Space);
        const QString second = view->model()->index(1, 2).data().toString();
        QCOMPARE(store()->selectedItems().size(), 2);
        QCOMPARE(store()->index(storeRow(third), 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(store()->index(storeRow(second), 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(namedChild<QTextEdit>(dialog, "descriptionEdit")->toPlainText(),
                 store()->description(store()->index(storeRow(second))));
        const QString description = namedChild<QTextEdit>(dialog, "descriptionEdit")->toPlainText();
        for (const QString &next : chain.mid(2)) {
            press(Qt::Key_Tab);
            QCOMPARE(focused(), next);
        }
        QCOMPARE(namedChild<QTextEdit>(dialog, "descriptionEdit")->toPlainText(), description);
        for (int back = chain.size() - 2; back >= 1; --back) {
            press(Qt::Key_Backtab);
            QCOMPARE(focused(), chain.at(back));
        }
        press(Qt::Key_Space);
        QCOMPARE(store()->selectedItems().size(), 1);
    }

    // View: the command split first, so the path is one argument; an
    // entry without a saved copy shows its picture copy.
    void view_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("pictureCopy");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("savedCopyGone");
        QTest::newRow("path with blanks") << "beta shot" << "%2 %1" << false << QStringList{"%1"} << false;
        QTest::newRow("saved copy gone: picture copy") << "beta shot" << "%2 %1" << true << QStringList{"%1"} << true;
        QTest::newRow("uploaded: picture copy") << "Alpha" << "%2 %1" << true << QStringList{"%1"} << false;
        QTest::newRow("inside an argument") << "beta shot" << "%2 --file=%1 -x" << false
                                            << QStringList{"--file=%1", "-x"} << false;
        QTest::newRow("no placeholder") << "beta shot" << "%2 -n" << false << QStringList{"-n"} << false;
        QTest::newRow("two blanks") << "beta shot" << "%2  %1" << false << QStringList{"", "%1"} << false;
    }
    void view()
    {
        QFETCH(QString, title);
        QFETCH(QString, command);
        QFETCH(bool, pictureCopy);
        QFETCH(QStringList, arguments);
        QFETCH(bool, savedCopyGone);
        TestSupport::storeSetting(QStringLiteral("Screensnap/viewCommand"), QString(command).replace("%2", viewer()));
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(makeCurrent(dialog, title) >= 0);
        const int row = storeRow(title);
        const QString path = pictureCopy ? store()->pixmapPath(store()->index(row))
                                         : store()->localPath(store()->index(row));
        QVERIFY(QFileInfo::exists(path));
        if (savedCopyGone)
            QVERIFY(QFile::remove(store()->localPath(store()->index(row))));
        TraceCapture trace;
        namedChild<QPushButton>(dialog, "viewButton")->click();
        QTRY_VERIFY(QFileInfo::exists(viewerLog()) && trace.contains(QStringLiteral("exitCode ==")));
        for (QString &argument : arguments)
            argument.replace(QLatin1String("%1"), path);
        QCOMPARE(viewerArguments(), arguments);
        QVERIFY(errorBoxes().isEmpty());
    }

    // Closing the dialog leaves a viewer the user started running, and no
    // slot of the dialog runs while it goes or after: no error box, no word
    // of the viewer's end.
    void viewerOutlivesTheDialog()
    {
        const QString pidFile = m_files.filePath("viewer.pid");
        const QString stopFile = m_files.filePath("viewer.stop");
        const QString waiting = m_files.filePath("waiting-viewer");
        QFile script(waiting);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nwhile [ ! -e '" + stopFile.toUtf8()
                     + "' ]; do sleep 0.05; done\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        TestSupport::storeSetting(QStringLiteral("Screensnap/viewCommand"), waiting + QStringLiteral(" %1"));
        fillStore();
        QPointer<CRecentScreensnapsDialog> dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(makeCurrent(dialog, QStringLiteral("beta shot")) >= 0);
        TraceCapture trace;
        namedChild<QPushButton>(dialog, "viewButton")->click();
        const auto viewerPid = [&] {
            QFile file(pidFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
        };
        QTRY_VERIFY(viewerPid() > 0);
        const pid_t pid = viewerPid();
        dialog->close();
        QTRY_VERIFY(!dialog);
        QCOMPARE(::kill(pid, 0), 0);
        QVERIFY(errorBoxes().isEmpty());
        // It ends on its own, and what ran it goes with it.
        QFile stop(stopFile);
        QVERIFY(stop.open(QIODevice::WriteOnly));
        stop.close();
        QTRY_VERIFY(::kill(pid, 0) != 0);
        QVERIFY(errorBoxes().isEmpty());
        QVERIFY2(!trace.contains(QStringLiteral("handleProcess")), qPrintable(trace.matching("handleProcess").join('\n')));
    }

    // A saved path from the index that names no file faithfully (a half
    // of a UTF-16 pair): the viewer gets the picture copy, never that text.
    void viewUnusablePath()
    {
        const QString broken = m_files.filePath("shot ") + QChar(0xD800) + QStringLiteral(".png");
        QVERIFY(!CRecentScreensnapsModel::isUsablePath(broken));
        store()->addScreensnap(broken, QStringLiteral("acme"), QStringLiteral("Broken"), QString(), picture(Qt::gray));
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(makeCurrent(dialog, QStringLiteral("Broken")) >= 0);
        TraceCapture trace;
        namedChild<QPushButton>(dialog, "viewButton")->click();
        QTRY_VERIFY(QFileInfo::exists(viewerLog()) && trace.contains(QStringLiteral("exitCode ==")));
        QCOMPARE(viewerArguments(), QStringList{store()->pixmapPath(store()->index(0))});
    }

    // A command that cannot run: the box, and its Preferences asks for
    // the page "Screensnap".
    void viewErrors_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::newRow("bare name, no PATH search") << "xdg-open %1" << "Command does not exists 'xdg-open'";
        QTest::newRow("missing program") << "/no/such/viewer %1" << "Command does not exists '/no/such/viewer'";
        QTest::newRow("not executable") << "%2 %1" << "Command '%2' is not executable";
        QTest::newRow("empty") << "" << "Please specify a command for this action in preferences on Tools > Screensnap page";
        QTest::newRow("leading blank") << " %2 %1" << "Please specify a command for this action in preferences on Tools > Screensnap page";
    }
    void viewErrors()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        const QString plain = m_files.filePath("plain-file");
        {
            QFile file(plain);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TestSupport::storeSetting(QStringLiteral("Screensnap/viewCommand"), QString(command).replace("%2", plain));
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(makeCurrent(dialog, QStringLiteral("beta shot")) >= 0);
        QSignalSpy preferences(dialog, SIGNAL(openPreferencesRequest(QString)));
        namedChild<QPushButton>(dialog, "viewButton")->click();
        QTRY_COMPARE(errorBoxes().size(), 1);
        QMessageBox *box = errorBoxes().first();
        QCOMPARE(box->text(), QString(text).replace("%2", plain));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QVERIFY(!box->isModal());
        QAbstractButton *button = nullptr;
        for (QAbstractButton *candidate : box->buttons()) {
            if (candidate->text() == QLatin1String("Preferences"))
                button = candidate;
        }
        QVERIFY(button);
        QPointer<QMessageBox> guard(box);
        button->click();
        QCOMPARE(preferences.size(), 1);
        QCOMPARE(preferences.at(0).at(0).toString(), QStringLiteral("Screensnap"));
        QTRY_VERIFY(!guard || !guard->isVisible());
        QVERIFY(!QFileInfo::exists(viewerLog()));
    }

    // Sign-out closes the list of the user who leaves; the next opening
    // builds a new one.
    void signOutCloses()
    {
        fillStore();
        QPointer<CRecentScreensnapsDialog> dialog = openDialog();
        QVERIFY(dialog);
        ZirkoEventManager::instance()->sendEvent(new ExitRequestEvent(1));
        QTRY_VERIFY(!dialog);
        QVERIFY(openDialog() != nullptr);
    }

    // The controller passes the request on as its own.
    void preferencesThroughController()
    {
        TestSupport::storeSetting(QStringLiteral("Screensnap/viewCommand"), QStringLiteral("xdg-open %1"));
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QSignalSpy shown(m_snap, &CScreensnap::showPreferencesrequest);
        namedChild<QPushButton>(dialog, "viewButton")->click();
        QTRY_COMPARE(errorBoxes().size(), 1);
        dialog->handlePrefsButton();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("Screensnap"));
    }

    // The preview click: an uploaded entry opens its web link and only a
    // web link; one never uploaded is drawn.
    void previewClick()
    {
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QSignalSpy draw(dialog, &CRecentScreensnapsDialog::drawRequest);
        auto *preview = namedChild<QLabel>(dialog, "pixmapLabel");
        QVERIFY(makeCurrent(dialog, QStringLiteral("Alpha")) >= 0);
        QTest::mouseClick(preview, Qt::LeftButton);
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls(), QStringList{"https://s.test/alpha"});
        QVERIFY(makeCurrent(dialog, QStringLiteral("Beta")) >= 0);
        TraceCapture trace;
        QTest::mouseClick(preview, Qt::LeftButton);
        QVERIFY(trace.contains(QStringLiteral("refused to open a short URL with scheme")));
        QVERIFY(makeCurrent(dialog, QStringLiteral("beta shot")) >= 0);
        QTest::mouseClick(preview, Qt::LeftButton);
        QCOMPARE(draw.size(), 1);
        QCOMPARE(draw.at(0).at(1).toString(), QStringLiteral("beta shot"));
        QCOMPARE(BrowserStub::calls().size(), 1);
    }

    // A missing picture copy: no preview, no Draw, the box on a click.
    void missingPictureCopy()
    {
        fillStore();
        QVERIFY(QFile::remove(store()->pixmapPath(store()->index(storeRow(QStringLiteral("beta shot"))))));
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        TraceCapture trace;
        QVERIFY(makeCurrent(dialog, QStringLiteral("beta shot")) >= 0);
        QTRY_VERIFY(trace.contains(QStringLiteral("can't draw a null image")));
        QVERIFY(!namedChild<QPushButton>(dialog, "drawButton")->isEnabled());
        QString text;
        QString title;
        onModal<QMessageBox>(dialog, [&](QMessageBox *box) {
            text = box->text();
            title = box->windowTitle();
            box->accept();
        });
        QTest::mouseClick(namedChild<QLabel>(dialog, "pixmapLabel"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Zirko Screensnap error"));
        QCOMPARE(text, QStringLiteral("can't draw a null image"));
    }

    // The preview is read off the windows' thread: none right after the row
    // is made current, the scaled picture a moment later, and Draw with it.
    void previewOffThread()
    {
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        auto *preview = namedChild<QLabel>(dialog, "pixmapLabel");
        auto *draw = namedChild<QPushButton>(dialog, "drawButton");
        QVERIFY(makeCurrent(dialog, QStringLiteral("beta shot")) >= 0);
        QVERIFY(preview->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(!draw->isEnabled());
        QTRY_COMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(200, 150));
        QVERIFY(draw->isEnabled());
        // Rows passed over quickly: the last one's picture shows.
        for (const QString &title : {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("<img src=x>")})
            QVERIFY(makeCurrent(dialog, title) >= 0);
        QTRY_COMPARE(preview->pixmap(Qt::ReturnByValue).toImage().pixelColor(100, 75), QColor(Qt::yellow));
    }

    // A picture copy that declares 20000 x 20000 is refused unread: the
    // entry is listed with its details, without preview; Draw is off, and
    // the preview click tells as for a missing copy.
    void refusedPicture()
    {
        fillStore();
        const QString copy = store()->pixmapPath(store()->index(storeRow(QStringLiteral("beta shot"))));
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(CraftedPng::blank(20000, 20000));
        }
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QSignalSpy draw(dialog, &CRecentScreensnapsDialog::drawRequest);
        TraceCapture trace;
        QVERIFY(makeCurrent(dialog, QStringLiteral("beta shot")) >= 0);
        QTRY_VERIFY(trace.contains(QStringLiteral("can't draw a null image")));
        QVERIFY(trace.contains(QStringLiteral("it declares 20000 x 20000")));
        QVERIFY(namedChild<QLabel>(dialog, "pixmapLabel")->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(!namedChild<QPushButton>(dialog, "drawButton")->isEnabled());
        QCOMPARE(namedChild<QLineEdit>(dialog, "localPathLineEdit")->text(), m_files.filePath("my shots/a b.png"));
        QString text;
        onModal<QMessageBox>(dialog, [&](QMessageBox *box) {
            text = box->text();
            box->accept();
        });
        QTest::mouseClick(namedChild<QLabel>(dialog, "pixmapLabel"), Qt::LeftButton);
        QCOMPARE(text, QStringLiteral("can't draw a null image"));
        QCOMPARE(draw.size(), 0);
    }

    // Closing keeps the search column and the geometry for the next one.
    void keptState()
    {
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->size(), QSize(637, 511));
        namedChild<QComboBox>(dialog, "searchColumnsList")->setCurrentIndex(2);
        dialog->resize(700, 560);
        QPointer<CRecentScreensnapsDialog> guard(dialog);
        dialog->close();
        QTRY_VERIFY(!guard);
        QCOMPARE(TestSupport::storedSetting(QStringLiteral("CRecentScreensnapsDialog/searchColumn")).toInt(), 2);
        QVERIFY(!TestSupport::storedSetting(QStringLiteral("CRecentScreensnapsDialog/geometry")).toByteArray().isEmpty());
        dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(namedChild<QComboBox>(dialog, "searchColumnsList")->currentIndex(), 2);
        QTRY_COMPARE(dialog->size(), QSize(700, 560));
        typeSearch(dialog, QStringLiteral("beta"));
        QCOMPARE(table(dialog)->model()->rowCount(), 1);
    }

    // Every column is the user's to resize with the mouse; the others stay.
    void dragColumns_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("delta");
        QTest::newRow("check boxes wider") << 0 << 30;
        QTest::newRow("dates wider") << 1 << 30;
        QTest::newRow("title narrower") << 2 << -30;
        QTest::newRow("teams narrower") << 3 << -8;
    }
    void dragColumns()
    {
        QFETCH(int, column);
        QFETCH(int, delta);
        fillStore();
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QTRY_VERIFY2(unfitted(dialog).isEmpty(), qPrintable(unfitted(dialog)));
        QList<int> expected = widths(dialog);
        expected[column] += delta;
        dragColumn(dialog, column, delta);
        QTRY_COMPARE(widths(dialog), expected);
    }

    // Widths the user set, all of them, come back on the next opening and
    // stay when the window grows; the columns are still the user's.
    void keptColumnWidths()
    {
        fillStore();
        QPointer<CRecentScreensnapsDialog> dialog = openDialog();
        QVERIFY(dialog);
        QTRY_VERIFY2(unfitted(dialog).isEmpty(), qPrintable(unfitted(dialog)));
        const QList<int> set{44, 150, 125, 95};
        for (int column = 0; column < set.size(); ++column)
            columns(dialog)->resizeSection(column, set.at(column));
        QCOMPARE(widths(dialog), set);
        const QList<int> kept = widths(dialog);
        dialog->close();
        QTRY_VERIFY(!dialog);
        dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(widths(dialog), kept);
        const int before = table(dialog)->viewport()->width();
        dialog->resize(dialog->width() + 120, dialog->height());
        QTRY_VERIFY(table(dialog)->viewport()->width() > before);
        QCOMPARE(widths(dialog), kept);
        QList<int> dragged = kept;
        dragged[1] += 25;
        dragColumn(dialog, 1, 25);
        QTRY_COMPARE(widths(dialog), dragged);
    }

    // Closed without a column touched, with Close or Escape: the next
    // opening fits the columns to what they hold then, and the title
    // follows the window's width.
    void fittedAgain_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close") << false;
        QTest::newRow("Escape") << true;
    }
    void fittedAgain()
    {
        QFETCH(bool, escape);
        fillStore();
        QPointer<CRecentScreensnapsDialog> dialog = openDialog();
        QVERIFY(dialog);
        QTRY_VERIFY2(unfitted(dialog).isEmpty(), qPrintable(unfitted(dialog)));
        closeDialog(dialog, escape);
        QTRY_VERIFY(!dialog);
        QVERIFY(!TestSupport::storedSetting(QStringLiteral("CRecentScreensnapsDialog/headerViewState"))
                     .toByteArray()
                     .isEmpty());
        addWideTeam();
        dialog = openDialog();
        QVERIFY(dialog);
        QTRY_VERIFY2(unfitted(dialog).isEmpty(), qPrintable(unfitted(dialog)));
        const int before = table(dialog)->viewport()->width();
        dialog->resize(dialog->width() + 120, dialog->height());
        QTRY_VERIFY(table(dialog)->viewport()->width() > before);
        QTRY_VERIFY2(unfitted(dialog).isEmpty(), qPrintable(unfitted(dialog)));
    }

    // A column the user dragged keeps its width at the next opening, after
    // Escape as after Close; the others are fitted to what they hold then,
    // the title, unless dragged, taking the rest.
    void keptDraggedWidth_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("escape");
        QTest::newRow("dates wider, Escape") << 1 << 30 << true;
        QTest::newRow("title narrower, Escape") << 2 << -30 << true;
        QTest::newRow("teams wider, Close") << 3 << 20 << false;
        QTest::newRow("dates wider, Close") << 1 << 30 << false;
    }
    void keptDraggedWidth()
    {
        QFETCH(int, column);
        QFETCH(int, delta);
        QFETCH(bool, escape);
        fillStore();
        QPointer<CRecentScreensnapsDialog> dialog = openDialog();
        QVERIFY(dialog);
        QTRY_VERIFY2(unfitted(dialog).isEmpty(), qPrintable(unfitted(dialog)));
        const int dragged = widths(dialog).at(column) + delta;
        dragColumn(dialog, column, delta);
        QTRY_COMPARE(widths(dialog).at(column), dragged);
        closeDialog(dialog, escape);
        QTRY_VERIFY(!dialog);
        addWideTeam();
        dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(widths(dialog).at(column), dragged);
        QTRY_VERIFY2(unfitted(dialog, {column}).isEmpty(), qPrintable(unfitted(dialog, {column})));
        QCOMPARE(widths(dialog).at(column), dragged);
    }

    // A header stored by the earlier version, without the list of the
    // columns the user set: all its widths are the user's, also when it
    // carries that layout's fitting modes, and stay so at the next close.
    // With the list, only the columns it names keep theirs; a list that
    // names what is not a column is logged and the rest of it kept.
    void storedColumnWidths_data()
    {
        QTest::addColumn<bool>("earlierModes");
        QTest::addColumn<QVariant>("userColumns");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<bool>("logged");
        const QList<int> all{0, 1, 2, 3};
        QTest::newRow("earlier version") << false << QVariant() << all << false;
        QTest::newRow("earlier version, fitting modes") << true << QVariant() << all << false;
        QTest::newRow("none set") << false << QVariant(QString()) << QList<int>() << false;
        QTest::newRow("dates and teams set") << false << QVariant(QStringLiteral("1 3")) << QList<int>{1, 3} << false;
        QTest::newRow("title set") << false << QVariant(QStringLiteral("2")) << QList<int>{2} << false;
        QTest::newRow("not all columns") << false << QVariant(QStringLiteral("x 1 4 -1")) << QList<int>{1} << true;
    }
    void storedColumnWidths()
    {
        QFETCH(bool, earlierModes);
        QFETCH(QVariant, userColumns);
        QFETCH(QList<int>, kept);
        QFETCH(bool, logged);
        const QList<int> stored{44, 150, 125, 95};
        TestSupport::storeSetting(QStringLiteral("CRecentScreensnapsDialog/headerViewState"),
                                  headerState(stored, earlierModes));
        if (userColumns.isValid())
            TestSupport::storeSetting(QStringLiteral("CRecentScreensnapsDialog/headerViewUserColumns"), userColumns);
        fillStore();
        TraceCapture trace;
        QPointer<CRecentScreensnapsDialog> dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(trace.contains(QStringLiteral("stored user-set columns")), logged);
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY2(unfitted(dialog, kept).isEmpty(), qPrintable(unfitted(dialog, kept)));
            for (int column : kept)
                QCOMPARE(widths(dialog).at(column), stored.at(column));
            closeDialog(dialog, false);
            QTRY_VERIFY(!dialog);
            dialog = openDialog();
            QVERIFY(dialog);
        }
    }

    // Stored widths that cannot be read: a log line, the columns fitted as
    // when none are stored, and still the user's to resize.
    void unreadableColumnWidths_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::newRow("not a header's") << QByteArray("\x00\x00\x00\xffgarbage", 11);
        QTest::newRow("cut short") << headerState().left(headerState().size() / 2);
    }
    void unreadableColumnWidths()
    {
        QFETCH(QByteArray, state);
        TestSupport::storeSetting(QStringLiteral("CRecentScreensnapsDialog/headerViewState"), state);
        fillStore();
        TraceCapture trace;
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY2(trace.contains(QStringLiteral("stored column widths are unreadable")),
                 qPrintable(trace.lines().join('\n')));
        QTRY_VERIFY2(unfitted(dialog).isEmpty(), qPrintable(unfitted(dialog)));
        QList<int> dragged = widths(dialog);
        dragged[1] += 25;
        dragColumn(dialog, 1, 25);
        QTRY_COMPARE(widths(dialog), dragged);
    }

    // Closing while a large preview decodes: the dialog goes at once; the
    // decode ends in its thread, given up and awaited elsewhere, and
    // answers nobody. The decode is held at libpng's warning about the
    // picture's gamma chunk, in its header, until the dialog has gone.
    void closeWhileReadingPreview()
    {
        fillStore();
        {
            QFile copy(store()->pixmapPath(store()->index(storeRow(QStringLiteral("beta shot")))));
            QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
            copy.write(warnedPicture(8192, 8192));
        }
        QPointer<CRecentScreensnapsDialog> dialog = openDialog();
        QVERIFY(dialog);
        // The readers of earlier dialogs have ended.
        QTRY_COMPARE(CGivenUpThreads::running(), 0);
        TraceHold hold(QStringLiteral("CRC error"));
        QVERIFY(makeCurrent(dialog, QStringLiteral("beta shot")) >= 0);
        QVERIFY(hold.waitHeld());
        dialog->close();
        QTRY_VERIFY(!dialog);
        QVERIFY2(hold.isHolding(), "the dialog went only once the decode had gone on");
        QCOMPARE(CGivenUpThreads::running(), 1);
        hold.release();
        QTRY_COMPARE_WITH_TIMEOUT(CGivenUpThreads::running(), 0, 60000);
    }

    // Rows passed over while a preview is read are not read: only the row
    // the user stays on is.
    void passedOverRowsAreNotRead()
    {
        fillStore();
        const QStringList titles{"Alpha", "Beta", "beta shot", "<img src=x>"};
        QStringList copies;
        for (const QString &title : titles)
            copies << store()->pixmapPath(store()->index(storeRow(title)));
        // The first three have no copy: each read of one is a line.
        for (const QString &copy : copies.mid(0, 3))
            QVERIFY(QFile::remove(copy));
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        auto *preview = namedChild<QLabel>(dialog, "pixmapLabel");
        TraceCapture trace;
        {
            TraceHold hold(QStringLiteral("is missing or unreadable"));
            QVERIFY(makeCurrent(dialog, titles.at(0)) >= 0);
            QVERIFY(hold.waitHeld());
            for (const QString &title : titles.mid(1))
                QVERIFY(makeCurrent(dialog, title) >= 0);
        }
        QTRY_COMPARE(preview->pixmap(Qt::ReturnByValue).toImage().pixelColor(100, 75), QColor(Qt::yellow));
        const QStringList reads = trace.matching(QStringLiteral("is missing or unreadable"));
        QCOMPARE(reads.size(), 1);
        QVERIFY2(reads.at(0).contains(copies.at(0)), qPrintable(reads.at(0)));
    }

    // Upload: the permissions dialog preset with the stored kind; Team and
    // "remove local file" reach the stand-in, the file goes, the index
    // forgets it, the picture copy stays.
    void reupload()
    {
        fillStore();
        QVERIFY(m_server.setRules({answer("https://s.test/again")}));
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        check(QStringLiteral("beta shot"));
        const int row = storeRow(QStringLiteral("beta shot"));
        const QString local = store()->localPath(store()->index(row));
        const QString copy = store()->pixmapPath(store()->index(row));
        onModal<CPermissionsDialog>(dialog, [](CPermissionsDialog *asked) {
            QVERIFY(namedChild<QRadioButton>(asked, "teamRadio")->isChecked());
            namedChild<QCheckBox>(asked, "removeLocalFileCheck")->setChecked(true);
            namedChild<QDialogButtonBox>(asked, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        namedChild<QPushButton>(dialog, "uploadButton")->click();
        QVERIFY(!namedChild<QPushButton>(dialog, "uploadButton")->isEnabled());
        // The user's file stays until the link has come.
        QVERIFY(QFileInfo::exists(local));
        QVERIFY(QFileInfo::exists(copy));
        QTRY_COMPARE_WITH_TIMEOUT(uploads().size(), 1, 20000);
        const QJsonObject fields = uploads().at(0).value("fields").toObject();
        QCOMPARE(fields.value("permissions").toString(), QStringLiteral("team"));
        QCOMPARE(fields.value("title").toString(), QStringLiteral("beta shot"));
        QTRY_COMPARE_WITH_TIMEOUT(store()->shortUrl(store()->index(row)), QStringLiteral("https://s.test/again"), 20000);
        QVERIFY(!QFileInfo::exists(local));
        // The index as a new store reads it.
        CRecentScreensnapsModel reread;
        reread.loadScreensnaps();
        QCOMPARE(reread.localPath(reread.index(row)), QString());
        QCOMPARE(reread.pixmapPath(reread.index(row)), copy);
        QVERIFY(QFileInfo::exists(copy));
    }

    // Password without a password: the box; a cancelled dialog: nothing.
    void reuploadRefused()
    {
        fillStore();
        TestSupport::storeSetting(QStringLiteral("Screensnap/currentPermissions"), QStringLiteral("Password"));
        delete m_snap;
        m_snap = new CScreensnap(m_main);
        CRecentScreensnapsDialog *dialog = openDialog();
        QVERIFY(dialog);
        check(QStringLiteral("beta shot"));
        TraceCapture trace;
        QString text;
        onModal<CPermissionsDialog>(dialog, [&text](CPermissionsDialog *asked) {
            QVERIFY(namedChild<QRadioButton>(asked, "passwordCheck")->isChecked());
            onModal<QMessageBox>(asked, [&text, asked](QMessageBox *box) {
                text = box->text();
                box->accept();
                QMetaObject::invokeMethod(asked, "reject", Qt::QueuedConnection);
            });
            namedChild<QDialogButtonBox>(asked, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        namedChild<QPushButton>(dialog, "uploadButton")->click();
        QCOMPARE(text, QStringLiteral("Password should not be empty."));
        QVERIFY(namedChild<QPushButton>(dialog, "uploadButton")->isEnabled());
        QVERIFY(store()->selectedItems().size() == 1);
        QVERIFY(!trace.contains(QStringLiteral("queueUpload")));
        QVERIFY(uploads().isEmpty());
        QVERIFY(QFileInfo::exists(store()->localPath(store()->index(storeRow(QStringLiteral("beta shot"))))));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(RecentScreensnapsDialogTest)
#include "tst_recentscreensnapsdialog.moc"
