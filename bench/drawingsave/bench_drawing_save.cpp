// The drawing window's ways out, two figures, each against a plain tool on
// the same pixels in the same run (median of runs):
// 1. Save: renderedPixmap() plus the PNG write at quality 100 of a 1920 x
//    1080 picture carrying 50 pen strokes, 10 rectangles and ellipses, 5
//    texts and a 400 x 300 pixelized area; against ImageMagick's convert
//    turning the flattened picture of the same pixels from PPM into PNG.
// 2. Copy: Ctrl+C's handler until "xclip -o -t image/png" has the PNG;
//    against "xclip -i" of the same PNG followed by "xclip -o".
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsTextItem>
#include <QtMath>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "core/configv2.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/drawing_tools/cgraphicsscene.h"
#include "screensnap/drawing_tools/cgraphicsview.h"
#include "support/benchutil.h"
#include "support/scenefeed.h"

namespace {
const QSize PictureSize(1920, 1080);

void drag(CGraphicsView *view, const QList<QPointF> &points)
{
    Bench::feed(view->drawingScene(), QEvent::GraphicsSceneMousePress, points.first());
    for (const QPointF &point : points.mid(1))
        Bench::feed(view->drawingScene(), QEvent::GraphicsSceneMouseMove, point);
    Bench::feed(view->drawingScene(), QEvent::GraphicsSceneMouseRelease, points.last());
}

void annotate(CDrawingWindow &window)
{
    CGraphicsView *view = window.view();
    view->setCurrentTool(Zirko::Pen);
    for (int i = 0; i < 50; ++i) {
        QList<QPointF> stroke;
        for (int k = 0; k < 40; ++k)
            stroke << QPointF(60 + (i % 10) * 180 + k * 3, 80 + (i / 10) * 180 + 30 * qSin(k / 5.0));
        drag(view, stroke);
    }
    for (int i = 0; i < 10; ++i) {
        view->setCurrentTool(i % 2 ? Zirko::Ellipse : Zirko::Rectangular);
        drag(view, {QPointF(100 + i * 170, 700), QPointF(220 + i * 170, 800)});
    }
    // Texts as plain items: the text tool asks through a modal dialog.
    for (int i = 0; i < 5; ++i) {
        QGraphicsTextItem *text = view->drawingScene()->addText(QStringLiteral("Annotation %1").arg(i), QFont("Sans", 24));
        text->setPos(200 + i * 300, 900);
        text->setZValue(100 + i);
    }
    view->setCurrentTool(Zirko::Pixelize);
    drag(view, {QPointF(1400, 100), QPointF(1600, 250), QPointF(1800, 400)});
}

bool run(const QString &program, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // The event loop runs meanwhile: the window may own the clipboard.
    while (process.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler(Bench::quiet);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
    QTemporaryDir tmp;
    ConfigV2::set_path2files(tmp.path());

    CDrawingWindow window;
    const QPixmap picture = Bench::bandedPicture(PictureSize);
    window.setPixmap(picture);
    window.setSurfacePixmap(picture);
    annotate(window);
    const QString ours = tmp.filePath(QStringLiteral("ours.png"));
    const QString ppm = tmp.filePath(QStringLiteral("flat.ppm"));
    const QString theirs = tmp.filePath(QStringLiteral("theirs.png"));
    if (!window.pixmap().save(ppm, "PPM")) {
        fprintf(stderr, "no PPM written\n");
        return 1;
    }

    QVector<double> save, convert, copy, xclip, render, handler;
    QByteArray png;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (window.pixmap().isNull())
            return 1;
        render << timer.nsecsElapsed() / 1e6;
        timer.restart();
        if (!window.saveTo(ours))
            return 1;
        save << timer.nsecsElapsed() / 1e6;
        timer.restart();
        if (!run(QStringLiteral("convert"), {ppm, theirs}))
            return 1;
        convert << timer.nsecsElapsed() / 1e6;

        timer.restart();
        window.handleCopyToClipboard();
        handler << timer.nsecsElapsed() / 1e6;
        if (!run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"}, &png) || png.size() < 8)
            return 1;
        copy << timer.nsecsElapsed() / 1e6;
        QFile file(tmp.filePath(QStringLiteral("copy.png")));
        file.open(QIODevice::WriteOnly);
        file.write(png);
        file.close();
        timer.restart();
        if (!run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-i", file.fileName()})
            || !run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"}, &png))
            return 1;
        xclip << timer.nsecsElapsed() / 1e6;
    }
    const QImage check(ours);
    if (check.size() != PictureSize || QImage(theirs).size() != PictureSize) {
        fprintf(stderr, "pictures of the wrong size\n");
        return 1;
    }
    printf("save   : renderedPixmap + PNG q100 %8.1f ms | convert PPM->PNG %8.1f ms | ratio %.2f\n",
           Bench::median(save), Bench::median(convert), Bench::median(save) / Bench::median(convert));
    printf("copy   : Ctrl+C until xclip -o   %8.1f ms | xclip -i + -o    %8.1f ms | ratio %.2f\n",
           Bench::median(copy), Bench::median(xclip), Bench::median(copy) / Bench::median(xclip));
    printf("(of which renderedPixmap alone %.1f ms; the copy handler %.1f ms)\n", Bench::median(render), Bench::median(handler));
    return 0;
}
