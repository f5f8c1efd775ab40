// The canvas against plain Qt graphics on the same data, median of several
// runs:
// 1. a 2,000-point pen stroke fed through the canvas view's mouse handlers,
//    then renderedPixmap() of the 1920 x 1080 picture; against the same
//    points added to a QGraphicsPathItem in a plain QGraphicsScene (with the
//    picture, its rectangle and a plain view), rendered into a pixmap of the
//    same size with the same render hints;
// 2. one repaint at 400 % zoom of a canvas holding 200 drawn items (pen
//    strokes, arrowed lines, outlined and solid rectangles, ellipses); against
//    a plain QGraphicsView (same size, hints, background and zoom) over a
//    plain scene with the same picture and plain items of the same geometry
//    and pens.
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cstdio>

#include "screensnap/drawing_tools/cgraphicslineitem.h"
#include "screensnap/drawing_tools/cgraphicsscene.h"
#include "screensnap/drawing_tools/cgraphicsview.h"
#include "support/benchutil.h"
#include "support/scenefeed.h"

namespace {
const QSize PictureSize(1920, 1080);
const QSize ViewSize(1280, 800);
const int StrokePoints = 2000;
const int Items = 200;
const int RepaintsPerRun = 10;

QList<QPoint> strokePoints()
{
    QList<QPoint> points;
    for (int i = 0; i < StrokePoints; ++i)
        points << QPoint(40 + i * 92 / 100, 540 + int(400 * qSin(i / 60.0)));
    return points;
}

void sendMouse(CGraphicsView &view, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

void setUpView(QGraphicsView &view)
{
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

double strokeOurs(const QPixmap &pixmap, const QList<QPoint> &points, QSize *rendered)
{
    CGraphicsView view;
    setUpView(view);
    view.resize(PictureSize);
    view.setPixmap(pixmap);
    view.setCurrentTool(Zirko::Pen);
    QList<QPoint> at;
    for (const QPoint &point : points)
        at << view.mapFromScene(point);
    QElapsedTimer timer;
    timer.start();
    sendMouse(view, QEvent::MouseButtonPress, at.first(), Qt::LeftButton, Qt::LeftButton);
    for (const QPoint &point : at.mid(1))
        sendMouse(view, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, at.last(), Qt::LeftButton, Qt::NoButton);
    const QPixmap result = view.renderedPixmap();
    const double ms = timer.nsecsElapsed() / 1e6;
    *rendered = result.size();
    // The stroke is there, whole: no figure for a stroke that was not drawn.
    int longest = 0;
    for (QGraphicsItem *item : view.drawingScene()->items()) {
        if (auto *path = dynamic_cast<QGraphicsPathItem *>(item))
            longest = qMax(longest, path->path().elementCount());
    }
    int distinct = 1;
    for (int i = 1; i < points.size(); ++i)
        distinct += points.at(i) != points.at(i - 1);
    if (longest < distinct) {
        fprintf(stderr, "the canvas drew a stroke of %d points\n", longest);
        *rendered = QSize();
    }
    return ms;
}

double strokeReference(const QPixmap &pixmap, const QList<QPoint> &points, QSize *rendered)
{
    // The picture's rectangle as the scene's, and a view on it, as the
    // canvas has them: without either, the scene measures the growing stroke
    // on every point (the toolkit updates the old extent of a changing item
    // in a scene without views), which would flatter the canvas.
    QGraphicsScene scene(QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    QGraphicsView view(&scene);
    scene.addPixmap(pixmap);
    QGraphicsPathItem *item = scene.addPath(QPainterPath(), QPen(Qt::red, 3));
    QElapsedTimer timer;
    timer.start();
    QPainterPath path(points.first());
    path.lineTo(points.first());
    item->setPath(path);
    for (const QPoint &point : points.mid(1)) {
        path.lineTo(point);
        item->setPath(path);
    }
    QPixmap result(scene.sceneRect().size().toSize());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    scene.render(&painter, QRectF(result.rect()), scene.sceneRect(), Qt::KeepAspectRatio);
    painter.end();
    const double ms = timer.nsecsElapsed() / 1e6;
    *rendered = result.size();
    return ms;
}

// The shapes of the repaint figure, around the picture's middle so that most
// are in sight at 400 %.
struct Shape
{
    int kind; // 0 pen, 1 arrowed line, 2 rectangle, 3 solid rectangle, 4 ellipse
    QList<QPointF> points;
    QColor color;
};

QList<Shape> shapes()
{
    QList<Shape> list;
    const QPointF middle(PictureSize.width() / 2.0, PictureSize.height() / 2.0);
    for (int i = 0; i < Items; ++i) {
        Shape shape;
        // Grouped by kind, as a user draws: a tool switch leaves the
        // replaced tool's empty item behind.
        shape.kind = i * 5 / Items;
        shape.color = QColor::fromHsv((i * 37) % 360, 220, 230);
        const QPointF start = middle + QPointF((i * 53) % 300 - 150, (i * 29) % 180 - 90);
        const QPointF size(20 + (i * 7) % 60, 15 + (i * 11) % 45);
        if (shape.kind == 0) {
            for (int k = 0; k < 50; ++k)
                shape.points << start + QPointF(k * size.x() / 50, size.y() / 2 * qSin(k / 4.0));
        } else {
            shape.points << start << start + size;
        }
        list << shape;
    }
    return list;
}

void drawOurs(CGraphicsView &view, const QList<Shape> &list)
{
    static const Zirko::DrawingToolType kinds[] = {Zirko::Pen, Zirko::LineWidthEndingArrow, Zirko::Rectangular,
                                                   Zirko::SolidRectangular, Zirko::Ellipse};
    for (const Shape &shape : list) {
        view.setCurrentColor(shape.color);
        view.setCurrentTool(kinds[shape.kind]);
        Bench::feed(view.drawingScene(), QEvent::GraphicsSceneMousePress, shape.points.first());
        for (const QPointF &point : shape.points.mid(1))
            Bench::feed(view.drawingScene(), QEvent::GraphicsSceneMouseMove, point);
        Bench::feed(view.drawingScene(), QEvent::GraphicsSceneMouseRelease, shape.points.last());
    }
}

void drawPlain(QGraphicsScene &scene, const QList<Shape> &list)
{
    for (const Shape &shape : list) {
        const QPen pen(shape.color, 3);
        const QRectF rect = QRectF(shape.points.first(), shape.points.last()).normalized();
        switch (shape.kind) {
        case 0: {
            QPainterPath path(shape.points.first());
            for (const QPointF &point : shape.points)
                path.lineTo(point);
            scene.addPath(path, pen);
            break;
        }
        case 1: {
            // The same strokes as the canvas's arrowed line.
            CGraphicsLineItem line;
            line.setLine(QLineF(shape.points.first(), shape.points.last()));
            line.setPen(pen);
            line.setEndingArrow(true);
            scene.addPath(line.linePath(), line.linePen());
            break;
        }
        case 2:
            scene.addRect(rect, pen);
            break;
        case 3:
            scene.addRect(rect, pen, shape.color);
            break;
        default:
            scene.addEllipse(rect, pen);
            break;
        }
    }
}

void setUpZoomed(QGraphicsView &view)
{
    setUpView(view);
    view.resize(ViewSize);
    view.setTransform(QTransform::fromScale(4, 4));
    view.centerOn(PictureSize.width() / 2.0, PictureSize.height() / 2.0);
    view.show();
    QApplication::processEvents();
}

double repaint(QGraphicsView &view)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < RepaintsPerRun; ++i)
        view.viewport()->repaint();
    return timer.nsecsElapsed() / 1e6 / RepaintsPerRun;
}

void report(const char *name, const QVector<double> &ours, const QVector<double> &reference, const char *what)
{
    const double o = Bench::median(ours), r = Bench::median(reference);
    printf("%-34s canvas %8.2f ms   %s %8.2f ms   ratio %.2fx (<= 1.50)\n", name, o, what, r, o / r);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler(Bench::quiet);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 10;
    const QPixmap pixmap = Bench::bandedPicture(PictureSize);
    printf("1920 x 1080 picture, median of %d runs\n", runs);

    const QList<QPoint> points = strokePoints();
    QVector<double> ours, reference;
    for (int run = 0; run < runs; ++run) {
        QSize oursSize, referenceSize;
        ours << strokeOurs(pixmap, points, &oursSize);
        reference << strokeReference(pixmap, points, &referenceSize);
        if (oursSize != PictureSize || referenceSize != PictureSize) {
            fprintf(stderr, "rendered %dx%d and %dx%d\n", oursSize.width(), oursSize.height(), referenceSize.width(),
                    referenceSize.height());
            return 1;
        }
    }
    report("2,000-point pen stroke + render", ours, reference, "QGraphicsPathItem");

    const QList<Shape> list = shapes();
    CGraphicsView canvas;
    canvas.setPixmap(pixmap);
    drawOurs(canvas, list);
    if (canvas.drawingScene()->items().size() < Items + 2) { // the picture and the next tool's item
        fprintf(stderr, "canvas holds %d items\n", int(canvas.drawingScene()->items().size()));
        return 1;
    }
    setUpZoomed(canvas);
    QGraphicsScene scene;
    scene.addPixmap(pixmap);
    drawPlain(scene, list);
    QGraphicsView plain(&scene);
    plain.setRenderHints(canvas.renderHints());
    plain.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    plain.setBackgroundBrush(canvas.backgroundBrush());
    plain.setCacheMode(QGraphicsView::CacheBackground);
    setUpZoomed(plain);
    ours.clear();
    reference.clear();
    repaint(canvas); // warm-up: caches and the index
    repaint(plain);
    for (int run = 0; run < runs; ++run) {
        ours << repaint(canvas);
        reference << repaint(plain);
    }
    report("repaint at 400 %, 200 items", ours, reference, "plain QGraphicsView");
    return 0;
}
