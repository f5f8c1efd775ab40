// The drawing tools and their items, on their own or on a plain scene: the
// feature flags, the factory, the undo command, the arrow heads, the drag
// rectangle and the pixels the items paint.
#include <QtTest>

#include "canvastesting.h"
#include "screensnap/drawing_tools/cabstractdrawingtool.h"
#include "screensnap/drawing_tools/cdrawingcommand.h"
#include "screensnap/drawing_tools/cellipsedrawingtool.h"
#include "screensnap/drawing_tools/cgraphicsellipseitem.h"
#include "screensnap/drawing_tools/cgraphicslineitem.h"
#include "screensnap/drawing_tools/cgraphicsrectitem.h"
#include "screensnap/drawing_tools/cgraphicssolidrectitem.h"
#include "screensnap/drawing_tools/clinedrawingtool.h"
#include "screensnap/drawing_tools/cpendrawingtool.h"
#include "screensnap/drawing_tools/crectangulardrawingtool.h"
#include "screensnap/drawing_tools/crecttracker.h"
#include "screensnap/drawing_tools/drawingfunctions.h"
#include "screensnap/drawing_tools/drawingtoolfactory.h"
#include "support/tracecapture.h"

#include <QGraphicsPathItem>
#include <QPainter>
#include <QScopedPointer>
#include <QtMath>

using namespace CanvasTesting;

