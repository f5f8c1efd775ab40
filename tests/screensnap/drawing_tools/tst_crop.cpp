// The crop tool on the canvas: the picture with its drawings cut down to the
// dragged frame, undo and redo of the crop, and the frames it refuses.
#include <QtTest>

#include "canvasfixture.h"
#include "canvastesting.h"
#include "screensnap/drawing_tools/ccropdrawingtool.h"
#include "screensnap/drawing_tools/cgraphicslineitem.h"
#include "screensnap/drawing_tools/cgraphicspixmapitem.h"
#include "screensnap/drawing_tools/clinedrawingtool.h"
#include "screensnap/drawing_tools/cgraphicsrectitem.h"
#include "support/testsupport.h"

#include <QSignalSpy>

using namespace CanvasTesting;

namespace {
QByteArray bytes(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
}

// A canvas with an 800 x 600 picture and the line (100, 100)-(300, 250) on
// it, drawn with the line tool.
struct LineCanvas : Canvas
{
    bool setUp()
    {
        view->setPixmap(picture(800, 600));
        if (!show())
            return false;
        view->setCurrentTool(Zirko::Line);
        auto *lineTool = qobject_cast<CLineDrawingTool *>(tool());
        if (!lineTool)
            return false;
        line = lineTool->lineItem();
        drag({{100, 100}, {200, 175}, {300, 250}});
        view->setCurrentTool(Zirko::Crop);
        return line->scene() == view->drawingScene() && qobject_cast<CCropDrawingTool *>(tool());
    }
    // The drawn items: everything in the scene but the picture and empty
    // frames.
    QList<QGraphicsItem *> drawn() const
    {
        QList<QGraphicsItem *> items;
        for (QGraphicsItem *item : view->drawingScene()->items()) {
            auto *frame = dynamic_cast<CGraphicsRectItem *>(item);
            if (item != view->drawingScene()->centralPixmapItem() && !(frame && frame->rect().isEmpty()))
                items << item;
        }
        return items;
    }
    CGraphicsLineItem *line = nullptr;
};
} // namespace

class CropTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ConfigV2::set_path2files(TestSupport::configDir()); }

    // The line is flattened into the 200 x 150 piece; undo brings back the
    // 800 x 600 picture and the line at its place; redo gives the same
    // pixels again.
    void cropUndoRedo()
    {
        LineCanvas canvas;
        QVERIFY(canvas.setUp());
        const QByteArray before = bytes(canvas.view->centralPixmap());
        const QPixmap wholeBefore = canvas.view->renderedPixmap();
        const QByteArray renderedBefore = bytes(wholeBefore);
        const QLineF line = canvas.line->line();
        const qreal lineZ = canvas.line->zValue();

        canvas.drag({{100, 100}, {200, 170}, {300, 250}});
        QTRY_VERIFY(canvas.undo->isEnabled());
        const QPixmap cropped = canvas.view->renderedPixmap();
        QCOMPARE(cropped.size(), QSize(200, 150));
        QCOMPARE(canvas.view->centralPixmap().size(), QSize(200, 150));
        QCOMPARE(canvas.view->drawingScene()->sceneRect(), QRectF(0, 0, 200, 150));
        QCOMPARE(canvas.drawn(), QList<QGraphicsItem *>());
        QVERIFY(!canvas.line->scene());
        // The line runs from corner to corner of the piece, in the pen's
        // red; the frame left no trace.
        const QImage image = cropped.toImage();
        for (const QPointF &at : {QPointF(50, 37.5), QPointF(100, 75), QPointF(150, 112.5)})
            QVERIFY2(near(image.pixel(at.toPoint()), Qt::red, 60), qPrintable(QString::number(image.pixel(at.toPoint()), 16)));
        QVERIFY(near(image.pixel(150, 20), QColor(40, 90, 140), 0));
        QVERIFY(near(image.pixel(0, 149), QColor(40, 90, 140), 0));
        const QByteArray croppedBytes = bytes(cropped);
        // Pixel for pixel what the whole picture showed inside the frame.
        QCOMPARE(croppedBytes, bytes(wholeBefore.copy(100, 100, 200, 150)));

        canvas.undo->trigger();
        QCOMPARE(canvas.view->centralPixmap().size(), QSize(800, 600));
        QCOMPARE(bytes(canvas.view->centralPixmap()), before);
        QCOMPARE(canvas.line->scene(), canvas.view->drawingScene());
        QCOMPARE(canvas.line->line(), line);
        QCOMPARE(canvas.line->zValue(), lineZ);
        QCOMPARE(bytes(canvas.view->renderedPixmap()), renderedBefore);

        canvas.redo->trigger();
        QCOMPARE(bytes(canvas.view->renderedPixmap()), croppedBytes);
        QVERIFY(!canvas.line->scene());

        // Once more, with the undo stack's own redo after a second undo.
        canvas.undo->trigger();
        QCOMPARE(bytes(canvas.view->renderedPixmap()), renderedBefore);
        canvas.redo->trigger();
        QCOMPARE(bytes(canvas.view->renderedPixmap()), croppedBytes);
    }

    // A redo of the crop leaves the item of the tool that is current then
    // with the picture, so what that tool draws next shows.
    void redoKeepsTheCurrentToolsItem()
    {
        LineCanvas canvas;
        QVERIFY(canvas.setUp());
        canvas.drag({{100, 100}, {200, 170}, {300, 250}});
        QTRY_VERIFY(canvas.undo->isEnabled());
        canvas.undo->trigger();
        canvas.view->setCurrentTool(Zirko::Line);
        auto *lineTool = qobject_cast<CLineDrawingTool *>(canvas.tool());
        QVERIFY(lineTool);
        canvas.redo->trigger();
        QCOMPARE(canvas.view->centralPixmap().size(), QSize(200, 150));
        QCOMPARE(lineTool->lineItem()->scene(), canvas.view->drawingScene());
        canvas.drag({{20, 140}, {100, 140}, {180, 140}});
        const QImage image = canvas.view->renderedPixmap().toImage();
        QVERIFY2(near(image.pixel(100, 140), Qt::red, 60), qPrintable(QString::number(image.pixel(100, 140), 16)));
    }

    // A frame without width or height crops nothing: the picture stays,
    // nothing is on the undo stack and the crop tool stays current, ready
    // for the next drag.
    void emptyFrameRefused_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::newRow("click") << QList<QPointF>{{150, 150}};
        QTest::newRow("zero width") << QList<QPointF>{{100, 100}, {100, 175}, {100, 250}};
        QTest::newRow("zero height") << QList<QPointF>{{100, 100}, {200, 100}, {300, 100}};
    }
    void emptyFrameRefused()
    {
        QFETCH(QList<QPointF>, points);
        LineCanvas canvas;
        QVERIFY(canvas.setUp());
        CAbstractDrawingTool *crop = canvas.tool();
        const QByteArray before = bytes(canvas.view->renderedPixmap());
        QSignalSpy cancels(crop, &CAbstractDrawingTool::cancelRequest);
        canvas.drag(points);
        QCOMPARE(cancels.count(), 1);
        QCOMPARE(canvas.view->centralPixmap().size(), QSize(800, 600));
        QCOMPARE(bytes(canvas.view->renderedPixmap()), before);
        QCOMPARE(canvas.tool(), crop);
        // The last command is still the line's.
        canvas.undo->trigger();
        QVERIFY(!canvas.line->scene());
        QCOMPARE(canvas.view->centralPixmap().size(), QSize(800, 600));
        canvas.redo->trigger();
        QCOMPARE(canvas.line->scene(), canvas.view->drawingScene());

        // The next drag crops.
        canvas.drag({{100, 100}, {300, 250}});
        QCOMPARE(canvas.view->centralPixmap().size(), QSize(200, 150));
    }

    // A drag past the picture crops to its part on the picture; a
    // one-pixel frame gives a one-pixel picture that undo takes back.
    void edgeFrames_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QSize>("size");
        QTest::newRow("past the picture") << QList<QPointF>{{700, 500}, {850, 650}, {1000, 900}} << QSize(100, 100);
        QTest::newRow("one pixel") << QList<QPointF>{{10, 10}, {11, 11}} << QSize(1, 1);
    }
    void edgeFrames()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(QSize, size);
        LineCanvas canvas;
        QVERIFY(canvas.setUp());
        const QByteArray before = bytes(canvas.view->renderedPixmap());
        canvas.drag(points);
        QCOMPARE(canvas.view->centralPixmap().size(), size);
        canvas.undo->trigger();
        QCOMPARE(bytes(canvas.view->renderedPixmap()), before);
    }
};

QTEST_MAIN(CropTest)
#include "tst_crop.moc"
