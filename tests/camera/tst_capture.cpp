#include "camera/ccamerafactory.h"
#include "camera/cdevicemanager.h"
#include "camera/cffmpegcamera.h"
#include "camera/cffmpegvideocapturethread.h"
#include "capturepeer.h"
#include "core/cgivenupthreads.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "ffmpeg/cffmpeg.h"
#include "support/fakevideodevices.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "testpaths.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

#include <cstring>

namespace {
const CDeviceDescription FakeCam(QStringLiteral("Fake Cam"), QStringLiteral("/dev/video0"),
                                 QStringLiteral("Fake Cam (/dev/video0)"));

// Pixel (x, y) of a packed RGB frame.
QRgb pixelOf(const CAvFrame &frame, int x, int y)
{
    return frame.toImage().pixel(x, y);
}

// The centres of the test picture's colour bars, along a line a sixth down.
QList<QPoint> barCentres(int width, int height)
{
    QList<QPoint> points;
    for (int bar = 0; bar < 8; ++bar)
        points << QPoint(width * (2 * bar + 1) / 16, height / 6);
    return points;
}
} // namespace


// The capture thread and the camera on FFmpeg's own test picture and on an
// MJPEG stream behind a FIFO, and the failures of the camera road on a
// machine without cameras.
class tst_Capture : public QObject
{
    Q_OBJECT

public:
    // A child run without the video libraries: starts a capture and prints
    // the signals it saw.
    static int childWithoutLibraries();

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void errorTable_data();
    void errorTable();
    void withoutLibraries();
    void liveFrames();
    void refusedWhileRunning();
    void snapshotAfterDelay();
    void snapshotDuringLiveCapture();
    void stopWhileReadBlocks_data();
    void stopWhileReadBlocks();
    void deviceVanishes();
    void streamFiles_data();
    void streamFiles();
    void factoryKeys();
};

void tst_Capture::initTestCase()
{
    ConfigV2::set_path2files(TestSupport::configDir());
    qRegisterMetaTypeStreamOperators<CDeviceDescription>("CDeviceDescription");
    QVERIFY2(CFFMpeg::instance()->isLoaded(), "the machine's FFmpeg 5.1 is needed");
}

void tst_Capture::init()
{
    CapturePeer::useTestPicture(0, 0);
    TestSupport::storeSetting(QStringLiteral("Minicam/delay"), 1);
}

void tst_Capture::cleanup()
{
    CapturePeer::useTestPicture(0, 0);
}

void tst_Capture::errorTable_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty device") << QString() << QSize(640, 480) << "Device name is empty";
    QTest::newRow("negative width") << "/dev/video0" << QSize(-1, 480) << "Invalid frame size -1x480";
    QTest::newRow("giant stored size") << "/dev/video0" << QSize(100000, 100000)
                                       << "Invalid frame size 100000x100000";
    QTest::newRow("missing device") << "/dev/video0" << QSize(640, 480) << "Could not open file /dev/video0";
    QTest::newRow("null device") << "/dev/null" << QSize(640, 480) << "Could not open file /dev/null";
    const QString regularFile = TestPaths::testData() + QStringLiteral("/CMakeLists.txt");
    QTest::newRow("regular file") << regularFile << QSize(640, 480) << QStringLiteral("Could not open file ") + regularFile;
}

// Each failure is one error text, then finished(), and nothing else.
void tst_Capture::errorTable()
{
    QFETCH(QString, device);
    QFETCH(QSize, size);
    QFETCH(QString, error);
    QVERIFY(!QFile::exists("/dev/video0"));

    CFFmpegVideoCaptureThread thread;
    thread.setDevice(CDeviceDescription("Cam", device, "Cam (" + device + ")"));
    thread.setFrameSize(size);
    QSignalSpy errors(&thread, &CFFmpegVideoCaptureThread::error);
    QSignalSpy frames(&thread, &CFFmpegVideoCaptureThread::frameAvailable);
    thread.start();
    QVERIFY(TestSupport::waitForFinished(thread, 10000));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), error);
    QCOMPARE(thread.errorString(), error);
    QCOMPARE(frames.size(), 0);
}

int tst_Capture::childWithoutLibraries()
{
    CFFmpegVideoCaptureThread thread;
    thread.setDevice(FakeCam);
    QObject::connect(&thread, &CFFmpegVideoCaptureThread::error,
                     [](const QString &text) { printf("error %s\n", qPrintable(text)); });
    QObject::connect(&thread, &QThread::finished, [] { printf("finished\n"); });
    thread.start();
    TestSupport::waitForFinished(thread, 10000);
    printf("loaded=%d\n", int(CFFMpeg::instance()->isLoaded()));
    fflush(stdout);
    return 0;
}