namespace {
typedef QScopedPointer<CAbstractDrawingTool> ToolPointer;

CAbstractDrawingTool *makeTool(int kind)
{
    return DrawingToolFactory::instance()->createTool(Zirko::DrawingToolType(kind), nullptr);
}

QImage cursorImage(const QCursor &cursor)
{
    return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// As a pixmap gives it back (premultiplied on the way).
QImage iconImage(const QString &file)
{
    return QPixmap(QStringLiteral(":/screensnap/drawing_tools/icons/") + file)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// The heads of a line path: for each, the distance from its tip to the
// middle of its two wing ends (the base point on the line).
QList<qreal> headSizes(const QPainterPath &path)
{
    QList<qreal> sizes;
    // moveTo p1, lineTo p2, then per head: moveTo tip, lineTo wing, moveTo tip, lineTo wing.
    for (int i = 2; i + 3 < path.elementCount(); i += 4) {
        const QPointF tip = path.elementAt(i);
        const QPointF base = (QPointF(path.elementAt(i + 1)) + QPointF(path.elementAt(i + 3))) / 2;
        sizes << QLineF(tip, base).length();
    }
    return sizes;
}

QImage render(QGraphicsItem *item, const QSize &size)
{
    QGraphicsScene scene(0, 0, size.width(), size.height());
    scene.addItem(item);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    painter.end();
    scene.removeItem(item);
    return image;
}
} // namespace

class DrawingToolsTest : public QObject
{
    Q_OBJECT
private slots:
    void creation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<int>("supported");
        QTest::addColumn<int>("features");
        QTest::newRow("pen") << 0 << QByteArray("CPenDrawingTool") << 17 << 0;
        QTest::newRow("line") << 1 << QByteArray("CLineDrawingTool") << 29 << 0;
        QTest::newRow("starting arrow") << 2 << QByteArray("CLineDrawingTool") << 29 << 4;
        QTest::newRow("ending arrow") << 3 << QByteArray("CLineDrawingTool") << 29 << 8;
        QTest::newRow("double arrows") << 4 << QByteArray("CLineDrawingTool") << 29 << 12;
        QTest::newRow("rectangle") << 5 << QByteArray("CRectangularDrawingTool") << 19 << 0;
        QTest::newRow("solid rectangle") << 6 << QByteArray("CRectangularDrawingTool") << 19 << 2;
        QTest::newRow("ellipse") << 7 << QByteArray("CEllipseDrawingTool") << 19 << 0;
        QTest::newRow("solid ellipse") << 8 << QByteArray("CEllipseDrawingTool") << 19 << 2;
    }
    void creation()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, className);
        QFETCH(int, supported);
        QFETCH(int, features);
        ToolPointer tool(makeTool(kind));
        QVERIFY(tool);
        QCOMPARE(QByteArray(tool->metaObject()->className()), className);
        QCOMPARE(int(tool->supportedFeatures()), supported);
        QCOMPARE(int(tool->features()), features);
        QCOMPARE(int(DrawingToolFactory::instance()->lastToolType()), kind);
        QVERIFY(tool->item());
        QVERIFY(!tool->item()->scene());
        QCOMPARE(tool->cursor().pixmap().size(), QSize(32, 32));
        QCOMPARE(tool->cursor().hotSpot(), QPoint(0, 0));
        QVERIFY(!tool->isApplied());
    }

    void kindWithoutTool()
    {
        DrawingToolFactory *factory = DrawingToolFactory::instance();
        QVERIFY(!factory->createTool(Zirko::UnknownTool, nullptr));
        QCOMPARE(factory->lastToolType(), Zirko::UnknownTool);
        ToolPointer rectangle(factory->createTool(Zirko::Rectangular, nullptr));
        QCOMPARE(factory->lastToolType(), Zirko::Rectangular);
        QVERIFY(!factory->createTool(Zirko::DrawingToolType(-1), nullptr));
        QCOMPARE(factory->lastToolType(), Zirko::UnknownTool);
    }

    void features_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mask"); // -1: the tool's own
        QTest::addColumn<int>("feature");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("cursorUpdated");
        QTest::newRow("mask 19 ignores double arrow") << 5 << -1 << 12 << true << 0 << false;
        QTest::newRow("mask 19 ignores starting arrow") << 7 << -1 << 4 << true << 0 << false;
        QTest::newRow("line takes double arrow") << 1 << -1 << 12 << true << 12 << true;
        QTest::newRow("line takes starting arrow") << 1 << -1 << 4 << true << 4 << true;
        QTest::newRow("double arrow off clears 12") << 4 << -1 << 12 << false << 0 << true;
        QTest::newRow("pen refuses solid") << 0 << -1 << 2 << true << 0 << false;
        QTest::newRow("pen refuses NoFeature") << 0 << -1 << 0 << true << 0 << false;
        QTest::newRow("empty mask takes NoFeature") << 0 << 0 << 0 << true << 0 << true;
        QTest::newRow("solid tool switched plain") << 6 << -1 << 2 << false << 0 << true;
        // Only the whole flag counts: 17 is not in a mask of 16.
        QTest::newRow("colour-only mask refuses pen feature") << 0 << 16 << 17 << true << 0 << false;
    }
    void features()
    {
        QFETCH(int, kind);
        QFETCH(int, mask);
        QFETCH(int, feature);
        QFETCH(bool, on);
        QFETCH(int, expected);
        QFETCH(bool, cursorUpdated);
        ToolPointer tool(makeTool(kind));
        if (mask >= 0)
            tool->setSupportedFeatures(CAbstractDrawingTool::Features(mask));
        QSignalSpy cursors(tool.data(), &CAbstractDrawingTool::cursorChanged);
        tool->setFeature(CAbstractDrawingTool::Feature(feature), on);
        QCOMPARE(int(tool->features()), expected);
        QCOMPARE(cursors.count() > 0, cursorUpdated);
    }

    void highlighterAlpha_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("alpha");
        QTest::newRow("pen, alpha 100") << 0 << 100;
        QTest::newRow("line, opaque") << 1 << 255;
        QTest::newRow("rectangle, transparent") << 5 << 0;
        QTest::newRow("ellipse, alpha 150") << 7 << 150;
    }
    void highlighterAlpha()
    {
        QFETCH(int, kind);
        QFETCH(int, alpha);
        ToolPointer tool(makeTool(kind));
        tool->setPen(QPen(QColor(10, 200, 30, alpha), 4));
        tool->setFeature(CAbstractDrawingTool::Highlighter, true);
        QCOMPARE(tool->pen().color(), QColor(10, 200, 30, 150));
        QCOMPARE(tool->pen().width(), 4);
        tool->setFeature(CAbstractDrawingTool::Highlighter, false);
        QCOMPARE(tool->pen().color(), QColor(10, 200, 30, 255));
    }

    void cursors_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("switchedOn");
        QTest::addColumn<QString>("file");
        const int h = CAbstractDrawingTool::Highlighter, s = CAbstractDrawingTool::Solid;
        const int a = CAbstractDrawingTool::StartingArrow, e = CAbstractDrawingTool::EndingArrow;
        QTest::newRow("pen") << 0 << QList<int>() << "pen.png";
        QTest::newRow("pen, highlighter") << 0 << QList<int>{h} << "h_pen.png";
        QTest::newRow("line") << 1 << QList<int>() << "line_cur.png";
        QTest::newRow("line, start") << 1 << QList<int>{a} << "aline.png";
        QTest::newRow("line, end") << 1 << QList<int>{e} << "linea.png";
        QTest::newRow("line, both") << 1 << QList<int>{a, e} << "alinea.png";
        QTest::newRow("line, highlighter") << 1 << QList<int>{h} << "h_line.png";
        QTest::newRow("line, start, highlighter") << 1 << QList<int>{a, h} << "h_aline.png";
        QTest::newRow("line, end, highlighter") << 1 << QList<int>{e, h} << "h_linea.png";
        QTest::newRow("line, both, highlighter") << 1 << QList<int>{a, e, h} << "h_alinea.png";
        QTest::newRow("rectangle") << 5 << QList<int>() << "rect.png";
        QTest::newRow("rectangle, highlighter") << 5 << QList<int>{h} << "h_rect.png";
        QTest::newRow("solid rectangle") << 5 << QList<int>{s} << "sol_rect.png";
        QTest::newRow("solid rectangle, highlighter") << 5 << QList<int>{s, h} << "h_sol_re.png";
        QTest::newRow("ellipse") << 7 << QList<int>() << "elipse.png";
        QTest::newRow("ellipse, highlighter") << 7 << QList<int>{h} << "h_elipse.png";
        QTest::newRow("solid ellipse") << 7 << QList<int>{s} << "sol_elip.png";
        QTest::newRow("solid ellipse, highlighter") << 7 << QList<int>{s, h} << "h_sol_el.png";
    }
    void cursors()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, switchedOn);
        QFETCH(QString, file);
        ToolPointer tool(makeTool(kind));
        QSignalSpy cursors(tool.data(), &CAbstractDrawingTool::cursorChanged);
        for (int feature : switchedOn)
            tool->setFeature(CAbstractDrawingTool::Feature(feature), true);
        const QImage expected = iconImage(file);
        QVERIFY(!expected.isNull());
        QCOMPARE(expected.size(), QSize(32, 32));
        QCOMPARE(cursorImage(tool->cursor()), expected);
        QCOMPARE(tool->cursor().hotSpot(), QPoint(0, 0));
        if (!switchedOn.isEmpty())
            QCOMPARE(cursorImage(cursors.last().first().value<QCursor>()), expected);
        // The item follows the features the cursor shows.
        if (auto *line = qobject_cast<CLineDrawingTool *>(tool.data())) {
            QCOMPARE(line->lineItem()->startingArrow(), switchedOn.contains(CAbstractDrawingTool::StartingArrow));
            QCOMPARE(line->lineItem()->endingArrow(), switchedOn.contains(CAbstractDrawingTool::EndingArrow));
        } else if (auto *rectangle = qobject_cast<CRectangularDrawingTool *>(tool.data())) {
            QCOMPARE(rectangle->rectItem()->isSolid(), switchedOn.contains(CAbstractDrawingTool::Solid));
        } else if (auto *ellipse = qobject_cast<CEllipseDrawingTool *>(tool.data())) {
            QCOMPARE(ellipse->ellipseItem()->isSolid(), switchedOn.contains(CAbstractDrawingTool::Solid));
        }
    }

    void clampToScene_data()
    {
        QTest::addColumn<bool>("withScene");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("clamped");
        QTest::newRow("left and below") << true << QPointF(-5, 700) << QPointF(0, 600);
        QTest::newRow("right and above") << true << QPointF(900, -1) << QPointF(800, 0);
        QTest::newRow("on the border") << true << QPointF(800, 0) << QPointF(800, 0);
        QTest::newRow("inside") << true << QPointF(400.5, 300) << QPointF(400.5, 300);
        QTest::newRow("no scene") << false << QPointF(-5, 700) << QPointF(-5, 700);
    }
    void clampToScene()
    {
        QFETCH(bool, withScene);
        QFETCH(QPointF, point);
        QFETCH(QPointF, clamped);
        QGraphicsScene scene(0, 0, 800, 600);
        ToolPointer tool(makeTool(Zirko::Pen));
        if (withScene)
            tool->setScene(&scene);
        QCOMPARE(tool->clampToScene(point), clamped);
    }

    void arrowHeads_data()
    {
        QTest::addColumn<qreal>("length");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("starting");
        QTest::addColumn<bool>("ending");
        QTest::addColumn<QList<qreal>>("sizes");
        QTest::newRow("100 at width 5") << 100.0 << 5 << true << false << QList<qreal>{30};
        QTest::newRow("40 at width 5 (not above 40)") << 40.0 << 5 << false << true << QList<qreal>{25};
        QTest::newRow("30 at width 5") << 30.0 << 5 << true << false << QList<qreal>{20};
        QTest::newRow("100 at width 0") << 100.0 << 0 << true << false << QList<qreal>{20};
        QTest::newRow("both heads") << 100.0 << 5 << true << true << QList<qreal>{30, 30};
        QTest::newRow("no heads") << 100.0 << 5 << false << false << QList<qreal>();
        // The head is longer than the line: its base lies beyond the other end.
        QTest::newRow("short line, wide pen") << 10.0 << 10 << true << false << QList<qreal>{15};
    }
    void arrowHeads()
    {
        QFETCH(qreal, length);
        QFETCH(int, width);
        QFETCH(bool, starting);
        QFETCH(bool, ending);
        QFETCH(QList<qreal>, sizes);
        CGraphicsLineItem item;
        // A slanted line: 3-4-5 proportions.
        item.setLine(QLineF(QPointF(50, 60), QPointF(50 + length * 0.6, 60 + length * 0.8)));
        item.setPen(QPen(Qt::red, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        item.setStartingArrow(starting);
        item.setEndingArrow(ending);
        const QPainterPath path = item.linePath();
        QCOMPARE(path.elementCount(), 2 + 4 * sizes.size());
        QCOMPARE(QPointF(path.elementAt(0)), item.line().p1());
        QCOMPARE(QPointF(path.elementAt(1)), item.line().p2());
        const QList<qreal> found = headSizes(path);
        QCOMPARE(found.size(), sizes.size());
        for (int i = 0; i < sizes.size(); ++i)
            QVERIFY2(qAbs(found.at(i) - sizes.at(i)) < 1e-9, qPrintable(QString::number(found.at(i))));
        if (starting)
            QCOMPARE(QPointF(path.elementAt(2)), item.line().p1());
        if (ending)
            QCOMPARE(QPointF(path.elementAt(2 + 4 * (sizes.size() - 1))), item.line().p2());
        // Each wing stands at atan(1/3) to the line.
        if (!sizes.isEmpty()) {
            const QLineF wing(path.elementAt(2), path.elementAt(3));
            const QLineF toBase(path.elementAt(2), (QPointF(path.elementAt(3)) + QPointF(path.elementAt(5))) / 2);
            QVERIFY(qAbs(toBase.angleTo(wing) - qRadiansToDegrees(qAtan(1.0 / 3))) < 1e-6
                    || qAbs(360 - toBase.angleTo(wing) - qRadiansToDegrees(qAtan(1.0 / 3))) < 1e-6);
        }
        // Drawn and hit-tested with round caps and miter joins.
        QCOMPARE(item.linePen().capStyle(), Qt::RoundCap);
        QCOMPARE(item.linePen().joinStyle(), Qt::MiterJoin);
        QVERIFY(item.shape().contains(item.line().p1()));
        QCOMPARE(item.boundingRect(), item.shape().controlPointRect());
    }

    void nullLineDrawsNothing()
    {
        CGraphicsLineItem item;
        item.setPen(QPen(Qt::red, 5));
        item.setStartingArrow(true);
        item.setLine(QLineF(QPointF(10, 10), QPointF(10, 10)));
        QVERIFY(item.linePath().isEmpty());
        QVERIFY(item.shape().isEmpty());
        QVERIFY(item.boundingRect().isNull());
    }

    void headGoesAtOnce()
    {
        CGraphicsLineItem item;
        item.setPen(QPen(Qt::red, 5));
        item.setLine(QLineF(0, 50, 200, 50));
        item.setStartingArrow(true);
        item.setEndingArrow(true);
        QCOMPARE(headSizes(item.linePath()).size(), 2);
        const QRectF both = item.boundingRect();
        // On the upper wing of the ending head, off the line's own stroke.
        QVERIFY(item.shape().contains(QPointF(185, 45)));
        item.setEndingArrow(false);
        QCOMPARE(headSizes(item.linePath()).size(), 1);
        QVERIFY(!item.shape().contains(QPointF(185, 45)));
        // The extent follows the heads: no shape of before is reused.
        item.setStartingArrow(false);
        QVERIFY(item.linePath().elementCount() == 2);
        QVERIFY(item.boundingRect().height() < both.height());
    }

    void rectTracker_data()
    {
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("up and left") << QPointF(100, 80) << QPointF(40, 20) << QRectF(40, 20, 60, 60);
        QTest::newRow("down and right") << QPointF(40, 20) << QPointF(100, 80) << QRectF(40, 20, 60, 60);
        QTest::newRow("level") << QPointF(10, 10) << QPointF(50, 10) << QRectF(10, 10, 40, 0);
        QTest::newRow("straight up") << QPointF(10, 50) << QPointF(10, 5) << QRectF(10, 5, 0, 45);
    }
    void rectTracker()
    {
        QFETCH(QPointF, anchor);
        QFETCH(QPointF, point);
        QFETCH(QRectF, rect);
        CRectTracker tracker;
        QCOMPARE(tracker.rect(), QRectF());
        tracker.setAnchor(anchor);
        QCOMPARE(tracker.rect(), QRectF());
        tracker.track(point);
        QCOMPARE(tracker.rect(), rect);
    }

    void penStroke()
    {
        QGraphicsScene scene(0, 0, 800, 600);
        CPenDrawingTool tool;
        tool.setScene(&scene);
        scene.addItem(tool.item());
        QSignalSpy finished(&tool, &CAbstractDrawingTool::editingFinished);
        auto *path = static_cast<QGraphicsPathItem *>(tool.item());

        // Only the left button draws; a release without a press does nothing.
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMousePress, {10, 10}, Qt::RightButton).data());
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseMove, {20, 20}).data());
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseRelease, {20, 20}).data());
        QVERIFY(path->path().isEmpty());
        QCOMPARE(finished.count(), 0);

        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMousePress, {10, 10}).data());
        QCOMPARE(tool.state(), 1);
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseMove, {20, 10}).data());
        // Leaving the picture: the stroke follows its border.
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseMove, {900, -30}).data());
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseRelease, {900, -30}).data());
        QCOMPARE(tool.state(), 0);
        QCOMPARE(finished.count(), 1);
        QVERIFY(tool.isApplied());
        const QList<QPointF> expected{{10, 10}, {10, 10}, {20, 10}, {800, 0}};
        QCOMPARE(path->path().elementCount(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY(QLineF(path->path().elementAt(i), expected.at(i)).length() < 0.01);
        // After the release, moves change nothing.
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseMove, {30, 30}).data());
        QCOMPARE(path->path().elementCount(), expected.size());
        scene.removeItem(tool.item());
    }

    void penClickLeavesDot()
    {
        QGraphicsScene scene(0, 0, 20, 20);
        CPenDrawingTool tool;
        tool.setScene(&scene);
        tool.setPen(QPen(Qt::red, 5));
        QSignalSpy finished(&tool, &CAbstractDrawingTool::editingFinished);
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMousePress, {10, 10}).data());
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseRelease, {10, 10}).data());
        QCOMPARE(finished.count(), 1);
        const QPainterPath path = static_cast<QGraphicsPathItem *>(tool.item())->path();
        QCOMPARE(path.elementCount(), 2);
        QVERIFY(QLineF(path.elementAt(0), path.elementAt(1)).length() < 0.01);
        // The pen's cap draws the dot.
        const QImage image = render(tool.item(), QSize(20, 20));
        QVERIFY(near(image.pixel(10, 10), Qt::red, 40));
        QVERIFY(near(image.pixel(10, 4), Qt::white, 0));
    }

    void lineDrag()
    {
        QGraphicsScene scene(0, 0, 800, 600);
        CLineDrawingTool tool;
        tool.setScene(&scene);
        QSignalSpy finished(&tool, &CAbstractDrawingTool::editingFinished);
        // A click commits the null line of a fresh tool.
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMousePress, {50, 50}).data());
        tool.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseRelease, {50, 50}).data());
        QCOMPARE(finished.count(), 1);
        QVERIFY(tool.lineItem()->line().isNull());

        CLineDrawingTool second;
        second.setScene(&scene);
        second.handleEvent(mouseEvent(QEvent::GraphicsSceneMousePress, {50, 50}).data());
        second.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseMove, {70, 80}).data());
        second.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseMove, {-20, 700}).data());
        second.handleEvent(mouseEvent(QEvent::GraphicsSceneMouseRelease, {-20, 700}).data());
        QCOMPARE(second.lineItem()->line(), QLineF(50, 50, 0, 600));
        QVERIFY(second.isApplied());
    }

    void shapeDrag_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("rectangle up and left") << 5 << QList<QPointF>{{100, 80}, {70, 50}, {40, 20}}
                                               << QRectF(40, 20, 60, 60);
        QTest::newRow("rectangle level") << 5 << QList<QPointF>{{10, 10}, {50, 10}} << QRectF(10, 10, 40, 0);
        QTest::newRow("rectangle click") << 5 << QList<QPointF>{{10, 10}} << QRectF();
        QTest::newRow("rectangle past the picture") << 6 << QList<QPointF>{{700, 500}, {900, 650}}
                                                    << QRectF(700, 500, 100, 100);
        QTest::newRow("ellipse") << 7 << QList<QPointF>{{100, 80}, {40, 20}} << QRectF(40, 20, 60, 60);
        QTest::newRow("solid ellipse past the picture") << 8 << QList<QPointF>{{10, 10}, {-40, -40}}
                                                        << QRectF(0, 0, 10, 10);
    }
    void shapeDrag()
    {
        QFETCH(int, kind);
        QFETCH(QList<QPointF>, points);
        QFETCH(QRectF, rect);
        QGraphicsScene scene(0, 0, 800, 600);
        ToolPointer tool(makeTool(kind));
        tool->setScene(&scene);
        QSignalSpy finished(tool.data(), &CAbstractDrawingTool::editingFinished);
        for (int i = 0; i < points.size(); ++i) {
            const QEvent::Type type = i == 0 ? QEvent::GraphicsSceneMousePress : QEvent::GraphicsSceneMouseMove;
            tool->handleEvent(mouseEvent(type, points.at(i)).data());
        }
        tool->handleEvent(mouseEvent(QEvent::GraphicsSceneMouseRelease, points.last()).data());
        QCOMPARE(finished.count(), 1);
        if (auto *rectangle = qobject_cast<CRectangularDrawingTool *>(tool.data()))
            QCOMPARE(rectangle->rectItem()->rect(), rect);
        else
            QCOMPARE(static_cast<CEllipseDrawingTool *>(tool.data())->ellipseItem()->rect(), rect);
    }

    void editModeIgnoresEvents()
    {
        for (int kind : {0, 1, 5, 7}) {
            ToolPointer tool(makeTool(kind));
            tool->setEditMode(true);
            QVERIFY(tool->item()->flags() & QGraphicsItem::ItemIsMovable);
            QSignalSpy finished(tool.data(), &CAbstractDrawingTool::editingFinished);
            tool->handleEvent(mouseEvent(QEvent::GraphicsSceneMousePress, {10, 10}).data());
            tool->handleEvent(mouseEvent(QEvent::GraphicsSceneMouseRelease, {10, 10}).data());
            QCOMPARE(tool->state(), 0);
            QCOMPARE(finished.count(), 0);
            tool->setEditMode(false);
            QVERIFY(!(tool->item()->flags() & QGraphicsItem::ItemIsMovable));
        }
    }

    // Solid: the shape with its outline's stroke, one colour, no gap
    // between fill and border, and the highlighter's alpha lets the picture
    // show through evenly.
    void solidFill_data()
    {
        QTest::addColumn<bool>("ellipse");
        QTest::addColumn<int>("alpha");
        QTest::newRow("rectangle") << false << 255;
        QTest::newRow("rectangle, highlighter") << false << 150;
        QTest::newRow("ellipse") << true << 255;
        QTest::newRow("ellipse, highlighter") << true << 150;
    }
    void solidFill()
    {
        QFETCH(bool, ellipse);
        QFETCH(int, alpha);
        const QRectF rect(20, 20, 60, 40);
        const QPen pen(QColor(200, 0, 0, alpha), 10);
        QAbstractGraphicsShapeItem *item = nullptr;
        CGraphicsSolidRectItem rectangle;
        CGraphicsEllipseItem oval;
        if (ellipse) {
            oval.setRect(rect);
            item = &oval;
        } else {
            rectangle.setRect(rect);
            item = &rectangle;
        }
        item->setPen(pen);
        const QImage outline = render(item, QSize(100, 80));
        ellipse ? oval.setSolid(true) : rectangle.setSolid(true);
        const QImage solid = render(item, QSize(100, 80));
        // White under red at the alpha.
        const int other = 255 - alpha;
        const QColor expected(200 * alpha / 255 + other, other, other);
        // The centre, points inside the border's inner half, the border.
        const QList<QPointF> inside{rect.center(), {rect.center().x(), rect.top() + 3}, {rect.center().x(), rect.top() - 3},
                                    {rect.left() + 3, rect.center().y()}, {rect.right() + 3, rect.center().y()}};
        for (const QPointF &point : inside)
            QVERIFY2(near(solid.pixel(point.toPoint()), expected, 3),
                     qPrintable(QStringLiteral("%1,%2: %3").arg(point.x()).arg(point.y()).arg(solid.pixel(point.toPoint()), 0, 16)));
        QVERIFY(near(outline.pixel(rect.center().toPoint()), Qt::white, 0));
        QVERIFY(near(solid.pixel(2, 2), Qt::white, 0));
        // Solid off again shows the outline.
        ellipse ? oval.setSolid(false) : rectangle.setSolid(false);
        QCOMPARE(render(item, QSize(100, 80)), outline);
    }

    void selectionFrameWidth()
    {
        CGraphicsRectItem frame;
        frame.setRect(20, 20, 60, 40);
        frame.setPen(QPen(Qt::green, 12));
        const QImage image = render(&frame, QSize(100, 80));
        // Painted within a line of width 2 round the edge, nothing further.
        QVERIFY(!near(image.pixel(50, 20), Qt::white, 0));
        QVERIFY(near(image.pixel(50, 23), Qt::white, 0));
        QVERIFY(near(image.pixel(50, 17), Qt::white, 0));
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y)
                QVERIFY(qGreen(image.pixel(x, y)) <= qRed(image.pixel(x, y)) + 2);
        }
    }

    void contrastColor_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("black") << QColor(Qt::black) << QColor(209, 209, 209);
        QTest::newRow("white") << QColor(Qt::white) << QColor(128, 128, 128);
        QTest::newRow("yellow") << QColor(Qt::yellow) << QColor(128, 128, 128);
        QTest::newRow("red (76)") << QColor(Qt::red) << QColor(209, 209, 209);
        QTest::newRow("mid grey (127.99...)") << QColor(128, 128, 128) << QColor(209, 209, 209);
        QTest::newRow("translucent white") << QColor(255, 255, 255, 20) << QColor(128, 128, 128);
    }
    void contrastColor()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, expected);
        QCOMPARE(::contrastColor(color), expected);
        QCOMPARE(::contrastColor(color).alpha(), 255);
    }

    void shrinkAndStroke()
    {
        QCOMPARE(shrinkRect(QRectF(10, 20, 100, 50), 3), QRectF(13, 23, 97, 47));
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(100, 0);
        const QPainterPath stroked = strokedPath(line, QPen(Qt::black, 10, Qt::SolidLine, Qt::SquareCap));
        QVERIFY(stroked.contains(QPointF(-4, 4)));
        QVERIFY(!stroked.contains(QPointF(-6, 0)));
        QVERIFY(!strokedPath(line, QPen(Qt::black, 0)).isEmpty());
    }

    void commands()
    {
        QGraphicsScene scene(0, 0, 100, 100);
        auto *tool = new CPenDrawingTool;
        tool->setScene(&scene);
        scene.addItem(tool->item());
        tool->item()->setZValue(7);
        CDrawingCommand command(tool);
        TraceCapture trace;
        // The item is in the scene: redo changes nothing.
        command.redo();
        QCOMPARE(scene.items().size(), 1);
        command.undo();
        QVERIFY(scene.items().isEmpty());
        command.redo();
        QCOMPARE(scene.items(), QList<QGraphicsItem *>{tool->item()});
        QCOMPARE(tool->item()->zValue(), 7.0);
        // Without a scene the default undo and redo do nothing.
        tool->setScene(nullptr);
        command.undo();
        QCOMPARE(scene.items().size(), 1);
        QVERIFY(!trace.contains(QStringLiteral("drawing tool is null")));
        delete tool; // its item stays with the scene
        QCOMPARE(scene.items().size(), 1);
        command.undo();
        command.redo();
        QCOMPARE(trace.matching(QStringLiteral("CDrawingCommand: drawing tool is null")).size(), 2);
    }

    void traceNames()
    {
        TraceCapture trace;
        qDebug() << CAbstractDrawingTool::Highlighter << CAbstractDrawingTool::Feature(3);
        qDebug() << Zirko::Callout << Zirko::DrawingToolType(14);
        qDebug() << Zirko::DoubleArrow << Zirko::LineMode(7);
        const QStringList lines = trace.lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).trimmed(), QStringLiteral("CAbstractDrawingTool::Highlighter"));
        QCOMPARE(lines.at(1).trimmed(), QStringLiteral("Zirko::Callout"));
        QCOMPARE(lines.at(2).trimmed(), QStringLiteral("Zirko::DoubleArrow Zirko::Simple"));
    }

private:
    static QSharedPointer<QGraphicsSceneMouseEvent> mouseEvent(QEvent::Type type, const QPointF &pos,
                                                               Qt::MouseButton button = Qt::LeftButton)
    {
        QSharedPointer<QGraphicsSceneMouseEvent> event(new QGraphicsSceneMouseEvent(type));
        event->setScenePos(pos);
        event->setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
        event->setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
        return event;
    }
};

QTEST_MAIN(DrawingToolsTest)
#include "tst_drawingtools.moc"
