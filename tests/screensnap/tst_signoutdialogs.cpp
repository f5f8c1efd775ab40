// A sign-out (event 1017, kind 1, as the tracker posts it on an S_AUTHERR
// answer) that comes while a dialog of a drawing window or of the recent
// screensnaps window runs its modal loop: the dialog ends, its window goes
// once that loop has returned, nothing is freed twice or used after it went
// (the sanitized build checks that), and the controller goes on. Another
// area's box may be open above the dialog when the sign-out comes: the
// window stays until that box has closed and the dialog's loop returned.
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "core/exitrequestevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cteam.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/crecentscreensnapsdialog.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnap/cscreensnap.h"
#include "screensnap/ctoolbarcolorwidget.h"
#include "screensnap/ctoolbarlinewidthwidget.h"
#include "screensnap/drawing_tools/cgraphicsview.h"
#include "drawingwindowtesting.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

using DrawingWindowTesting::dragOnCanvas;
using DrawingWindowTesting::drawingWindows;
using TestSupport::namedChild;

namespace {
const QString BoxAbove = QStringLiteral(", box above");

QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    qFatal("no menu entry %s", qPrintable(text));
    return nullptr;
}

// How one dialog comes up: what opens the first one, what a shown dialog
// does to open the next (none when it is the last), and the class of the
// dialog that runs when the sign-out comes. When a popup menu opens on the
// way, inMenu picks the entry in it.
struct Opening
{
    std::function<void()> open;
    std::function<void(QWidget *)> next;
    QByteArray last;
    std::function<void(QMenu *)> inMenu = {};
};

// Pressed as the user does: the press on a tool button of instant popup
// returns only once its menu's loop has; the release goes to the button
// only if it is still there.
void pressMenuButton(QWidget *owner)
{
    QPointer<QToolButton> button = namedChild<QToolButton>(owner, "menuButton");
    const QPoint at(button->width() / 2, button->height() / 2);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, at);
    if (button)
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, at);
}

// An entry of the open menu, clicked or reached with the arrow keys.
void clickEntry(QMenu *menu, const QString &text)
{
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry(menu, text)).center());
}
void keyToEntry(QMenu *menu, const QString &text)
{
    QAction *wanted = entry(menu, text);
    for (int step = 0; step < menu->actions().size() && menu->activeAction() != wanted; ++step)
        QTest::keyClick(menu, Qt::Key_Down);
    if (menu->activeAction() == wanted)
        QTest::keyClick(menu, Qt::Key_Return);
}
} // namespace

class SignOutDialogsTest : public QObject
{
    Q_OBJECT

    QWidget *m_main = nullptr;
    CScreensnap *m_snap = nullptr;