// With the libraries switched off the run ends at once with finished() only.
void tst_Capture::withoutLibraries()
{
    TestSupport::storeSetting(QStringLiteral("Minicam/useFFMPEG"), false);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-without-libraries")});
    QVERIFY(child.waitForFinished(30000));
    TestSupport::storeSetting(QStringLiteral("Minicam/useFFMPEG"), true);
    QCOMPARE(QString(child.readAllStandardOutput()), QString("finished\nloaded=0\n"));
}

// Live: 640x480 frames of the test picture, its colour bars as ffmpeg
// itself makes them; stop() ends the run and clears the last frame.
void tst_Capture::liveFrames()
{
    const QImage reference = CapturePeer::referencePicture(640, 480);
    QVERIFY(!reference.isNull());
    CapturePeer::useTestPicture(640, 480);

    CFFmpegVideoCaptureThread thread;
    thread.setDevice(FakeCam);
    QSignalSpy frames(&thread, &CFFmpegVideoCaptureThread::frameAvailable);
    QSignalSpy errors(&thread, &CFFmpegVideoCaptureThread::error);
    thread.start();
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 3, 10000);
    const CAvFrame first = frames.first().first().value<CAvFrame>();
    QCOMPARE(first.width(), 640);
    QCOMPARE(first.height(), 480);
    QCOMPARE(first.toImage().format(), QImage::Format_RGB888);
    for (const QPoint &centre : barCentres(640, 480))
        QCOMPARE(QColor(pixelOf(first, centre.x(), centre.y())), QColor(reference.pixel(centre)));
    QVERIFY(!thread.lastFrame().isNull());

    thread.stop();
    QVERIFY(TestSupport::waitForFinished(thread, 5000));
    QVERIFY(thread.lastFrame().isNull());
    QCOMPARE(errors.size(), 0);
}

// Device and mode stay as they were while a run goes on; the frame size is
// kept for the next run.
void tst_Capture::refusedWhileRunning()
{
    CapturePeer::useTestPicture(320, 240);
    CFFmpegVideoCaptureThread thread;
    thread.setDevice(FakeCam);
    QSignalSpy frames(&thread, &CFFmpegVideoCaptureThread::frameAvailable);
    thread.start();
    QVERIFY(frames.wait(10000));
    TraceCapture trace;
    thread.setDevice(CDeviceDescription("Other", "/dev/video1", "Other (/dev/video1)"));
    thread.setSnapshot(true);
    thread.setFrameSize(QSize(320, 240));
    QCOMPARE(thread.devicePath(), QString("/dev/video0"));
    QVERIFY(!thread.isSnapshot());
    QCOMPARE(thread.frameSize(), QSize(320, 240));
    QVERIFY(trace.contains("thread is running,operation request ignored,current device is"));
    QVERIFY(trace.contains("you can't change mode while thread is running"));
    QVERIFY(trace.contains("Please restart thread for applying new frame size"));
    // Still live.
    const int seen = frames.size();
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= seen + 2, 10000);
    thread.stop();
    QVERIFY(thread.wait(5000));
}

// The snapshot road: about one second, one picture, then turnedOff() and the
// camera is gone; the next request makes a new camera.
void tst_Capture::snapshotAfterDelay()
{
    FakeVideoDevices nodes;
    nodes.addCamera(0, "Fake Cam");
    CapturePeer::useTestPicture(640, 480);

    QPointer<CAbstractWebCam> camera = CCameraFactory::instance()->camera();
    QVERIFY(camera);
    QCOMPARE(camera->device().path(), QString("/dev/video0"));
    QSignalSpy pictures(camera.data(), &CAbstractWebCam::frameAvailable);
    QSignalSpy off(camera.data(), &CAbstractWebCam::turnedOff);
    QSignalSpy errors(camera.data(), &CAbstractWebCam::error);
    QElapsedTimer clock;
    clock.start();
    camera->setFrameSize(QSize(640, 480));
    camera->createSnapshot();
    QVERIFY(pictures.wait(10000));
    QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(off.wait(5000) || off.size() == 1);
    QTRY_VERIFY(camera.isNull());
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(errors.size(), 0);
    const QImage picture = pictures.first().first().value<QImage>();
    QCOMPARE(picture.size(), QSize(640, 480));
    QCOMPARE(picture.format(), QImage::Format_RGB888);

    CAbstractWebCam *next = CCameraFactory::instance()->camera();
    QVERIFY(next);
    delete next;
}

