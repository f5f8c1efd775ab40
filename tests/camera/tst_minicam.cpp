#include "camera/ccamerafactory.h"
#include "camera/cffmpegcamera.h"
#include "camera/cffmpegvideocapturethread.h"
#include "camera/cffmpegvideowidget.h"
#include "camera/cminicamdialog3.h"
#include "capturepeer.h"
#include "core/configv2.h"
#include "support/fakevideodevices.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The colour at the middle of the picture's first colour bar, and of its
// last (where a mirrored picture shows the first).
QColor paintedAt(QWidget *widget, double xFraction)
{
    const QImage shot = widget->grab().toImage();
    const QRect target = CFFmpegVideoWidget::targetRect(widget->size());
    return QColor(shot.pixel(target.x() + int(target.width() * xFraction), target.y() + target.height() / 6));
}
} // namespace

// The Minicam window and its video widget: the 4:3 fit, the live picture of
// the Minicam camera, black without one.
class tst_Minicam : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fit_data();
    void fit();
    void fitGuards();
    void showsLivePicture_data();
    void showsLivePicture();
    void blackWithoutCamera();
    void secondThreadReplacesFirst();
};

void tst_Minicam::initTestCase()
{
    ConfigV2::set_path2files(TestSupport::configDir());
    qRegisterMetaTypeStreamOperators<CDeviceDescription>("CDeviceDescription");
}

void tst_Minicam::cleanup()
{
    CapturePeer::useTestPicture(0, 0);
}

void tst_Minicam::fit_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QRect>("target");
    QTest::newRow("640x800") << QSize(640, 800) << QRect(0, 160, 640, 480);
    QTest::newRow("1000x500") << QSize(1000, 500) << QRect(167, 0, 666, 500);
    QTest::newRow("700x480") << QSize(700, 480) << QRect(30, 0, 640, 480);
    QTest::newRow("exact 4:3") << QSize(400, 300) << QRect(0, 0, 400, 300);
}

void tst_Minicam::fit()
{
    QFETCH(QSize, widget);
    QFETCH(QRect, target);
    QCOMPARE(CFFmpegVideoWidget::targetRect(widget), target);
}

void tst_Minicam::fitGuards()
{
    TraceCapture trace;
    QVERIFY(CFFmpegVideoWidget::fitRect(QRect(0, 0, 0, 10), QSize(4, 3)).isNull());
    QVERIFY(trace.contains("CVideoWidget: source rect is invalid"));
    QVERIFY(CFFmpegVideoWidget::fitRect(QRect(0, 0, 10, 10), QSize(0, 3)).isNull());
    QVERIFY(trace.contains("CVideoWidget: input data is wrong: width = 0 height = 3"));
    QVERIFY(CFFmpegVideoWidget::targetRect(QSize(0, 0)).isNull());
}

void tst_Minicam::showsLivePicture_data()
{
    QTest::addColumn<bool>("mirror");
    QTest::newRow("plain") << false;
    QTest::newRow("mirrored") << true;
}

// The window shows the test picture (mirrored with [Minicam] mirrorMode);
// closing it stops the capture, the picture goes and so does the camera.
void tst_Minicam::showsLivePicture()
{
    QFETCH(bool, mirror);
    FakeVideoDevices nodes;
    nodes.addCamera(0, "Fake Cam");
    CapturePeer::useTestPicture(640, 480);
    TestSupport::storeSetting(QStringLiteral("Minicam/mirrorMode"), mirror);
    const QImage reference = CapturePeer::referencePicture(640, 480);
    QVERIFY(!reference.isNull());
    const QColor firstBar = reference.pixel(640 / 16, 480 / 6);
    const QColor lastBar = reference.pixel(640 * 15 / 16, 480 / 6);

    auto *dialog = new CMinicamDialog3;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CMinicamDialog3> guard(dialog);
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QString("Zirko Team - Minicam"));
    CFFmpegVideoWidget *video = dialog->videoWidget();
    QTRY_VERIFY_WITH_TIMEOUT(!video->picture().isNull(), 10000);
    QCOMPARE(video->isMirrored(), mirror);
    QCOMPARE(dialog->size(), dialog->sizeHint());
    QCOMPARE(paintedAt(video, 1.0 / 16), mirror ? lastBar : firstBar);
    QCOMPARE(paintedAt(video, 15.0 / 16), mirror ? firstBar : lastBar);
    // Black above the 4:3 picture.
    QCOMPARE(QColor(video->grab().toImage().pixel(video->width() / 2, 2)), QColor(Qt::black));

    auto *camera = qobject_cast<CFFmpegCamera *>(CCameraFactory::instance()->camera(
        CDeviceDescription("Fake Cam", "/dev/video0", "Fake Cam (/dev/video0)")));
    QVERIFY(camera);
    QPointer<CFFmpegVideoCaptureThread> thread = camera->videoCaptureThread();
    QVERIFY(thread && thread->isRunning());
    QPointer<CFFmpegCamera> cameraGuard(camera);
    dialog->close();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(!thread || !thread->isRunning());
    QTRY_VERIFY(cameraGuard.isNull());
}

// A Minicam device that does not open: the window stays, black and
// answering, and the camera goes.
void tst_Minicam::blackWithoutCamera()
{
    FakeVideoDevices nodes;
    nodes.addCamera(0, "Fake Cam");
    CMinicamDialog3 dialog;
    TraceCapture trace;
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("Could not open file /dev/video0"), 10000);
    QTRY_VERIFY(CCameraFactory::instance()->findChildren<CAbstractWebCam *>().isEmpty());
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.videoWidget()->picture().isNull());
    const QImage shot = dialog.videoWidget()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(Qt::black));
    dialog.close();
}

void tst_Minicam::secondThreadReplacesFirst()
{
    CapturePeer::useTestPicture(320, 240);
    CFFmpegVideoWidget widget;
    CFFmpegVideoCaptureThread first;
    CFFmpegVideoCaptureThread second;
    first.setDevice(CDeviceDescription("A", "/dev/video0", "A"));
    widget.setVideoCaptureThread(&first);
    widget.setVideoCaptureThread(&second);
    QSignalSpy frames(&first, &CFFmpegVideoCaptureThread::frameAvailable);
    first.start();
    QVERIFY(frames.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 3, 10000);
    QVERIFY(widget.picture().isNull());
    first.stop();
    QVERIFY(first.wait(5000));
}

QTEST_MAIN(tst_Minicam)
#include "tst_minicam.moc"
