// The canvas driven from outside as a user would: xdotool moves the pointer,
// presses and types into a window that hosts the view, and ImageMagick's
// import reads back what the X server shows (the grabs are kept under
// test-artefacts/). Runs on a display of its own, since it sends keys.
#include <QtTest>

#include "canvastesting.h"
#include "canvaswindow.h"
#include "core/configv2.h"
#include "screensnap/drawing_tools/cgraphicsscene.h"
#include "screensnap/drawing_tools/cgraphicsview.h"
#include "screensnap/drawing_tools/cpendrawingtool.h"
#include "screensnap/drawing_tools/crectangulardrawingtool.h"
#include "support/grabbedimage.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

#include <QAction>

using namespace CanvasTesting;

namespace {
const QList<QPointF> PenPath{{100, 100}, {160, 120}, {220, 180}, {260, 260}, {200, 320}};

// The dragged path's corners and the middles of its segments.
QList<QPointF> alongPath(const QList<QPointF> &path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.size(); ++i) {
        points << path.at(i);
        if (i + 1 < path.size())
            points << (path.at(i) + path.at(i + 1)) / 2;
    }
    return points;
}
} // namespace

class CanvasWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        mpWindow = new CanvasWindow;
        mpWindow->resize(900, 700);
        mpWindow->view()->setSurfacePixmap(picture(800, 600));
        mpWindow->view()->setPixmap(picture(800, 600));
        QVERIFY(mpWindow->showAndActivate());
    }
    void cleanupTestCase() { delete mpWindow; }

    // One press-drag-release of the pen is one undo command, drawn in the
    // pen's colour along the dragged path.
    void penDrag()
    {
        mpWindow->key(QStringLiteral("p"));
        QTRY_VERIFY(qobject_cast<CPenDrawingTool *>(scene()->currentTool()));
        QVERIFY(mpWindow->moveTo(PenPath.first()));
        QVERIFY(mpWindow->press());
        for (const QPointF &point : PenPath.mid(1))
            QVERIFY(mpWindow->moveTo(point));
        QVERIFY(mpWindow->release());
        QTRY_VERIFY(mpWindow->undoAction()->isEnabled());
        QVERIFY(strokeShown(QStringLiteral("canvas-pen-drawn"), true));
    }

    // Ctrl+Z takes the stroke away (and leaves nothing to undo: it was one
    // command), Ctrl+Shift+Z brings it back, Del takes it away again.
    void undoRedoDelete()
    {
        mpWindow->key(QStringLiteral("ctrl+z"));
        QTRY_VERIFY(!mpWindow->undoAction()->isEnabled());
        QVERIFY(mpWindow->redoAction()->isEnabled());
        QVERIFY(strokeShown(QStringLiteral("canvas-pen-undone"), false));

        mpWindow->key(QStringLiteral("ctrl+shift+z"));
        QTRY_VERIFY(mpWindow->undoAction()->isEnabled());
        QVERIFY(strokeShown(QStringLiteral("canvas-pen-redone"), true));

        QVERIFY(mpWindow->deleteLastAction()->isEnabled());
        mpWindow->key(QStringLiteral("Delete"));
        QTRY_VERIFY(!mpWindow->undoAction()->isEnabled());
        QVERIFY(!mpWindow->deleteLastAction()->isEnabled());
        QVERIFY(strokeShown(QStringLiteral("canvas-pen-deleted"), false));
    }

    // With Solid on, a rectangle drag fills the rectangle.
    void solidRectangle()
    {
        mpWindow->key(QStringLiteral("r"));
        QTRY_VERIFY(qobject_cast<CRectangularDrawingTool *>(scene()->currentTool()));
        mpWindow->view()->setSolidOn(true);
        QVERIFY(scene()->currentTool()->features() & CAbstractDrawingTool::Solid);
        const QRectF rect(400, 100, 200, 150);
        QVERIFY(mpWindow->moveTo(rect.topLeft()));
        QVERIFY(mpWindow->press());
        QVERIFY(mpWindow->moveTo(rect.center()));
        QVERIFY(mpWindow->moveTo(rect.bottomRight()));
        QVERIFY(mpWindow->release());
        QTRY_VERIFY(mpWindow->undoAction()->isEnabled());
        const QList<QPointF> inside{rect.center(), rect.topLeft() + QPointF(6, 6), rect.bottomRight() - QPointF(6, 6),
                                    {rect.left() + 6, rect.bottom() - 6}, {rect.right() - 6, rect.top() + 6}};
        const QImage shot = mpWindow->grabUntil(QStringLiteral("canvas-solid-rectangle"), [&](const QImage &image) {
            for (const QPointF &point : inside) {
                if (!near(image.pixel(mpWindow->windowPoint(point)), Qt::red, 20))
                    return false;
            }
            return true;
        });
        QVERIFY2(!shot.isNull(), "the rectangle was not shown filled");
        // Outside it, the picture.
        QVERIFY(near(shot.pixel(mpWindow->windowPoint(rect.topLeft() - QPointF(10, 10))), QColor(40, 90, 140)));
    }

    // The window stores the view's settings when it closes: the kind made
    // last is the tool to select next time.
    void lastKindStored()
    {
        mpWindow->view()->writeSettings();
        const QMap<QString, QString> stored =
            TestSupport::readIniFile(ConfigV2::instance()->userFileName());
        QCOMPARE(stored.value(QStringLiteral("CGraphicsView/currentTool")), QStringLiteral("5"));
    }

private:
    CGraphicsScene *scene() const { return mpWindow->view()->drawingScene(); }

    // Whether every spot along the pen path shows the stroke's red (or,
    // with shown false, none does).
    bool strokeShown(const QString &name, bool shown)
    {
        const QList<QPointF> points = alongPath(PenPath);
        const QImage image = mpWindow->grabUntil(name, [&](const QImage &grab) {
            for (const QPointF &point : points) {
                const QPoint at = mpWindow->windowPoint(point);
                if ((GrabbedImage::reddish(grab, QRect(at - QPoint(2, 2), QSize(5, 5))) > 0) != shown)
                    return false;
            }
            return true;
        });
        return !image.isNull();
    }

    CanvasWindow *mpWindow = nullptr;
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(CanvasWindowTest)
#include "tst_canvaswindow.moc"