// While the same camera captures live, a snapshot is the next live frame and
// the capture goes on.
void tst_Capture::snapshotDuringLiveCapture()
{
    CapturePeer::useTestPicture(320, 240);
    auto *camera = qobject_cast<CFFmpegCamera *>(CCameraFactory::instance()->camera(FakeCam));
    QVERIFY(camera);
    // Counted in the capture thread as each frame goes out, while the
    // windows' thread is busy too; the counting goes with this object.
    QAtomicInt live;
    QObject counting;
    connect(camera->videoCaptureThread(), &CFFmpegVideoCaptureThread::frameAvailable, &counting,
            [&live] { live.ref(); }, Qt::DirectConnection);
    // Stopped before the counter goes, also when a check fails.
    const auto stop = qScopeGuard([camera] { camera->stop(); });
    QSignalSpy pictures(camera, &CAbstractWebCam::frameAvailable);
    QSignalSpy off(camera, &CAbstractWebCam::turnedOff);
    camera->start();
    QTRY_VERIFY_WITH_TIMEOUT(live.loadAcquire() > 0, 10000);
    camera->createSnapshot();
    const int asked = live.loadAcquire();
    // Frames queue up while the windows' thread is busy: still one picture.
    QDeadlineTimer busy(10000);
    while (live.loadAcquire() < asked + 3 && !busy.hasExpired())
        QThread::msleep(5);
    QVERIFY2(live.loadAcquire() >= asked + 3,
             qPrintable(QStringLiteral("%1 frames came after the snapshot was asked for, not 3")
                            .arg(live.loadAcquire() - asked)));
    QCOMPARE(pictures.size(), 0);
    QTRY_COMPARE(pictures.size(), 1);
    const int seen = live.loadAcquire();
    QTRY_VERIFY_WITH_TIMEOUT(live.loadAcquire() >= seen + 2, 10000);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(off.size(), 0);
    QVERIFY(camera->videoCaptureThread()->isRunning());
    camera->stop();
    QVERIFY(off.wait(5000));
}

// A read that waits on a silent device does not hold stop() up: the thread is
// given up and ends, and is deleted, once the device lets go; or, as the
// application object goes, it is awaited and deleted with no event loop.
// Once the end of the program has spent its bound, stop() does not wait at
// all.
void tst_Capture::stopWhileReadBlocks_data()
{
    QTest::addColumn<bool>("atTheEnd");
    QTest::addColumn<bool>("boundSpent");
    QTest::newRow("device lets go") << false << false;
    QTest::newRow("awaited at the end") << true << false;
    QTest::newRow("at an end whose bound is spent") << true << true;
}

void tst_Capture::stopWhileReadBlocks()
{
    QFETCH(bool, atTheEnd);
    QFETCH(bool, boundSpent);
    const auto forgetEnd = qScopeGuard([] { CGivenUpThreads::setEndBound(CGivenUpThreads::DefaultEndBoundMs); });
    CapturePeer::MjpegFifo fifo(5);
    QVERIFY(fifo.isReady());
    QVERIFY(fifo.startWriter());
    CFFmpegVideoCaptureThread::setTestInput("mjpeg", fifo.path());

    QPointer<CFFmpegCamera> camera = qobject_cast<CFFmpegCamera *>(CCameraFactory::instance()->camera(FakeCam));
    QVERIFY(camera);
    QPointer<CFFmpegVideoCaptureThread> thread = camera->videoCaptureThread();
    QSignalSpy frames(thread.data(), &CFFmpegVideoCaptureThread::frameAvailable);
    camera->start();
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 4, 10000);
    // All read: the next read waits for data that never comes.
    QVERIFY(thread->isRunning());

    if (boundSpent) {
        CGivenUpThreads::setEndBound(100);
        CGivenUpThreads::beginEnd();
        QThread::msleep(150);
    }
    QElapsedTimer clock;
    clock.start();
    camera->stop();
    const qint64 limit = boundSpent ? CFFmpegCamera::StopWaitMs / 2 : 1000;
    QVERIFY2(clock.elapsed() < limit, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY(camera.isNull());

    fifo.killWriter();
    if (atTheEnd) {
        CGivenUpThreads::awaitAll();
        QVERIFY(thread.isNull());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 10000);
    }
}