    CDrawingWindow *openWindow()
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        QMetaObject::invokeMethod(m_snap, "_q_handleImage", Q_ARG(QImage, image), Q_ARG(QString, QStringLiteral("shot")));
        CDrawingWindow *window = drawingWindows().value(0);
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }
    CRecentScreensnapsDialog *openRecent()
    {
        QPixmap picture(40, 30);
        picture.fill(Qt::green);
        CRecentScreensnapsModel *store = m_snap->recentScreensnaps();
        store->addScreensnap(QString(), QStringLiteral("acme"), QStringLiteral("kept"), QString(), picture);
        store->submit();
        QMetaObject::invokeMethod(m_snap, "_q_showRecentScreensnaps");
        auto *dialog = TestSupport::visibleTopLevel<CRecentScreensnapsDialog>();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        // Checked, and never uploaded: Upload is enabled.
        return store->setData(store->index(0, 0), Qt::Checked, Qt::CheckStateRole) ? dialog : nullptr;
    }

    static QMenu *menu(CDrawingWindow *window, const char *name) { return namedChild<QMenu>(window, name); }
    static void click(QWidget *dialog, const char *button) { namedChild<QPushButton>(dialog, button)->click(); }

    Opening windowOpening(const QString &row, CDrawingWindow *window)
    {
        CGraphicsView *view = window->view();
        const QPointF inside(100, 100);
        if (row == QLatin1String("properties"))
            return {[=] { entry(menu(window, "menuEdit"), QStringLiteral("Screensnap properties..."))->trigger(); }, {},
                    "CScreensnapPropertiesDialog"};
        if (row == QLatin1String("upload password")) {
            window->setPermissions(QStringLiteral("password"));
            return {[=] { entry(menu(window, "menuFile"), QStringLiteral("Upload"))->trigger(); }, {},
                    "CGetPasswordDialog"};
        }
        if (row == QLatin1String("ready dialog"))
            return {[=] { window->close(); }, {}, "CScreensnapReadyDialog"};
        if (row == QLatin1String("ready dialog Set..."))
            return {[=] { window->close(); },
                    [](QWidget *ready) {
                        namedChild<QRadioButton>(ready, "passwordRadio")->setChecked(true);
                        click(ready, "setPasswordButton");
                    },
                    "CGetPasswordDialog"};
        if (row == QLatin1String("ready dialog empty password"))
            return {[=] { window->close(); },
                    [](QWidget *ready) {
                        namedChild<QRadioButton>(ready, "passwordRadio")->setChecked(true);
                        click(ready, "uploadButton");
                    },
                    "QMessageBox"};
        if (row == QLatin1String("custom colour"))
            return {[=] { entry(window->colorWidget()->menu(), QStringLiteral("Custom..."))->trigger(); }, {},
                    "QColorDialog"};
        if (row == QLatin1String("custom pen width"))
            return {[=] { entry(window->lineWidthWidget()->menu(), QStringLiteral("Custom..."))->trigger(); }, {},
                    "QInputDialog"};
        // Opened from inside the tool button's menu: the dialog's loop runs
        // in the menu's, and the press on the button waits for both.
        for (const QString &way : {QStringLiteral(", menu click"), QStringLiteral(", menu keys")}) {
            const auto pick = way.endsWith(QLatin1String("click")) ? clickEntry : keyToEntry;
            const auto inMenu = [pick](QMenu *menu) { pick(menu, QStringLiteral("Custom...")); };
            if (row == QLatin1String("custom colour") + way)
                return {[=] { pressMenuButton(window->colorWidget()); }, {}, "QColorDialog", inMenu};
            if (row == QLatin1String("custom pen width") + way)
                return {[=] { pressMenuButton(window->lineWidthWidget()); }, {}, "QInputDialog", inMenu};
        }
        if (row == QLatin1String("pen width preview")) {
            window->setCurrentTool(QStringLiteral("Pen"));
            auto *preview = namedChild<QLabel>(window->lineWidthWidget(), "drawLabel");
            return {[=] { QTest::mousePress(preview, Qt::LeftButton); }, {}, "QInputDialog"};
        }
        if (row == QLatin1String("text tool")) {
            window->setCurrentTool(QStringLiteral("Text"));
            return {[=] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(inside)); },
                    {}, "CTextParametrsDialog"};
        }
        if (row == QLatin1String("callout text")) {
            window->setCurrentTool(QStringLiteral("Callout"));
            return {[=] { dragOnCanvas(view, inside, inside + QPointF(80, 40)); }, {}, "CTextParametrsDialog"};
        }
        if (row == QLatin1String("save locally"))
            return {[=] { entry(menu(window, "menuFile"), QStringLiteral("Save locally"))->trigger(); }, {},
                    "QFileDialog"};
        if (row == QLatin1String("save error")) {
            TestSupport::storeSetting(QStringLiteral("Screensnap/defaultLocalImageFormat"), QStringLiteral("xyz"));
            return {[=] { entry(menu(window, "menuFile"), QStringLiteral("Save to desktop"))->trigger(); }, {},
                    "QMessageBox"};
        }
        qFatal("no such row");
        return {};
    }
    Opening recentOpening(const QString &row, CRecentScreensnapsDialog *dialog)
    {
        if (row == QLatin1String("recent: upload"))
            return {[=] { click(dialog, "uploadButton"); }, {}, "CPermissionsDialog"};
        if (row == QLatin1String("recent: upload, Set..."))
            return {[=] { click(dialog, "uploadButton"); }, [](QWidget *asked) { click(asked, "setPasswordButton"); },
                    "CGetPasswordDialog"};
        // No row is current: no picture to draw, and the box says so.
        if (row == QLatin1String("recent: draw without a picture"))
            return {[=] { dialog->drawCurrentIndex(); }, {}, "QMessageBox"};
        qFatal("no such row");
        return {};
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        CUserData::setUserIdReceived(QStringLiteral("alice"));
        CZirko::createLocations();
        m_main = new QWidget;
        QCursor::setPos(640, 512);
    }
    void cleanupTestCase() { delete m_main; }
    void init()
    {
        TestSupport::storeSetting(QStringLiteral("Screensnap/defaultLocalImageFormat"), QStringLiteral("png"));
        CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme")));
        QDir(CRecentScreensnapsModel::folderPath()).removeRecursively();
        m_snap = new CScreensnap(m_main);
    }
    void cleanup()
    {
        delete m_snap;
        m_snap = nullptr;
        ScreensnapTools::deleteWindowsBut(m_main);
    }

    void signOutDuringDialog_data()
    {
        QTest::addColumn<QString>("row");
        for (const char *row : {"properties", "upload password", "ready dialog", "ready dialog Set...",
                                "ready dialog empty password", "custom colour", "custom pen width",
                                "custom colour, menu click", "custom colour, menu keys", "custom pen width, menu click",
                                "custom pen width, menu keys", "pen width preview",
                                "text tool", "callout text", "save locally", "save error", "recent: upload",
                                "recent: upload, Set...", "recent: draw without a picture"})
            QTest::newRow(row) << QString::fromLatin1(row);
        // The dialogs whose caller goes on in the window's code after the
        // loop (a tool, the scene, the preview's press), with a box above.
        for (const char *row : {"text tool", "callout text", "pen width preview", "custom colour, menu click",
                                "custom pen width, menu keys"})
            QTest::newRow(qPrintable(QString::fromLatin1(row) + BoxAbove)) << QString::fromLatin1(row) + BoxAbove;
    }
    void signOutDuringDialog()
    {
        QFETCH(QString, row);
        const bool boxAbove = row.endsWith(BoxAbove);
        row.chop(boxAbove ? BoxAbove.size() : 0);
        const bool recent = row.startsWith(QLatin1String("recent"));
        QPointer<QWidget> owner;
        Opening opening;
        if (recent) {
            CRecentScreensnapsDialog *dialog = openRecent();
            QVERIFY(dialog);
            owner = dialog;
            opening = recentOpening(row, dialog);
        } else {
            CDrawingWindow *window = openWindow();
            QVERIFY(window);
            owner = window;
            opening = windowOpening(row, window);
        }

        // Each dialog is acted on once it shows; the last one hears the
        // sign-out while its loop runs, or while the loop of a box above it
        // runs. The acts are queued so that the watch itself is not held by
        // the next loop.
        QPointer<QWidget> running;
        QPointer<QMessageBox> box;
        bool boxClosed = false;
        bool ownerUnderBox = false;
        QList<QWidget *> seen;
        QByteArray shownClass;
        bool inMenuLoop = false;
        bool returned = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (box) {
                // Signed out: the dialog below ended, the box is still open.
                // Its loop turns once more, so that whatever the sign-out
                // left for that loop to do is done, before the box closes.
                if (!running || !running->isVisible()) {
                    watch.stop();
                    QMetaObject::invokeMethod(
                        box,
                        [&] {
                            ownerUnderBox = owner;
                            box->reject();
                        },
                        Qt::QueuedConnection);
                }
                return;
            }
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || seen.contains(modal)) {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (opening.inMenu && menu && !seen.contains(menu)) {
                    seen << menu;
                    QTimer::singleShot(0, menu, [menu, inMenu = opening.inMenu] {
                        const QPointer<QMenu> shown(menu);
                        inMenu(menu);
                        // An entry that did not take leaves the menu open:
                        // closed, the row fails instead of hanging.
                        if (shown && shown->isVisible())
                            shown->close();
                    });
                }
                return;
            }
            seen << modal;
            shownClass = modal->metaObject()->className();
            if (shownClass != opening.last) {
                QVERIFY(opening.next);
                QTimer::singleShot(0, modal, [modal, next = opening.next] { next(modal); });
                return;
            }
            running = modal;
            // The press that opened the menu has not returned: the
            // dialog runs inside the menu's loop.
            inMenuLoop = !returned;
            if (!boxAbove) {
                watch.stop();
                ZirkoEventManager::instance()->sendEvent(new ExitRequestEvent(1));
                return;
            }
            // As Ctrl+Alt+U does with no URL on the clipboard.
            QTimer::singleShot(0, this, [&] {
                QMessageBox above(QMessageBox::Information, QStringLiteral("Zirko ShortURL"),
                                  QStringLiteral("Clipboard does not contain a URL address"), QMessageBox::Ok, m_main);
                box = &above;
                QTimer::singleShot(0, &above,
                                   [] { ZirkoEventManager::instance()->sendEvent(new ExitRequestEvent(1)); });
                above.exec();
                boxClosed = true;
            });
        });
        watch.start(20);
        QTimer::singleShot(0, this, [&] {
            opening.open();
            returned = true;
        });
        // The ready dialog runs from a queued call, after close() returned.
        QTRY_COMPARE(shownClass, opening.last);
        if (opening.inMenu)
            QVERIFY(inMenuLoop);
        if (boxAbove) {
            QTRY_VERIFY(boxClosed);
            QVERIFY(ownerUnderBox);
        }
        QTRY_VERIFY(returned);
        QTRY_VERIFY(!running);
        QTRY_VERIFY(!owner);
        QVERIFY(drawingWindows().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());

        // The controller goes on: the next capture opens as before.
        QVERIFY(openWindow());
        QCOMPARE(drawingWindows().size(), 1);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(SignOutDialogsTest)
#include "tst_signoutdialogs.moc"
