// The web camera of the whole program through its device node: a library
// preloaded into the client (support/fakecamera.c) plays a YUYV camera at
// /dev/video0 at the system-call level, and the program lists it and
// captures from it through the video libraries' own "video4linux2" input,
// the road of a release build (the test camera of test builds stays off).
// The picture: four vertical bars, red, green, blue and white.
//
// The client is the one of the tree the test was built in; the variable
// ZIRKO_CAMERA_CLIENT names another one, for example the optimised client
// of scripts/build.sh --bench:
//     ZIRKO_CAMERA_CLIENT=$PWD/build-bench/zirko-team ./test.sh -R tst_camera_devicenode
#include <QtTest>

#include <csignal>

#include "cameraprogram.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/fakecameranode.h"
#include "support/grabbedimage.h"
#include "support/owndisplay.h"
#include "support/procmemory.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "support/windowprobe.h"
#include "testpaths.h"

namespace {
const char *const MainTitle = "Zirko Team";
const char *const MinicamTitle = "Zirko Team - Minicam";
const char *const ReceiverPath = "/client/receiver/";
// The start-up snapshot a second after the start.
const char *const ShortTimes = "block=10,firstLead=2,endMargin=2,quietStart=1,firstSnapshotMaxDelay=1";
const QPoint ToolsMenu(129, 10);
const CDeviceDescription TestCam("Test Cam", "/dev/video0", "Test Cam (/dev/video0)");
const QString RunEnded = QStringLiteral("CFFmpegVideoCaptureThread::run : at [11] the run ended");
const QString ReadFailed = QStringLiteral("Could not read frame from camera");
const QString GivenUp = QStringLiteral("the capture does not end");

// The colours across the middle of a picture, at the centre of each of the
// four bars' places.
QList<QColor> barsOf(const QImage &image, const QRect &picture)
{
    QList<QColor> colours;
    for (int bar = 0; bar < 4; ++bar)
        colours << image.pixelColor(picture.x() + picture.width() * (2 * bar + 1) / 8, picture.center().y());
    return colours;
}

bool near(const QList<QColor> &seen, const QList<QColor> &expected, int tolerance = 12)
{
    if (seen.size() != expected.size())
        return false;
    for (int i = 0; i < seen.size(); ++i) {
        if (!CameraShots::near(seen.at(i), expected.at(i), tolerance))
            return false;
    }
    return true;
}

const QList<QColor> Black{Qt::black, Qt::black, Qt::black, Qt::black};

// Frames a Minicam decodes before its memory is taken as warm, the frames it
// then decodes, and what its resident memory may grow by meanwhile.
const int WarmUpFrames = 1500;
const int MeasuredFrames = 15000;
const qint64 FlatKiB = 4096;
} // namespace

class CameraDeviceTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    CameraProgram m_camera{m_sandbox};
    WebApiStandIn m_server;

    QString log() const { return m_camera.log(); }
    int count(const QString &text) const { return m_camera.count(text); }
    QString trail() const { return m_camera.trail(); }
    void preset(const QString &key, const QVariant &value) const { m_camera.preset(key, value); }

    // The client with the camera in place; its main window, 0 when none
    // came. On a loaded machine the start can take a minute.
    qulonglong start(ClientProcess &client, const FakeCameraNode &camera, const QStringList &more = {})
    {
        camera.apply(client.process());
        client.start(m_sandbox.plainStart() + more, qEnvironmentVariable("ZIRKO_CAMERA_CLIENT"));
        const qulonglong window = ClientProcess::findWindow(QString::fromLatin1(MainTitle), client.pid(), 120000);
        if (!window) {
            // What the window manager and the client's display hold.
            QProcess windows;
            windows.setProcessChannelMode(QProcess::MergedChannels);
            windows.start(QStringLiteral("sh"),
                          {"-c", QStringLiteral("wmctrl -lp; xdotool search --pid %1; tr '\\0' '\\n' </proc/%1/environ "
                                                "| grep -a '^DISPLAY='")
                                     .arg(client.pid())});
            windows.waitForFinished();
            qWarning().noquote() << "no main window; windows and display:" << windows.readAllStandardOutput();
        }
        return window;
    }
    // Ctrl+Alt+M until the Minicam window is there; 0 when it did not come.
    static qulonglong openMinicam(qint64 pid)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ClientProcess::xdotool({"key", "ctrl+alt+m"});
            if (const qulonglong minicam = ClientProcess::findWindow(QString::fromLatin1(MinicamTitle), pid, 10000))
                return minicam;
        }
        return 0;
    }
    static bool closeMinicam(qulonglong minicam, qint64 pid)
    {
        QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", QString::number(minicam)});
        return QTest::qWaitFor([pid] { return ClientProcess::windowsTitled(QString::fromLatin1(MinicamTitle), pid) == 0; },
                               10000);
    }
    // Waits until the Minicam window shows those colours across its
    // picture; the colours it showed last.
    QList<QColor> waitForPicture(qulonglong minicam, const QList<QColor> &expected, const QString &name)
    {
        QList<QColor> seen;
        (void)QTest::qWaitFor(
            [&] {
                const QImage shot(WindowProbe::grab(minicam, name));
                seen = shot.isNull() ? QList<QColor>() : barsOf(shot, CameraShots::pictureArea(shot));
                return near(seen, expected);
            },
            20000);
        return seen;
    }
    // The Minicam window opened and showing the bars; 0 when it did not.
    qulonglong liveMinicam(qint64 pid, const QString &name)
    {
        const qulonglong minicam = openMinicam(pid);
        return minicam && near(waitForPicture(minicam, FakeCameraNode::bars(), name), FakeCameraNode::bars()) ? minicam
                                                                                                              : 0;
    }
    // Whether the Tools menu draws Minicam enabled, read from a grab of the
    // menu opened now.
    static bool minicamOffered(qint64 pid, qulonglong window, const QString &name)
    {
        const QList<qulonglong> before = ClientProcess::windowsOf(pid, true);
        ClientProcess::click(window, ToolsMenu, 1);
        const qulonglong menu = ClientProcess::newWindow(pid, before);
        // Away from the entries: a highlighted entry reads as another colour.
        ClientProcess::xdotool({"mousemove", "--sync", "1270", "1014"});
        QTest::qWait(400);
        const QList<bool> states = menu ? GrabbedImage::menuEntryStates(QImage(WindowProbe::grab(menu, name)))
                                        : QList<bool>();
        ClientProcess::xdotool({"key", "Escape"});
        return states.value(1);
    }
    // The least resident memory of the process over two seconds: frames
    // that wait for the GUI thread hold their pictures a moment longer.
    static qint64 settledKiB(qint64 pid)
    {
        qint64 least = TestSupport::memoryKiB(pid, "VmRSS");
        for (int sample = 0; sample < 20; ++sample) {
            QTest::qWait(100);
            least = qMin(least, TestSupport::memoryKiB(pid, "VmRSS"));
        }
        return least;
    }
    static void quit(ClientProcess &client)
    {
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished(30000));
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaTypeStreamOperators<CDeviceDescription>("CDeviceDescription");
        QVERIFY(m_display.isValid());
        QVERIFY2(QFile::exists(TestPaths::fakeCamera()), qPrintable(TestPaths::fakeCamera()));
        QVERIFY(!QFile::exists(QStringLiteral("/dev/video0")));
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }
    void init()
    {
        m_sandbox.reset();
        m_sandbox.presetStandIn(m_server.url(ReceiverPath), m_server.url("/api/auth/v1/login"));
        // The picture as the camera sends it (mirroring has tests of its own).
        preset("Minicam/mirrorMode", false);
    }
    // The client's log stays with the build's test artefacts.
    void cleanup() { m_camera.keepLog(QStringLiteral("camera-device-")); }

    // The Tools menu offers Minicam; Ctrl+Alt+M shows the camera's picture
    // live; closing the window ends the capture.
    void minicamShowsTheCamera()
    {
        FakeCameraNode camera;
        ClientProcess client;
        const qulonglong window = start(client, camera);
        QVERIFY2(window, qPrintable(client.errorText() + log().right(2000)));
        const qint64 pid = client.pid();
        QVERIFY(minicamOffered(pid, window, QStringLiteral("device-tools")));

        const qulonglong minicam = openMinicam(pid);
        QVERIFY2(minicam, qPrintable(trail()));
        const QList<QColor> seen = waitForPicture(minicam, FakeCameraNode::bars(), QStringLiteral("device-minicam"));
        QVERIFY2(near(seen, FakeCameraNode::bars()), qPrintable(CameraShots::colours(seen) + '\n' + trail()));
        QVERIFY(!log().contains(QStringLiteral("CTestCamera")));

        const int ended = count(RunEnded);
        QVERIFY(closeMinicam(minicam, pid));
        QTRY_VERIFY2_WITH_TIMEOUT(count(RunEnded) > ended, qPrintable(trail()), 10000);
        QVERIFY2(!log().contains(GivenUp), qPrintable(trail()));
        QCOMPARE(FakeCameraNode::cameraDescriptors(pid), 0);
        quit(client);
    }

    // Both camera pages list the camera: Ok stores it as the snapshot and
    // the Minicam camera, with the one frame size it offers.
    void preferencesListTheCamera()
    {
        preset("Snapshots/captureImageFromCamera", true);
        FakeCameraNode camera;
        ClientProcess client;
        QVERIFY2(start(client, camera), qPrintable(client.errorText() + log().right(2000)));
        const qulonglong dialog = m_camera.openPreferences(client.pid());
        QVERIFY2(dialog, qPrintable(log().right(2000)));
        QVERIFY2(m_camera.showPage(dialog, CameraPreferences::SnapshotsRow, QStringLiteral("Snapshots")),
                 qPrintable(log().right(1500)));
        const QImage page(WindowProbe::grab(dialog, QStringLiteral("device-preferences-snapshots")));
        QVERIFY(CameraShots::darkPixels(page, CameraPreferences::CameraTitle) > 20);
        QVERIFY2(m_camera.showPage(dialog, CameraPreferences::MinicamRow, QStringLiteral("Minicam")),
                 qPrintable(log().right(1500)));
        QVERIFY2(m_camera.store(dialog, CameraPreferences::OkButton), qPrintable(log().right(1500)));
        for (const char *key : {"Snapshots/cameraDeviceName", "Minicam/currentCamera"}) {
            QCOMPARE(m_camera.storedCamera(key).deviceName(), TestCam.deviceName());
            QCOMPARE(m_camera.storedCamera(key).path(), TestCam.path());
        }
        QCOMPARE(m_camera.stored("Snapshots/cameraResolution").toSize(), QSize(640, 480));
        quit(client);
    }

    // Tracking with camera pictures asked for: the first snapshot carries
    // the camera's picture, a JPEG of its size and bars.
    void snapshotCarriesCameraPicture()
    {
        const int from = m_server.requestsTo(ReceiverPath).size();
        FakeCameraNode camera;
        ClientProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZIRKO_TRACKING_TIMES"), QLatin1String(ShortTimes));
        client.process().setProcessEnvironment(environment);
        // Whole stacks for the leak check, so that the waived allocations of
        // Qt Quick's image cache (support/lsan.supp) are recognised.
        TestSupport::addSanitizerOptions(client.process(), QStringLiteral("fast_unwind_on_malloc=0"));
        start(client, camera, m_camera.trackWithCamera());
        QVERIFY2(client.waitForFinished(180000), qPrintable(log().right(2000)));
        QCOMPARE(client.process().exitCode(), 0);

        const QJsonObject snapshot = CameraProgram::firstSnapshot(m_server.requestsTo(ReceiverPath).mid(from));
        QVERIFY2(!snapshot.isEmpty(), qPrintable(trail()));
        const QByteArray bytes = WebApiStandIn::filePart(snapshot, QStringLiteral("camera"));
        QVERIFY2(bytes.startsWith("\xff\xd8"), qPrintable(trail()));
        const QImage picture = QImage::fromData(bytes, "JPEG");
        QCOMPARE(picture.size(), QSize(640, 480));
        const QList<QColor> seen = barsOf(picture, picture.rect());
        QVERIFY2(near(seen, FakeCameraNode::bars(), 24), qPrintable(CameraShots::colours(seen)));
    }

    // Unplugged while Minicam shows it: one read error, the window turns
    // black, and the Tools menu no longer offers Minicam; plugged in again,
    // the menu offers it and Minicam shows the picture again.
    void unpluggedMidStream()
    {
        FakeCameraNode camera;
        ClientProcess client;
        const qulonglong window = start(client, camera);
        QVERIFY2(window, qPrintable(client.errorText() + log().right(2000)));
        const qint64 pid = client.pid();
        qulonglong minicam = liveMinicam(pid, QStringLiteral("unplugged-before"));
        QVERIFY2(minicam, qPrintable(trail()));

        camera.unplug();
        QTRY_VERIFY2_WITH_TIMEOUT(count(ReadFailed) == 1, qPrintable(trail()), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(count(RunEnded) == 1, qPrintable(trail()), 10000);
        QVERIFY2(near(waitForPicture(minicam, Black, QStringLiteral("unplugged-black")), Black), qPrintable(trail()));
        QCOMPARE(FakeCameraNode::cameraDescriptors(pid), 0);
        QVERIFY(closeMinicam(minicam, pid));
        QVERIFY(!minicamOffered(pid, window, QStringLiteral("unplugged-tools")));

        camera.plugIn();
        QVERIFY(minicamOffered(pid, window, QStringLiteral("plugged-tools")));
        minicam = liveMinicam(pid, QStringLiteral("plugged-again"));
        QVERIFY2(minicam, qPrintable(trail()));
        QCOMPARE(count(ReadFailed), 1);
        QVERIFY(closeMinicam(minicam, pid));
        quit(client);
    }

    // A driver that hangs in the middle of a capture: closing Minicam gives
    // the stuck capture up; opening and closing Minicam again and again
    // meanwhile leaves that one thread and descriptor, and no more. Once
    // the driver answers again they go, and Minicam shows the picture.
    void hungDriver()
    {
        FakeCameraNode camera;
        ClientProcess client;
        const qulonglong window = start(client, camera);
        QVERIFY2(window, qPrintable(client.errorText() + log().right(2000)));
        const qint64 pid = client.pid();
        qulonglong minicam = liveMinicam(pid, QStringLiteral("hung-before"));
        QVERIFY2(minicam, qPrintable(trail()));

        camera.hang();
        QVERIFY(closeMinicam(minicam, pid));
        QTRY_VERIFY2_WITH_TIMEOUT(count(GivenUp) == 1, qPrintable(trail()), 20000);
        for (int round = 0; round < 3; ++round) {
            minicam = openMinicam(pid);
            QVERIFY2(minicam, qPrintable(trail()));
            QTest::qWait(500);
            QVERIFY(closeMinicam(minicam, pid));
        }
        QCOMPARE(FakeCameraNode::captureThreads(pid), 1);
        QCOMPARE(FakeCameraNode::cameraDescriptors(pid), 1);

        camera.unhang();
        QTRY_COMPARE_WITH_TIMEOUT(FakeCameraNode::captureThreads(pid), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(FakeCameraNode::cameraDescriptors(pid), 0, 10000);
        minicam = liveMinicam(pid, QStringLiteral("hung-after"));
        QVERIFY2(minicam, qPrintable(trail()));
        QVERIFY(closeMinicam(minicam, pid));
        quit(client);
    }

    // A Minicam left open holds its memory flat: many frames at a high rate
    // stand for an hour's worth. 424 x 240, a size cameras offer, is no
    // whole number of the scaler's blocks wide.
    void memoryStaysFlat()
    {
#ifdef ZIRKO_SANITIZE
        QSKIP("a sanitized client keeps what it frees in quarantine: its memory grows by design");
#endif
        FakeCameraNode camera(FakeCameraNode::Camera, QSize(424, 240), 250);
        ClientProcess client;
        QVERIFY2(start(client, camera), qPrintable(client.errorText() + log().right(2000)));
        const qint64 pid = client.pid();
        const qulonglong minicam = liveMinicam(pid, QStringLiteral("memory"));
        QVERIFY2(minicam, qPrintable(trail()));
        // One line for each frame decoded.
        const auto frames = [this] { return count(QStringLiteral("] res  ")); };
        QVERIFY2(QTest::qWaitFor([&] { return frames() >= WarmUpFrames; }, 120000), qPrintable(trail()));
        const qint64 warm = settledKiB(pid);
        const int from = frames();
        QVERIFY2(QTest::qWaitFor([&] { return frames() >= from + MeasuredFrames; }, 600000), qPrintable(trail()));
        const qint64 grown = settledKiB(pid) - warm;
        qDebug() << frames() - from << "frames, resident memory" << warm << "KiB, then" << grown << "KiB more";
        QVERIFY2(grown < FlatKiB, qPrintable(QStringLiteral("%1 KiB more after %2 frames").arg(grown).arg(frames() - from)));
        QVERIFY(closeMinicam(minicam, pid));
        quit(client);
    }

    // What is no camera, and a camera whose frames do not fit, at the node
    // of the camera chosen before: the device listing leaves out what does
    // not answer as a camera, and Minicam, opened by its hotkey before any
    // menu looked for cameras, reports the failure and stays black, or shows
    // what the frames hold.
    void badNodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QList<QColor>>("picture");
        const QString notOpened = QStringLiteral("Could not open file /dev/video0");
        QTest::newRow("regular file") << int(FakeCameraNode::RegularFile) << QSize(640, 480) << 0 << false
                                      << notOpened << Black;
        QTest::newRow("/dev/null") << int(FakeCameraNode::NullDevice) << QSize(640, 480) << 0 << false << notOpened
                                   << Black;
        QTest::newRow("every request EINVAL") << int(FakeCameraNode::EveryRequestFails) << QSize(640, 480) << 0
                                              << false << notOpened << Black;
        // A YUYV line holds pixel pairs: the libraries refuse the device.
        QTest::newRow("1x1 frames") << int(FakeCameraNode::Camera) << QSize(1, 1) << 0 << true << notOpened << Black;
        // One pixel pair a line, in the first bar's colour.
        const QColor red(255, 0, 0);
        QTest::newRow("2x2 frames") << int(FakeCameraNode::Camera) << QSize(2, 2) << 0 << true << QString()
                                    << QList<QColor>{red, red, red, red};
        // Each frame is one error, and the capture goes on.
        QTest::newRow("cut frames") << int(FakeCameraNode::Camera) << QSize(640, 480) << 100 << true
                                    << QStringLiteral("Could not decode video stream") << Black;
    }
    void badNodes()
    {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        QFETCH(int, cut);
        QFETCH(bool, listed);
        QFETCH(QString, failure);
        QFETCH(QList<QColor>, picture);
        preset("Minicam/currentCamera", QVariant::fromValue(TestCam));
        FakeCameraNode camera(FakeCameraNode::Kind(kind), size);
        camera.setCutBytes(cut);
        ClientProcess client;
        const qulonglong window = start(client, camera);
        QVERIFY2(window, qPrintable(client.errorText() + log().right(2000)));
        const qint64 pid = client.pid();

        const qulonglong minicam = openMinicam(pid);
        QVERIFY2(minicam, qPrintable(trail()));
        if (!failure.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(log().contains(failure), qPrintable(trail()), 10000);
        const QString name = QStringLiteral("bad-") + QString::fromLatin1(QTest::currentDataTag()).replace('/', '-');
        const QList<QColor> seen = waitForPicture(minicam, picture, name);
        QVERIFY2(near(seen, picture), qPrintable(CameraShots::colours(seen) + '\n' + trail()));
        QVERIFY(closeMinicam(minicam, pid));
        QCOMPARE(minicamOffered(pid, window, name + QStringLiteral("-tools")), listed);
        QCOMPARE(FakeCameraNode::cameraDescriptors(pid), 0);
        QVERIFY2(!log().contains(GivenUp), qPrintable(trail()));
        quit(client);
    }
};

QTEST_GUILESS_MAIN(CameraDeviceTest)
#include "tst_devicenode.moc"