// The FIFO's writer dies in mid-capture: one read error, then the run ends.
void tst_Capture::deviceVanishes()
{
    CapturePeer::MjpegFifo fifo(5);
    QVERIFY(fifo.isReady());
    QVERIFY(fifo.startWriter());
    CFFmpegVideoCaptureThread::setTestInput("mjpeg", fifo.path());

    CFFmpegVideoCaptureThread thread;
    thread.setDevice(FakeCam);
    QSignalSpy frames(&thread, &CFFmpegVideoCaptureThread::frameAvailable);
    QSignalSpy errors(&thread, &CFFmpegVideoCaptureThread::error);
    thread.start();
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 4, 10000);
    fifo.killWriter();
    QVERIFY(TestSupport::waitForFinished(thread, 10000));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), QString("Could not read frame from camera"));
    QVERIFY(frames.first().first().value<CAvFrame>().toImage().size() == QSize(320, 240));
}

void tst_Capture::streamFiles_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("three frames") << QByteArray("mjpeg") << "three-frames.mjpeg" << 3 << QSize(64, 48)
                                  << QStringList{"Could not read frame from camera"};
    // Refused before the decoder or the converter allocates for it.
    QTest::newRow("wider than 16384") << QByteArray("mjpeg") << "wide-frames.mjpeg" << 0 << QSize()
                                      << QStringList{"Invalid frame size 16400x16"};
    // One red 2 x 2 picture, raw: the scaler writes whole blocks of pixels.
    QTest::newRow("2x2 raw frame") << QByteArray("yuv4mpegpipe") << "tiny-frame.y4m" << 1 << QSize(2, 2)
                                   << QStringList{"Could not read frame from camera"};
}

// Recorded streams through the same demuxer and decoder road: the frames,
// then the end of the stream as a read error.
void tst_Capture::streamFiles()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, file);
    QFETCH(int, frames);
    QFETCH(QSize, size);
    QFETCH(QStringList, errors);
    CFFmpegVideoCaptureThread::setTestInput(format, TestPaths::testData() + QStringLiteral("/data/") + file);
    CFFmpegVideoCaptureThread thread;
    thread.setDevice(FakeCam);
    QSignalSpy delivered(&thread, &CFFmpegVideoCaptureThread::frameAvailable);
    QSignalSpy failures(&thread, &CFFmpegVideoCaptureThread::error);
    thread.start();
    QVERIFY(TestSupport::waitForFinished(thread, 10000));
    QTRY_COMPARE(delivered.size(), frames);
    QStringList texts;
    for (const QList<QVariant> &failure : failures)
        texts << failure.first().toString();
    QCOMPARE(texts, errors);
    if (frames)
        QCOMPARE(delivered.last().first().value<CAvFrame>().toImage().size(), size);
}

// One camera per card name and node: two cameras of one model are two
// cameras; a card name alone finds the present device of that name.
void tst_Capture::factoryKeys()
{
    FakeVideoDevices nodes;
    nodes.addCamera(0, "Twin Cam");
    nodes.addCamera(1, "Twin Cam");
    const CDeviceDescription first("Twin Cam", "/dev/video0", "Twin Cam (/dev/video0)");
    const CDeviceDescription second("Twin Cam", "/dev/video1", "Twin Cam (/dev/video1)");
    CCameraFactory *factory = CCameraFactory::instance();
    CAbstractWebCam *a = factory->camera(first);
    CAbstractWebCam *b = factory->camera(second);
    QVERIFY(a && b);
    QVERIFY(a != b);
    QCOMPARE(factory->camera(first), a);
    QCOMPARE(factory->camera(CDeviceDescription("Twin Cam", QString(), QString())), a);

    // A device change is refused while capturing.
    CapturePeer::useTestPicture(320, 240);
    auto *camera = qobject_cast<CFFmpegCamera *>(a);
    QSignalSpy live(camera->videoCaptureThread(), &CFFmpegVideoCaptureThread::frameAvailable);
    camera->start();
    QVERIFY(live.wait(10000));
    camera->setDevice(second);
    QCOMPARE(camera->device().path(), QString("/dev/video0"));
    QCOMPARE(camera->videoCaptureThread()->devicePath(), QString("/dev/video0"));
    delete a;
    delete b;
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child-without-libraries") == 0) {
        QCoreApplication application(argc, argv);
        ConfigV2::set_path2files(TestSupport::configDir());
        return tst_Capture::childWithoutLibraries();
    }
    QApplication application(argc, argv);
    tst_Capture test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capture.moc"
