// The canvas scene: the central picture, the pending items, stacking and
// parents, routing of mouse events to the current tool, cancel, reset and
// clear, and who deletes an item that no scene holds.
#include <QtTest>

#include "canvastesting.h"
#include "recordingtool.h"
#include "screensnap/drawing_tools/cgraphicspixmapitem.h"
#include "screensnap/drawing_tools/cgraphicsscene.h"
#include "support/tracecapture.h"

#include <QGraphicsView>
#include <QPointer>

using namespace CanvasTesting;

int CountedItem::alive = 0;

namespace {
const QGraphicsItem::GraphicsItemFlags ToolItemFlags =
    QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemClipsChildrenToShape | QGraphicsItem::ItemSendsGeometryChanges;

// An item under the pointer that takes presses, to show that routed events
// still reach the scene's own handling.
class PressedItem : public QGraphicsRectItem
{
public:
    PressedItem()
        : QGraphicsRectItem(0, 0, 1000, 1000)
    {
    }
    int presses = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// A tool made current and then marked finished, as the view leaves it.
RecordingTool *finishedTool(CGraphicsScene *scene)
{
    auto *tool = new RecordingTool(scene);
    scene->setCurrentTool(tool);
    tool->finishEditing();
    return tool;
}
} // namespace

class GraphicsSceneTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { QCOMPARE(CountedItem::alive, 0); }

