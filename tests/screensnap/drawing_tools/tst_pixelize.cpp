// The pixelize filter on small pictures of known pixels, and the pixelize
// tool and item on the canvas: blocks, what the blocks would leave readable,
// regions the filter refuses, moving the item, undo and redo.
#include <QtTest>

#include "canvasfixture.h"
#include "canvastesting.h"
#include "screensnap/drawing_tools/cgraphicspixelizeitem.h"
#include "screensnap/drawing_tools/cgraphicsrectitem.h"
#include "screensnap/drawing_tools/cpixelizedrawingtool.h"
#include "screensnap/drawing_tools/cpixelizefilter.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

#include <QPainter>

using namespace CanvasTesting;

typedef QList<QList<QRect>> Blocks;
Q_DECLARE_METATYPE(Blocks)

namespace {
// Every pixel a colour of its own, and no block mean equal to any pixel:
// red steps by 10 a column, green by 20 a row.
QImage gradient(int width = 24, int height = 12)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 20, 100));
    }
    return image;
}

// The truncated mean of the pixels of a block (its rectangles), opaque.
QRgb mean(const QImage &source, const QList<QRect> &block)
{
    uint red = 0, green = 0, blue = 0, count = 0;
    for (const QRect &rect : block) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb pixel = source.pixel(x, y);
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
                ++count;
            }
        }
    }
    return qRgba(red / count, green / count, blue / count, 255);
}

QImage pixelized(const QImage &source, const QRect &region)
{
    CPixelizeFilter filter;
    filter.setSource(QPixmap::fromImage(source));
    return filter.pixelize(region).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Cells of 6 x 4 from the region's corner that hold more than one colour.
QStringList mixedCells(const QImage &image, const QRect &region)
{
    QStringList mixed;
    for (int top = region.top(); top + 4 <= region.bottom() + 1; top += 4) {
        for (int left = region.left(); left + 6 <= region.right() + 1; left += 6) {
            const QRgb first = image.pixel(left, top);
            for (int y = top; y < top + 4; ++y) {
                for (int x = left; x < left + 6; ++x) {
                    if (image.pixel(x, y) != first && !mixed.contains(QStringLiteral("%1,%2").arg(left).arg(top)))
                        mixed << QStringLiteral("%1,%2").arg(left).arg(top);
                }
            }
        }
    }
    return mixed;
}

} // namespace

class PixelizeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ConfigV2::set_path2files(TestSupport::configDir()); }

    // Full blocks take exactly the truncated mean of their 24 pixels; what
    // they leave (an odd last column, leftover rows, a region too low for
    // a block) is averaged over the pixels it has. Pixels outside the
    // region and its strips stay as they were.
    void blocks_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<Blocks>("blocks");
        QTest::newRow("6x4: one block") << QRect(6, 4, 6, 4) << Blocks{{QRect(6, 4, 6, 4)}};
        QTest::newRow("12x6: three blocks across the strips")
            << QRect(0, 0, 12, 6)
            << Blocks{{QRect(0, 0, 6, 4)}, {QRect(0, 4, 6, 2), QRect(6, 0, 6, 2)}, {QRect(6, 2, 6, 4)}};
        QTest::newRow("7 wide: the dropped column on its own")
            << QRect(0, 0, 7, 4) << Blocks{{QRect(0, 0, 6, 4)}, {QRect(6, 0, 1, 4)}};
        QTest::newRow("6x2: half a block") << QRect(0, 0, 6, 2) << Blocks{{QRect(0, 0, 6, 2)}};
        QTest::newRow("6x6: leftover rows") << QRect(0, 2, 6, 6) << Blocks{{QRect(0, 2, 6, 4)}, {QRect(0, 6, 6, 2)}};
        QTest::newRow("strip past the picture's edge") << QRect(20, 0, 4, 4) << Blocks{{QRect(20, 0, 4, 4)}};
        QTest::newRow("4 wide: strip past the region") << QRect(0, 0, 4, 4) << Blocks{{QRect(0, 0, 6, 4)}};
    }
    void blocks()
    {
        QFETCH(QRect, region);
        QFETCH(Blocks, blocks);
        const QImage source = gradient();
        const QImage result = pixelized(source, region);
        QCOMPARE(result.size(), source.size());
        QRegion covered;
        for (const QList<QRect> &block : blocks) {
            const QRgb expected = mean(source, block);
            for (const QRect &rect : block) {
                covered += rect;
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        QCOMPARE(result.pixel(x, y), expected);
                }
            }
        }
        // No pixel of the region is left as it was (every pixel of the
        // fixture differs from its neighbours and from every mean).
        for (int y = region.top(); y <= region.bottom(); ++y) {
            for (int x = region.left(); x <= region.right(); ++x) {
                QVERIFY2(result.pixel(x, y) != (source.pixel(x, y) | 0xff000000),
                         qPrintable(QStringLiteral("(%1, %2) still readable").arg(x).arg(y)));
            }
        }
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                if (!covered.contains(QPoint(x, y)))
                    QCOMPARE(result.pixel(x, y), source.pixel(x, y) | 0xff000000);
            }
        }
    }

    // Over transparent pixels the blocks are opaque all the same.
    void blocksAreOpaque()
    {
        QImage source(12, 8, QImage::Format_ARGB32);
        source.fill(Qt::transparent);
        source.setPixel(0, 0, qRgba(240, 0, 0, 255));
        const QImage result = pixelized(source, QRect(0, 0, 12, 8));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x)
                QCOMPARE(qAlpha(result.pixel(x, y)), 255);
        }
        QCOMPARE(result.pixel(3, 3), qRgba(10, 0, 0, 255));
    }

    // Regions the filter cannot use: a warning, and the filter keeps what
    // it had (nothing is made). A region only partly on the picture is
    // pixelized where it is on the picture, with a warning.
    void hostileRegions_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("warning");
        QTest::newRow("100000 wide") << QRect(0, 0, 100000, 4) << true << "refused";
        QTest::newRow("outside the picture") << QRect(50, 50, 6, 4) << true << "refused";
        QTest::newRow("empty") << QRect(3, 3, 0, 4) << true << "refused";
        QTest::newRow("past the picture") << QRect(18, 8, 12, 8) << false << "reaches past the picture";
        QTest::newRow("1 pixel") << QRect(5, 5, 1, 1) << false << QString();
    }
    void hostileRegions()
    {
        QFETCH(QRect, region);
        QFETCH(bool, refused);
        QFETCH(QString, warning);
        const QImage source = gradient();
        CPixelizeFilter filter;
        filter.setSource(QPixmap::fromImage(source));
        TraceCapture trace;
        const QPixmap result = filter.pixelize(region);
        if (!warning.isEmpty())
            QVERIFY2(trace.contains(warning), qPrintable(trace.lines().join('\n')));
        QCOMPARE(result.isNull(), refused);
        QCOMPARE(filter.pixelizedRegion().isNull(), refused);
        if (refused) {
            QVERIFY(filter.rect().isNull());
            return;
        }
        const QImage image = result.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), source.size());
        // The region keeps its size; its part past the picture is empty.
        QCOMPARE(filter.pixelizedRegion().size(), region.size());
        if (region.width() > 1) {
            for (int y = region.top(); y < source.height(); ++y) {
                for (int x = region.left(); x < source.width(); ++x)
                    QVERIFY(image.pixel(x, y) != (source.pixel(x, y) | 0xff000000));
            }
        }
    }

    // A dragged region becomes one undo command: an item over the region
    // with no cell of 6 x 4 in two colours; moving it away and back gives
    // the first look again; undo takes it out, redo brings it back.
    void toolOnCanvas()
    {
        Canvas canvas;
        const QPixmap picture = textLikePicture(640, 300);
        canvas.view->setPixmap(picture);
        QVERIFY(canvas.show());
        canvas.view->setCurrentTool(Zirko::Pixelize);
        auto *tool = qobject_cast<CPixelizeDrawingTool *>(canvas.tool());
        QVERIFY(tool);

        // A click without a drag commits nothing; the frame then follows
        // the pointer until the next release.
        canvas.send(QEvent::MouseButtonPress, {10, 12}, Qt::LeftButton, Qt::LeftButton);
        canvas.send(QEvent::MouseButtonRelease, {10, 12}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!tool->pixelizeItem());
        QVERIFY(!canvas.undo->isEnabled());
        QVERIFY(tool->frame() && tool->frame()->scene());
        canvas.send(QEvent::MouseMove, {310, 72}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(tool->frame()->rect(), QRectF(10, 12, 300, 60));
        canvas.send(QEvent::MouseButtonRelease, {310, 72}, Qt::LeftButton, Qt::NoButton);

        CGraphicsPixelizeItem *item = tool->pixelizeItem();
        QVERIFY(item);
        QCOMPARE(item->pixelizeRect(), QRect(10, 12, 300, 60));
        QCOMPARE(item->scene(), canvas.view->drawingScene());
        QTRY_VERIFY(canvas.undo->isEnabled());

        const QRect region(10, 12, 300, 60);
        const QImage first = canvas.view->renderedPixmap().toImage();
        QCOMPARE(mixedCells(first, region), QStringList());
        QVERIFY(first != picture.toImage().convertToFormat(first.format()));

        item->setPos(200, 200);
        QCOMPARE(item->pixelizeRect(), QRect(200, 200, 300, 60));
        QVERIFY(canvas.view->renderedPixmap().toImage() != first);
        item->setPos(10, 12);
        QCOMPARE(canvas.view->renderedPixmap().toImage(), first);

        canvas.undo->trigger();
        QVERIFY(!item->scene());
        QCOMPARE(canvas.view->renderedPixmap().toImage(), picture.toImage().convertToFormat(first.format()));
        canvas.redo->trigger();
        QCOMPARE(item->scene(), canvas.view->drawingScene());
        QCOMPARE(canvas.view->renderedPixmap().toImage(), first);
    }
};

QTEST_MAIN(PixelizeTest)
#include "tst_pixelize.moc"
