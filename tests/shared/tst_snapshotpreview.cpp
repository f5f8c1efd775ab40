#include <QtTest>

#include "shared/csnapshotpreviewgraphicsview.h"
#include "shared/csnapshotpreviewwindow.h"
#include "support/owndisplay.h"
#include "support/tracecapture.h"

#include <QAction>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>

namespace {
QImage filled(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QAction *action(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

bool yellowish(QRgb pixel)
{
    return qRed(pixel) > 100 && qGreen(pixel) > 100 && qBlue(pixel) < 60;
}
} // namespace

class SnapshotPreviewTest : public QObject
{
    Q_OBJECT
private slots:
    void form()
    {
        CSnapshotPreviewWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Snapshot preview - Zirko Team"));
        QCOMPARE(action(window, "actionClose")->shortcut(), QKeySequence(QStringLiteral("Esc")));
        QCOMPARE(action(window, "actionHide_camera_image")->shortcut(), QKeySequence(QStringLiteral("W")));
        QCOMPARE(action(window, "actionShow_camera_image")->shortcut(), QKeySequence(QStringLiteral("W")));
        QVERIFY(!action(window, "actionHide_camera_image")->isEnabled());
        QVERIFY(!action(window, "actionShow_camera_image")->isEnabled());
        QVERIFY(action(window, "actionFit_in_wnidow")->isCheckable());
        auto *view = window.findChild<CSnapshotPreviewGraphicsView *>(QStringLiteral("graphicsView"));
        QVERIFY(view);
        QCOMPARE(view->foregroundText(), QStringLiteral("Preview"));
        QCOMPARE(view->viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
        QCOMPARE(view->scene(), window.scene());
    }

    void cameraOverDesktop()
    {
        CSnapshotPreviewWindow window;
        window.setScreenImage(filled(1920, 1080, Qt::darkBlue));
        window.setCameraImage(filled(640, 480, Qt::red));
        QCOMPARE(window.scene()->sceneRect(), QRectF(0, 0, 1920, 1080));
        QGraphicsPixmapItem *camera = window.cameraItem();
        QVERIFY(camera);
        QCOMPARE(camera->pixmap().size(), QSize(720, 540));
        QCOMPARE(camera->pos(), QPointF(0, 0));
        QCOMPARE(window.scene()->items(QPointF(10, 10)).first(), camera);
        QVERIFY(action(window, "actionHide_camera_image")->isEnabled());
        QVERIFY(!action(window, "actionShow_camera_image")->isEnabled());

        // W hides and shows it in turn.
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_W);
        QVERIFY(!camera->isVisible());
        QVERIFY(action(window, "actionShow_camera_image")->isEnabled());
        QTest::keyClick(&window, Qt::Key_W);
        QVERIFY(camera->isVisible());
        QVERIFY(!action(window, "actionShow_camera_image")->isEnabled());

        // A new desktop picture takes the camera picture away.
        window.setScreenImage(filled(800, 600, Qt::darkGreen));
        QVERIFY(!window.cameraItem());
        QCOMPARE(window.scene()->items().size(), 1);
        QVERIFY(!action(window, "actionHide_camera_image")->isEnabled());
        QVERIFY(!action(window, "actionShow_camera_image")->isEnabled());
    }

    void cameraFirst_data()
    {
        QTest::addColumn<bool>("nullScreen");
        QTest::newRow("nothing set") << false;
        QTest::newRow("null desktop picture") << true;
    }

    void cameraFirst()
    {
        QFETCH(bool, nullScreen);
        CSnapshotPreviewWindow window;
        if (nullScreen)
            window.setScreenImage(QImage());
        TraceCapture trace;
        window.setCameraImage(filled(640, 480, Qt::red));
        QVERIFY(trace.contains(QStringLiteral("CSnapshotPreviewWindow: you must first set screen image")));
        QVERIFY(window.scene()->items().isEmpty());
        QVERIFY(!window.cameraItem());
        // Both stay on, and W does nothing.
        QVERIFY(action(window, "actionHide_camera_image")->isEnabled());
        QVERIFY(action(window, "actionShow_camera_image")->isEnabled());
        window.hideCameraImage();
        window.showCameraImage();
        QVERIFY(window.scene()->items().isEmpty());
    }

    void nullCameraDisablesBoth()
    {
        CSnapshotPreviewWindow window;
        window.setScreenImage(filled(1920, 1080, Qt::darkBlue));
        window.setCameraImage(filled(640, 480, Qt::red));
        window.setCameraImage(QImage());
        QVERIFY(!action(window, "actionHide_camera_image")->isEnabled());
        QVERIFY(!action(window, "actionShow_camera_image")->isEnabled());
        QVERIFY(window.cameraItem());
    }

    void captionAndFit()
    {
        CSnapshotPreviewWindow window;
        window.setScreenImage(filled(1920, 1080, Qt::black));
        window.setForegroundText(QStringLiteral("Last\nsnapshot"));
        window.resize(1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        auto *view = window.findChild<CSnapshotPreviewGraphicsView *>();
        QCOMPARE(view->foregroundText(), QStringLiteral("Last\nsnapshot"));
        const QImage shot = view->viewport()->grab().toImage();
        // Yellow ink in the middle of the view, none in its corners.
        const QRect middle(shot.width() / 4, shot.height() / 4, shot.width() / 2, shot.height() / 2);
        int inkAbove = 0, inkBelow = 0;
        for (int y = middle.top(); y < middle.bottom(); y += 2) {
            for (int x = middle.left(); x < middle.right(); x += 2) {
                if (yellowish(shot.pixel(x, y)))
                    ++(y < shot.height() / 2 ? inkAbove : inkBelow);
            }
        }
        // Two lines: ink above and below the middle.
        QVERIFY2(inkAbove > 50 && inkBelow > 50, qPrintable(QStringLiteral("%1 %2").arg(inkAbove).arg(inkBelow)));
        QVERIFY(!yellowish(shot.pixel(2, 2)));
        QVERIFY(!yellowish(shot.pixel(shot.width() - 3, shot.height() - 3)));

        // Fit in the window scales the whole picture into the view.
        action(window, "actionFit_in_wnidow")->trigger();
        const QSize viewport = view->viewport()->size();
        const double scale = qMin((viewport.width() - 4) / 1920.0, (viewport.height() - 4) / 1080.0);
        QVERIFY2(qAbs(view->transform().m11() - scale) < 0.01 && qAbs(view->transform().m22() - scale) < 0.01,
                 qPrintable(QStringLiteral("%1 %2").arg(view->transform().m11()).arg(scale)));

        // Esc closes it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
};

// W and Esc need the focus, which another test could take on the shared display.
ZIRKO_OWN_DISPLAY_TEST_MAIN(SnapshotPreviewTest)
#include "tst_snapshotpreview.moc"