    void pendingItemsEnterWithFirstPicture()
    {
        CGraphicsScene scene;
        QGraphicsView view(&scene);
        QList<RecordingTool *> tools;
        for (int i = 0; i < 3; ++i)
            tools << finishedTool(&scene);
        for (RecordingTool *tool : tools)
            QVERIFY(!tool->item()->scene());
        QVERIFY(scene.centralPixmap().isNull());

        scene.setCentralPixmap(picture(800, 600));
        CGraphicsPixmapItem *central = scene.centralPixmapItem();
        QVERIFY(central);
        QCOMPARE(central->pos(), QPointF(0, 0));
        QCOMPARE(central->zValue(), 0.0);
        QVERIFY(central->acceptHoverEvents());
        QCOMPARE(scene.sceneRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(view.sceneRect(), QRectF(0, 0, 800, 600));
        for (int i = 0; i < tools.size(); ++i) {
            QGraphicsItem *item = tools.at(i)->item();
            QCOMPARE(item->scene(), &scene);
            QCOMPARE(item->zValue(), qreal(i + 1));
            QCOMPARE(item->parentItem(), central);
            QCOMPARE(item->flags(), ToolItemFlags);
        }

        // A smaller picture keeps the item and shrinks the rectangles.
        scene.setCentralPixmap(picture(400, 300));
        QCOMPARE(scene.centralPixmapItem(), central);
        QCOMPARE(scene.sceneRect(), QRectF(0, 0, 400, 300));
        QCOMPARE(view.sceneRect(), QRectF(0, 0, 400, 300));

        // A null picture changes nothing but the log.
        TraceCapture trace;
        scene.setCentralPixmap(QPixmap());
        QVERIFY(trace.contains(QStringLiteral("CGraphicsScene::setCentralPixmap : try setup a null pixmap as central")));
        QCOMPARE(scene.centralPixmap().size(), QSize(400, 300));
        QCOMPARE(scene.sceneRect(), QRectF(0, 0, 400, 300));
        qDeleteAll(tools);
    }

    void stackingNeverRestarts()
    {
        CGraphicsScene scene;
        scene.setSurfacePixmap(picture(800, 600));
        QList<RecordingTool *> before{finishedTool(&scene), finishedTool(&scene)};
        qreal highest = 0;
        for (RecordingTool *tool : before)
            highest = qMax(highest, tool->item()->zValue());
        // The view deletes its tools before it resets the scene.
        qDeleteAll(before);
        scene.reset();
        QCOMPARE(scene.items().size(), 1);
        QCOMPARE(CountedItem::alive, 0);
        RecordingTool *after = finishedTool(&scene);
        QVERIFY(after->item()->zValue() > highest);
        QCOMPARE(after->item()->parentItem(), scene.centralPixmapItem());
        delete after;
    }

    void resetShowsSurface()
    {
        CGraphicsScene scene;
        TraceCapture trace;
        scene.reset();
        QVERIFY(trace.contains(QStringLiteral("CGraphicsScene::reset : surface pixmap is null!")));
        scene.setSurfacePixmap(picture(800, 600, Qt::yellow));
        scene.setCentralPixmap(picture(200, 100, Qt::green));
        delete finishedTool(&scene);
        scene.reset();
        QCOMPARE(scene.centralPixmap().toImage().pixel(0, 0), QColor(Qt::yellow).rgb());
        QCOMPARE(scene.sceneRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(scene.items(), QList<QGraphicsItem *>{scene.centralPixmapItem()});
    }

    void routing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<bool>("reachesTool");
        QTest::addColumn<bool>("reachesItem");
        const int press = QEvent::GraphicsSceneMousePress;
        QTest::newRow("press inside") << press << QPointF(10, 10) << true << true;
        QTest::newRow("press on the border") << press << QPointF(800, 600) << true << true;
        QTest::newRow("press left of the picture") << press << QPointF(-1, 10) << false << true;
        QTest::newRow("press below the picture") << press << QPointF(400, 600.5) << false << true;
        QTest::newRow("move outside") << int(QEvent::GraphicsSceneMouseMove) << QPointF(-50, -50) << true << false;
        QTest::newRow("release outside") << int(QEvent::GraphicsSceneMouseRelease) << QPointF(900, 10) << true << false;
        QTest::newRow("double click inside") << int(QEvent::GraphicsSceneMouseDoubleClick) << QPointF(10, 10) << false
                                             << true;
    }
    void routing()
    {
        QFETCH(int, type);
        QFETCH(QPointF, pos);
        QFETCH(bool, reachesTool);
        QFETCH(bool, reachesItem);
        CGraphicsScene scene;
        scene.setCentralPixmap(picture(800, 600));
        auto *under = new PressedItem;
        under->setPos(-100, -100);
        under->setZValue(100);
        scene.addItem(under);
        RecordingTool tool;
        scene.setCurrentTool(&tool);
        sendMouse(&scene, QEvent::Type(type), pos);
        QCOMPARE(tool.events.contains(QEvent::Type(type)), reachesTool);
        QCOMPARE(under->presses > 0, reachesItem);
    }

    void eventsWithoutTool()
    {
        CGraphicsScene scene;
        scene.setCentralPixmap(picture(100, 100));
        TraceCapture trace;
        drag(&scene, {{10, 10}, {20, 20}});
        QCOMPARE(trace.matching(QStringLiteral("CGraphicsScenePrivate::event : current tool is null!")).size(), 3);
    }

    void unfinishedToolReplaced()
    {
        CGraphicsScene scene;
        scene.setCentralPixmap(picture(100, 100));
        QPointer<RecordingTool> drawing = new RecordingTool(&scene);
        scene.setCurrentTool(drawing);
        QGraphicsItem *partial = drawing->item();
        TraceCapture trace;
        auto *next = new RecordingTool(&scene);
        scene.setCurrentTool(next);
        QVERIFY(drawing.isNull());
        QVERIFY(trace.contains(QStringLiteral("CGraphicsScene::setCurrentTool : deleting old current tool")));
        // Its item, maybe half drawn, stays without an undo command.
        QCOMPARE(partial->scene(), &scene);
        QCOMPARE(scene.currentTool(), next);

        // A finished tool belongs to its command: it stays.
        QPointer<RecordingTool> finished = next;
        next->finishEditing();
        scene.setCurrentTool(new RecordingTool(&scene));
        QVERIFY(!finished.isNull());
    }

    void orderedAddOnce()
    {
        CGraphicsScene scene;
        scene.setCentralPixmap(picture(100, 100));
        auto *item = new QGraphicsRectItem(0, 0, 10, 10);
        item->setFlag(QGraphicsItem::ItemIsMovable);
        scene.addToolItem(item);
        QCOMPARE(item->flags(), ToolItemFlags);
        const qreal z = item->zValue();
        TraceCapture trace;
        scene.addToolItem(item);
        QVERIFY(trace.contains(
            QStringLiteral("CGraphicsScenePrivate::addItem : scene already contains this item,item does not added")));
        QCOMPARE(item->zValue(), z);
    }

    void cancelPutsItemBackOnTop()
    {
        CGraphicsScene scene;
        scene.setCentralPixmap(picture(100, 100));
        delete finishedTool(&scene);
        RecordingTool tool;
        scene.setCurrentTool(&tool);
        const qreal z = tool.item()->zValue();
        QCOMPARE(tool.item()->parentItem(), scene.centralPixmapItem());
        tool.requestCancel();
        QCOMPARE(tool.cancels, 1);
        QCOMPARE(tool.item()->scene(), &scene);
        QVERIFY(!tool.item()->parentItem());
        QCOMPARE(tool.item()->zValue(), z);
    }

    // A tool deletes an item that no scene holds when it goes; an item in
    // the scene stays the scene's.
    void toolDeletesLooseItem_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("aliveAfter");
        QTest::newRow("in the scene") << "scene" << 1;
        QTest::newRow("undone") << "undone" << 0;
        QTest::newRow("pending, before the picture") << "pending" << 0;
        QTest::newRow("never made current") << "none" << 0;
    }
    void toolDeletesLooseItem()
    {
        QFETCH(QString, where);
        QFETCH(int, aliveAfter);
        {
            CGraphicsScene scene;
            if (where != QLatin1String("pending"))
                scene.setCentralPixmap(picture(100, 100));
            auto *tool = new RecordingTool;
            if (where != QLatin1String("none"))
                scene.setCurrentTool(tool);
            if (where == QLatin1String("undone"))
                tool->undo();
            delete tool;
            QCOMPARE(CountedItem::alive, aliveAfter);
            // A pending item whose tool went must not enter with the picture.
            scene.setCentralPixmap(picture(100, 100));
            QCOMPARE(scene.items().size(), 1 + aliveAfter);
        }
        QCOMPARE(CountedItem::alive, 0);
    }

