// The pixelize filter and the crop tool on a 3840 x 2160 picture, each
// against plain Qt on the same data in the same run, median of several runs:
// 1. pixelizing the whole picture as a region (the filter's pixelize() and
//    pixelizedRegion(), what the pixelize item shows); against
//    QImage::scaled to (w/6, h/4) with smooth transformation and back up to
//    (w, h) with fast transformation;
// 2. a crop through the canvas view's mouse handlers, then undo, then redo,
//    each step timed on its own; against one QImage::copy of the picture plus
//    one QPainter draw of the scene's items (the picture and one line) into
//    a picture of that size. The process's peak memory over the three steps
//    is given in pictures of 3840 x 2160 x 4 bytes.
// The two sides of each figure take turns at going first.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "screensnap/drawing_tools/ccropdrawingtool.h"
#include "screensnap/drawing_tools/cgraphicsscene.h"
#include "screensnap/drawing_tools/cgraphicsview.h"
#include "screensnap/drawing_tools/cpixelizefilter.h"
#include "support/benchutil.h"

namespace {
const QSize PictureSize(3840, 2160);

void report(const char *name, const QVector<double> &ours, const QVector<double> &reference, const char *against)
{
    const double a = Bench::median(ours);
    const double b = Bench::median(reference);
    printf("%-34s ours %8.1f ms   %s %8.1f ms   ratio %.2fx\n", name, a, against, b, a / b);
}

double pixelizeOurs(const QPixmap &pixmap)
{
    QElapsedTimer timer;
    timer.start();
    CPixelizeFilter filter;
    filter.setSource(pixmap);
    filter.pixelize(QRect(QPoint(0, 0), pixmap.size()));
    const QPixmap shown = filter.pixelizedRegion();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (shown.size() != pixmap.size())
        fprintf(stderr, "pixelized %dx%d\n", shown.width(), shown.height());
    return ms;
}

double pixelizeReference(const QPixmap &pixmap)
{
    QElapsedTimer timer;
    timer.start();
    const QImage image = pixmap.toImage();
    const QImage small = image.scaled(image.width() / 6, image.height() / 4, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
    const QPixmap shown = QPixmap::fromImage(
        small.scaled(image.width(), image.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const double ms = timer.nsecsElapsed() / 1e6;
    if (shown.size() != pixmap.size())
        fprintf(stderr, "scaled %dx%d\n", shown.width(), shown.height());
    return ms;
}

void sendMouse(CGraphicsView &view, QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPoint pos = view.mapFromScene(scenePos);
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

void drag(CGraphicsView &view, const QPointF &from, const QPointF &to)
{
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Crop, undo and redo on a canvas holding the picture and one line; the
// three times, and the peak memory (KiB above the start) in *peak.
QVector<double> cropOurs(const QPixmap &pixmap, qint64 *peak)
{
    CGraphicsView view;
    view.resize(1280, 800);
    view.setPixmap(pixmap);
    QAction *undo = view.createUndoAction(&view, QStringLiteral("Undo"));
    QAction *redo = view.createRedoAction(&view, QStringLiteral("Redo"));
    view.setCurrentTool(Zirko::Line);
    drag(view, {200, 200}, {3000, 1800});
    view.setCurrentTool(Zirko::Crop);
    const qint64 start = Bench::statusKiB("VmRSS");
    Bench::resetPeak();

    QVector<double> times;
    QElapsedTimer timer;
    timer.start();
    drag(view, {100, 100}, {3700, 2000});
    times << timer.nsecsElapsed() / 1e6;
    if (view.centralPixmap().size() != QSize(3600, 1900))
        fprintf(stderr, "cropped to %dx%d\n", view.centralPixmap().width(), view.centralPixmap().height());
    timer.restart();
    undo->trigger();
    times << timer.nsecsElapsed() / 1e6;
    if (view.centralPixmap().size() != PictureSize)
        fprintf(stderr, "undone to %dx%d\n", view.centralPixmap().width(), view.centralPixmap().height());
    timer.restart();
    redo->trigger();
    times << timer.nsecsElapsed() / 1e6;
    *peak = Bench::statusKiB("VmHWM") - start;
    return times;
}

double cropReference(const QPixmap &pixmap)
{
    QGraphicsScene scene(QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    scene.addPixmap(pixmap);
    scene.addLine(QLineF(200, 200, 3000, 1800), QPen(Qt::red, 3));
    QElapsedTimer timer;
    timer.start();
    const QImage copy = pixmap.toImage().copy();
    QImage drawn(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    scene.render(&painter, QRectF(drawn.rect()), scene.sceneRect());
    painter.end();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (copy.isNull() || drawn.isNull())
        fprintf(stderr, "reference made nothing\n");
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler(Bench::quiet);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 10;
    const QPixmap pixmap = Bench::bandedPicture(PictureSize);
    printf("3840 x 2160 picture, median of %d runs\n", runs);

    QVector<double> ours, reference;
    for (int run = 0; run < runs; ++run)
        Bench::inTurns(run, [&] { ours << pixelizeOurs(pixmap); }, [&] { reference << pixelizeReference(pixmap); });
    report("pixelize of the whole picture", ours, reference, "scaled");

    QVector<double> crop, undo, redo;
    reference.clear();
    qint64 peak = 0;
    for (int run = 0; run < runs; ++run) {
        Bench::inTurns(
            run,
            [&] {
                qint64 runPeak = 0;
                const QVector<double> times = cropOurs(pixmap, &runPeak);
                crop << times.at(0);
                undo << times.at(1);
                redo << times.at(2);
                peak = qMax(peak, runPeak);
            },
            [&] { reference << cropReference(pixmap); });
    }
    report("crop", crop, reference, "copy+draw");
    report("undo of the crop", undo, reference, "copy+draw");
    report("redo of the crop", redo, reference, "copy+draw");
    const double pictureKiB = PictureSize.width() * PictureSize.height() * 4 / 1024.0;
    printf("peak memory over crop, undo and redo: %.1f pictures above the start\n", peak / pictureKiB);
    return 0;
}
