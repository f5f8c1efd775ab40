// The text, pixelize, crop and callout tools driven from outside as a user
// would: xdotool presses on the canvas test window, types into the text
// dialog and clicks its buttons; import reads back what the X server shows
// (grabs kept under test-artefacts/). Runs on a display of its own, since it
// sends keys.
#include <QtTest>

#include "canvasfixture.h"
#include "canvastesting.h"
#include "canvaswindow.h"
#include "core/csettingsv2rw.h"
#include "screensnap/drawing_tools/ccalloutdrawingtool.h"
#include "screensnap/drawing_tools/ccalloutgraphicsitem.h"
#include "screensnap/drawing_tools/ccropdrawingtool.h"
#include "screensnap/drawing_tools/cgraphicspixelizeitem.h"
#include "screensnap/drawing_tools/cgraphicstextitem.h"
#include "screensnap/drawing_tools/cpixelizedrawingtool.h"
#include "screensnap/drawing_tools/ctextdrawingtool.h"
#include "support/clientprocess.h"
#include "support/grabbedimage.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>

using namespace CanvasTesting;

namespace {
const QString Typed = QStringLiteral("Hello tools");

// A left click through xdotool in the middle of a widget.
void clickOn(QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    ClientProcess::xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// What the dialog showed as it opened, and whether every step came through.
struct Seen
{
    QString size;
    QString text;
    bool done = false;
};

// What a user does in the dialog: clicks into the text, selects it all and
// types over it, waits until the dialog has the typed text, then clicks a
// button.
struct TypeInto
{
    QString text;
    QDialogButtonBox::StandardButton button;
    bool releaseFirst;
    Seen *seen;

    void operator()(CTextParametrsDialog *dialog) const
    {
        seen->done = steps(dialog);
        // A step that did not come through must not leave the test waiting
        // on the modal dialog.
        if (!seen->done)
            dialog->reject();
    }

    bool steps(CTextParametrsDialog *dialog) const
    {
        if (!QTest::qWaitForWindowActive(dialog, 20000))
            return false;
        // The press that opened the dialog is still down.
        if (releaseFirst)
            ClientProcess::xdotool({"mouseup", "1"});
        seen->size = dialog->findChild<QComboBox *>(QStringLiteral("sizeComboBox"))->currentText();
        seen->text = dialog->text();
        auto *edit = dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"));
        clickOn(edit);
        if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000))
            return false;
        ClientProcess::xdotool({"key", "--clearmodifiers", "ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "20", text});
        if (!QTest::qWaitFor([dialog, this] { return dialog->text() == text; }, 20000))
            return false;
        clickOn(dialog->findChild<QDialogButtonBox *>()->button(button));
        return true;
    }
};
} // namespace

class ToolsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        {
            CSettingsV2RW settings;
            settings.remove(QStringLiteral("DrawingTools"));
        }
        mpWindow = new CanvasWindow;
        mpWindow->resize(900, 700);
        mpWindow->view()->setSurfacePixmap(picture(800, 600, Qt::white));
        mpWindow->view()->setPixmap(textLikePicture(800, 600));
        QVERIFY(mpWindow->showAndActivate());
    }
    void cleanupTestCase() { delete mpWindow; }

    // On fresh settings the dialog offers size 16; the typed text is
    // placed at the click and stored under "TextSettings" only.
    void textAccepted()
    {
        mpWindow->key(QStringLiteral("t"));
        QTRY_VERIFY(qobject_cast<CTextDrawingTool *>(scene()->currentTool()));
        auto *tool = qobject_cast<CTextDrawingTool *>(scene()->currentTool());
        QVERIFY(mpWindow->moveTo({60, 80}));
        Seen seen;
        whenDialogShown(TypeInto{Typed, QDialogButtonBox::Ok, true, &seen});
        QVERIFY(mpWindow->press());
        QVERIFY(seen.done);
        QCOMPARE(seen.size, QStringLiteral("16"));
        QCOMPARE(seen.text, QString());
        QTRY_VERIFY(mpWindow->undoAction()->isEnabled());
        mpTextItem = tool->textItem();
        QCOMPARE(mpTextItem->toPlainText(), Typed);
        QCOMPARE(mpTextItem->pos(), QPointF(60, 80));
        QCOMPARE(mpTextItem->font().pointSize(), 16);
        QCOMPARE(storedTextChoice(QStringLiteral("TextSettings"), QStringLiteral("currentText")), Typed);
        QCOMPARE(storedTextChoice(QStringLiteral("CalloutSettings"), QStringLiteral("currentText")), QString());
    }

    // Cancel places nothing and writes nothing: the file stays byte for
    // byte.
    void textCancelled()
    {
        QTRY_VERIFY(qobject_cast<CTextDrawingTool *>(scene()->currentTool()));
        const QByteArray before = userFileBytes();
        const int items = scene()->items().size();
        QVERIFY(mpWindow->moveTo({60, 300}));
        Seen seen;
        whenDialogShown(TypeInto{QStringLiteral("zzz"), QDialogButtonBox::Cancel, true, &seen});
        QVERIFY(mpWindow->press());
        QVERIFY(seen.done);
        // The last accepted choices came back.
        QCOMPARE(seen.size, QStringLiteral("16"));
        QCOMPARE(seen.text, Typed);
        QCOMPARE(scene()->items().size(), items);
        QCOMPARE(userFileBytes(), before);
    }

    // A drag over a line of text in the picture pixelizes it: in the
    // window no cell of 6 x 4 of the region shows two colours, and the
    // text's dark strokes have become blocks of several greys.
    void pixelizeOverText()
    {
        mpWindow->key(QStringLiteral("x"));
        QTRY_VERIFY(qobject_cast<CPixelizeDrawingTool *>(scene()->currentTool()));
        auto *tool = qobject_cast<CPixelizeDrawingTool *>(scene()->currentTool());
        // The line drawn at baseline 240 (18 pixels high).
        const QRectF line(6, 222, 500, 24);
        QVERIFY(mpWindow->moveTo(line.topLeft()));
        QVERIFY(mpWindow->press());
        QVERIFY(mpWindow->moveTo(line.center()));
        QVERIFY(mpWindow->moveTo(line.bottomRight()));
        QVERIFY(mpWindow->release());
        QTRY_VERIFY(tool->pixelizeItem());
        const QRect region = tool->pixelizeItem()->pixelizeRect();
        QCOMPARE(region, line.toRect());

        const QImage shot = mpWindow->grabUntil(QStringLiteral("tools-pixelized-text"), [&](const QImage &image) {
            return mixedCells(image, region).isEmpty();
        });
        QVERIFY2(!shot.isNull(), qPrintable(mixedCells(mpWindow->grab(QStringLiteral("tools-pixelized-text")), region)
                                                 .join(QLatin1Char(' '))));
        QSet<QRgb> colours;
        for (int y = 0; y < region.height(); ++y) {
            for (int x = 0; x < region.width(); ++x)
                colours << shot.pixel(mpWindow->windowPoint(region.topLeft()) + QPoint(x, y));
        }
        QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));
    }

    // Cropping flattens text and pixelized region into the new picture.
    void crop()
    {
        mpWindow->key(QStringLiteral("o"));
        QTRY_VERIFY(qobject_cast<CCropDrawingTool *>(scene()->currentTool()));
        QVERIFY(mpWindow->moveTo({40, 40}));
        QVERIFY(mpWindow->press());
        QVERIFY(mpWindow->moveTo({300, 200}));
        QVERIFY(mpWindow->moveTo({640, 440}));
        QVERIFY(mpWindow->release());
        QTRY_COMPARE(mpWindow->view()->centralPixmap().size(), QSize(600, 400));
        QVERIFY(!mpTextItem->scene());
    }

    // The callout's dialog keeps its own choices: "CalloutSettings" gets
    // its text, "TextSettings" keeps the text tool's.
    void callout()
    {
        mpWindow->key(QStringLiteral("q"));
        QTRY_VERIFY(qobject_cast<CCalloutDrawingTool *>(scene()->currentTool()));
        auto *tool = qobject_cast<CCalloutDrawingTool *>(scene()->currentTool());
        QVERIFY(mpWindow->moveTo({400, 300}));
        QVERIFY(mpWindow->press());
        QVERIFY(mpWindow->moveTo({350, 270}));
        QVERIFY(mpWindow->moveTo({300, 250}));
        Seen seen;
        whenDialogShown(TypeInto{QStringLiteral("Note"), QDialogButtonBox::Ok, false, &seen});
        QVERIFY(mpWindow->release());
        QVERIFY(seen.done);
        // Not the text tool's choices.
        QCOMPARE(seen.size, QStringLiteral("16"));
        QCOMPARE(seen.text, QString());
        QTRY_COMPARE(tool->calloutItem()->text(), QStringLiteral("Note"));
        const QRectF box = tool->calloutItem()->textRect();
        QCOMPARE(box.bottomRight(), QPointF(300, 250));
        QCOMPARE(storedTextChoice(QStringLiteral("CalloutSettings"), QStringLiteral("currentText")), QStringLiteral("Note"));
        QCOMPARE(storedTextChoice(QStringLiteral("TextSettings"), QStringLiteral("currentText")), Typed);

        // The whole result, kept as an artefact; the frame shows in red.
        const QImage shot = mpWindow->grabUntil(QStringLiteral("tools-text-pixelize-crop-callout"), [&](const QImage &image) {
            const QPoint left = mpWindow->windowPoint(QPointF(box.left(), box.center().y()));
            return GrabbedImage::reddish(image, QRect(left - QPoint(2, 2), QSize(5, 5))) > 0;
        });
        QVERIFY(!shot.isNull());
    }

private:
    CGraphicsScene *scene() const { return mpWindow->view()->drawingScene(); }

    // Cells of 6 x 4 from the region's corner (scene coordinates) that show
    // more than one colour in a grab of the window.
    QStringList mixedCells(const QImage &image, const QRect &region) const
    {
        QStringList mixed;
        if (image.isNull())
            return {QStringLiteral("no grab")};
        for (int top = region.top(); top + 4 <= region.bottom() + 1; top += 4) {
            for (int left = region.left(); left + 6 <= region.right() + 1; left += 6) {
                const QPoint corner = mpWindow->windowPoint(QPointF(left, top));
                const QRgb first = image.pixel(corner);
                bool same = true;
                for (int y = 0; y < 4 && same; ++y) {
                    for (int x = 0; x < 6 && same; ++x)
                        same = image.pixel(corner + QPoint(x, y)) == first;
                }
                if (!same)
                    mixed << QStringLiteral("%1,%2").arg(left).arg(top);
            }
        }
        return mixed;
    }

    CanvasWindow *mpWindow = nullptr;
    CGraphicsTextItem *mpTextItem = nullptr;
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(ToolsWindowTest)
#include "tst_toolswindow.moc"