    // Clear deletes every item but keeps the current tool's, which waits for
    // the next picture instead of being freed under the tool.
    void clearKeepsCurrentToolItem()
    {
        CGraphicsScene scene;
        scene.setCentralPixmap(picture(100, 100));
        RecordingTool tool;
        scene.setCurrentTool(&tool);
        scene.clear();
        QVERIFY(scene.items().isEmpty());
        QVERIFY(!scene.centralPixmapItem());
        QVERIFY(scene.centralPixmap().isNull());
        QCOMPARE(CountedItem::alive, 1);
        QVERIFY(!tool.item()->scene());
        scene.setCentralPixmap(picture(50, 50));
        QCOMPARE(tool.item()->scene(), &scene);
        QCOMPARE(tool.item()->parentItem(), scene.centralPixmapItem());
        sendMouse(&scene, QEvent::GraphicsSceneMousePress, {5, 5});
        QCOMPARE(tool.events, QList<QEvent::Type>{QEvent::GraphicsSceneMousePress});
    }

    // Reset deletes the drawn items, children of the picture item included,
    // and keeps the current tool's item.
    void resetDeletesDrawnItems()
    {
        CGraphicsScene scene;
        scene.setSurfacePixmap(picture(100, 100));
        delete finishedTool(&scene);
        delete finishedTool(&scene);
        QCOMPARE(CountedItem::alive, 2);
        RecordingTool current;
        scene.setCurrentTool(&current);
        scene.reset();
        QCOMPARE(CountedItem::alive, 1);
        QCOMPARE(current.item()->scene(), &scene);
        QCOMPARE(scene.items().size(), 2);
    }
};

QTEST_MAIN(GraphicsSceneTest)
#include "tst_graphicsscene.moc"
