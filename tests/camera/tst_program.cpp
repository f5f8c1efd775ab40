// The web camera in the whole program on a display of the test's own
// (openbox), with the test camera of test builds (ZIRKO_TEST_CAMERA: a
// "Fake Cam" at /dev/video0 fed by FFmpeg's test picture): Ctrl+Alt+M opens
// the Minicam window on the live picture, mirrored as [Minicam] asks, and
// closing it ends the capture; a tracked snapshot carries the camera's
// picture to the web-API stand-in; the preferences list the camera and
// store what is changed on its pages.
#include <QtTest>

#include <csignal>

#include "camera/cdevicedescription.h"
#include "cameraprogram.h"
#include "capturepeer.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "support/windowprobe.h"

namespace {
const char *const MainTitle = "Zirko Team";
const char *const MinicamTitle = "Zirko Team - Minicam";
const char *const ReceiverPath = "/client/receiver/";
const char *const TestCamera = "lavfi:testsrc=size=640x480:rate=10,realtime";
// The start-up snapshot a second after the start.
const char *const ShortTimes = "block=10,firstLead=2,endMargin=2,quietStart=1,firstSnapshotMaxDelay=1";

// The preferences dialog, in its own coordinates: what the camera pages
// show.
const QPoint NotificationBox(292, 19);
const QPoint SoundBox(303, 72);
// A label: a click there closes the file name's completion list.
const QPoint NeutralSpot(350, 50);
const QPoint UserSound(305, 130);
const QPoint SoundFile(590, 130);
const QRect PlayButton(302, 149, 74, 20);
const QPoint ResolutionCombo(436, 261);
const QPoint SnapshotsMirror(295, 286);
const QPoint MinicamMirror(295, 106);
const CDeviceDescription FakeCam("Fake Cam", "/dev/video0", "Fake Cam (/dev/video0)");

// Colours at the middle of the first and of the last colour bar of the
// test picture, in a rectangle that shows it.
QColor firstBar(const QImage &image, const QRect &picture)
{
    return image.pixelColor(picture.x() + picture.width() / 16, picture.y() + picture.height() / 6);
}
QColor lastBar(const QImage &image, const QRect &picture)
{
    return image.pixelColor(picture.x() + picture.width() * 15 / 16, picture.y() + picture.height() / 6);
}
} // namespace

using namespace CameraShots;
using namespace CameraPreferences;

class CameraProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    CameraProgram m_camera{m_sandbox};
    WebApiStandIn m_server;
    QImage m_reference;

    QString log() const { return m_camera.log(); }
    int count(const QString &text) const { return m_camera.count(text); }
    QString trail() const { return m_camera.trail(); }
    void preset(const QString &key, const QVariant &value) const { m_camera.preset(key, value); }
    QString userFile() const { return m_sandbox.configDir() + QStringLiteral("/KVX.conf"); }
    static void pressKeys(const QString &keys) { ClientProcess::xdotool({"key", keys}); }
    QVariant stored(const QString &key) const { return m_camera.stored(key); }
    CDeviceDescription storedCamera(const QString &key) const { return m_camera.storedCamera(key); }

    // The program started plainly, with the test camera or without it, and
    // its preferences opened from Tools; the dialog, 0 when it did not come.
    qulonglong startWithPreferences(ClientProcess &client, bool camera)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!camera)
            environment.remove(QStringLiteral("ZIRKO_TEST_CAMERA"));
        client.process().setProcessEnvironment(environment);
        client.start(m_sandbox.plainStart());
        return m_camera.openPreferences(client.pid());
    }
    bool showPage(qulonglong dialog, const QPoint &row, const QString &title)
    {
        return m_camera.showPage(dialog, row, title);
    }
    bool store(qulonglong dialog, const QPoint &button) { return m_camera.store(dialog, button); }
    QImage grab(qulonglong dialog, const QString &name) const { return QImage(WindowProbe::grab(dialog, name)); }

private slots:
    void initTestCase()
    {
        qRegisterMetaTypeStreamOperators<CDeviceDescription>("CDeviceDescription");
#ifndef ZIRKO_TEST_HOOKS
        QSKIP("a build without ZIRKO_TEST_HOOKS has no test camera");
#endif
        QVERIFY(m_display.isValid());
        m_reference = CapturePeer::referencePicture(640, 480);
        QVERIFY2(!m_reference.isNull(), "the ffmpeg program made no test picture");
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        qputenv("ZIRKO_TEST_CAMERA", TestCamera);
        qputenv("ZIRKO_TRACKING_TIMES", ShortTimes);
    }
    void init()
    {
        m_sandbox.reset();
        m_sandbox.presetStandIn(m_server.url(ReceiverPath), m_server.url("/api/auth/v1/login"));
    }
    // The client's log stays with the build's test artefacts.
    void cleanup() { m_camera.keepLog(QStringLiteral("camera-program-")); }

    // Ctrl+Alt+M, also after a menu looked for cameras: the Minicam window
    // shows the test picture, mirrored with mirrorMode; closing it ends the
    // capture and the camera.
    void minicam_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::newRow("plain") << false;
        QTest::newRow("mirrored") << true;
    }
    void minicam()
    {
        QFETCH(bool, mirror);
        preset("Minicam/mirrorMode", mirror);
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qulonglong window = ClientProcess::findWindow(QString::fromLatin1(MainTitle), client.pid(), 60000);
        QVERIFY2(window, qPrintable(client.errorText() + log().right(2000)));
        const qint64 pid = client.pid();

        // The Tools menu finds the camera: Minicam stays on.
        const QList<qulonglong> before = ClientProcess::windowsOf(pid, true);
        ClientProcess::click(window, QPoint(129, 10), 1);
        QVERIFY(ClientProcess::newWindow(pid, before));
        pressKeys(QStringLiteral("Escape"));
        QTRY_VERIFY(log().contains("CMainWindow::eventFilter : at[2]"));
        QVERIFY2(log().contains("CTestCamera: test camera from ZIRKO_TEST_CAMERA"), qPrintable(trail()));

        qulonglong minicam = 0;
        for (int attempt = 0; attempt < 3 && !minicam; ++attempt) {
            pressKeys(QStringLiteral("ctrl+alt+m"));
            minicam = ClientProcess::findWindow(QString::fromLatin1(MinicamTitle), pid, 10000);
        }
        QVERIFY2(minicam, qPrintable(trail()));

        // The picture, once the first frame is drawn.
        QImage shot;
        QRect picture;
        const QColor first = firstBar(m_reference, m_reference.rect());
        const QColor last = lastBar(m_reference, m_reference.rect());
        const QString name = QStringLiteral("minicam-") + (mirror ? "mirrored" : "plain");
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                shot = QImage(WindowProbe::grab(minicam, name));
                if (shot.isNull())
                    return false;
                picture = pictureArea(shot);
                return near(firstBar(shot, picture), mirror ? last : first)
                    && near(lastBar(shot, picture), mirror ? first : last);
            }(),
            qPrintable(QStringLiteral("picture %1 in %2: %3, expected %4")
                           .arg(QVariant(picture).toString(), QVariant(shot.size()).toString(),
                                colours({firstBar(shot, picture), lastBar(shot, picture)}),
                                mirror ? colours({last, first}) : colours({first, last}))),
            20000);
        QCOMPARE(picture.width() * 3, picture.height() * 4);
        // Black around the 4:3 picture, where the widget has room.
        const QRect area = videoArea(shot);
        if (area.height() > picture.height() + 2)
            QCOMPARE(shot.pixelColor(area.center().x(), area.top() + 1), QColor(Qt::black));

        // Closed: the capture ends.
        const QString ended = QStringLiteral("CFFmpegVideoCaptureThread::run : at [11] the run ended");
        const int endedBefore = count(ended);
        QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", QString::number(minicam)});
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::windowsTitled(QString::fromLatin1(MinicamTitle), pid), 0, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(count(ended) > endedBefore, qPrintable(trail()), 10000);
        QVERIFY2(!log().contains("the capture does not end"), qPrintable(trail()));

        ::kill(pid_t(pid), SIGQUIT);
        QVERIFY(client.waitForFinished(30000));
    }

    // Tracking with camera pictures asked for: the first snapshot takes
    // one from the test camera, a JPEG of its size and colours.
    void snapshotCarriesCameraPicture()
    {
        const int from = m_server.requestsTo(ReceiverPath).size();
        ClientProcess client;
        // Whole stacks for the leak check, so that the waived allocations of
        // Qt Quick's image cache (support/lsan.supp) are recognised.
        TestSupport::addSanitizerOptions(client.process(), QStringLiteral("fast_unwind_on_malloc=0"));
        client.start(m_sandbox.plainStart() + m_camera.trackWithCamera());
        QVERIFY2(client.waitForFinished(180000), qPrintable(log().right(2000)));
        QCOMPARE(client.process().exitCode(), 0);

        const QJsonObject snapshot = CameraProgram::firstSnapshot(m_server.requestsTo(ReceiverPath).mid(from));
        QVERIFY2(!snapshot.isEmpty(), qPrintable(trail()));
        const QJsonObject fields = snapshot.value("fields").toObject();
        QCOMPARE(fields.value("camera_width").toString(), QStringLiteral("640"));
        QCOMPARE(fields.value("camera_height").toString(), QStringLiteral("480"));
        const QByteArray bytes = WebApiStandIn::filePart(snapshot, QStringLiteral("camera"));
        QVERIFY2(bytes.startsWith("\xff\xd8"), qPrintable(trail()));
        const QImage camera = QImage::fromData(bytes, "JPEG");
        QCOMPARE(camera.size(), QSize(640, 480));
        QVERIFY2(near(firstBar(camera, camera.rect()), firstBar(m_reference, m_reference.rect()), 24)
                     && near(lastBar(camera, camera.rect()), lastBar(m_reference, m_reference.rect()), 24),
                 qPrintable(colours({firstBar(camera, camera.rect()), lastBar(camera, camera.rect())})));
        QVERIFY(!log().contains("no camera picture in time"));
    }

    // The camera pages of the preferences: Snapshots lists the test camera
    // and stores a resolution and mirror change with Apply; a file with the
    // suffix ".WAV" leaves Play off; the Minicam page stores its change.
    void preferencesPages()
    {
        preset("Snapshots/captureImageFromCamera", true);
        const QString sounds = QDir::homePath() + QStringLiteral("/sounds");
        QVERIFY(QDir().mkpath(sounds));
        for (const QString &name : {QStringLiteral("ding.wav"), QStringLiteral("ding.WAV")}) {
            QFile file(sounds + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ClientProcess client;
        const qulonglong dialog = startWithPreferences(client, true);
        QVERIFY2(dialog, qPrintable(client.errorText() + log().right(2000)));

        QVERIFY2(showPage(dialog, SnapshotsRow, QStringLiteral("Snapshots")), qPrintable(log().right(1500)));
        QTRY_VERIFY(log().contains(
            QStringLiteral("CSnapshotsSettingsPage::makeCameraSourcesList : itemData = \"/dev/video0\"")));
        QVERIFY(darkPixels(grab(dialog, QStringLiteral("camera-preferences-snapshots")), CameraTitle) > 20);

        // Play: on for a ".wav" file, off for ".WAV".
        ClientProcess::click(dialog, NotificationBox, 1);
        ClientProcess::click(dialog, SoundBox, 1);
        ClientProcess::click(dialog, UserSound, 1);
        ClientProcess::click(dialog, SoundFile, 1);
        ClientProcess::xdotool({"key", "ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "10", sounds + QStringLiteral("/ding.wav")});
        ClientProcess::click(dialog, NeutralSpot, 1);
        QTRY_VERIFY_WITH_TIMEOUT(darkPixels(grab(dialog, QStringLiteral("camera-preferences-wav")), PlayButton) > 20,
                                 10000);
        ClientProcess::click(dialog, SoundFile, 1);
        ClientProcess::xdotool({"key", "End", "BackSpace", "BackSpace", "BackSpace", "W", "A", "V"});
        ClientProcess::click(dialog, NeutralSpot, 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            darkPixels(grab(dialog, QStringLiteral("camera-preferences-capital-wav")), PlayButton) == 0, 10000);

        // The largest resolution, mirror mode, Apply.
        const bool mirrored = stored("CCameraSettingsDialog/mirrorMode").toBool();
        ClientProcess::click(dialog, ResolutionCombo, 1);
        ClientProcess::xdotool({"key", "--delay", "200", "End", "Return"});
        ClientProcess::click(dialog, SnapshotsMirror, 1);
        QVERIFY2(store(dialog, ApplyButton), qPrintable(log().right(1500)));
        QCOMPARE(stored("Snapshots/cameraResolution").toSize(), QSize(1280, 720));
        QCOMPARE(stored("CCameraSettingsDialog/mirrorMode").toBool(), !mirrored);
        QCOMPARE(storedCamera("Snapshots/cameraDeviceName").path(), FakeCam.path());
        QCOMPARE(storedCamera("Snapshots/cameraDeviceName").deviceName(), FakeCam.deviceName());
        QCOMPARE(stored("Snapshots/captureImageFromCamera").toBool(), true);

        // Minicam: mirror mode off, Ok.
        QVERIFY2(showPage(dialog, MinicamRow, QStringLiteral("Minicam")), qPrintable(log().right(1500)));
        QVERIFY(!grab(dialog, QStringLiteral("camera-preferences-minicam")).isNull());
        ClientProcess::click(dialog, MinicamMirror, 1);
        QVERIFY2(store(dialog, OkButton), qPrintable(log().right(1500)));
        QCOMPARE(stored("Minicam/mirrorMode").toBool(), false);
        QCOMPARE(storedCamera("Minicam/currentCamera").path(), FakeCam.path());
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished(30000));
    }

    // Without a camera the Snapshots page's camera group is off, and Ok
    // keeps the stored camera and its resolution.
    void preferencesWithoutCamera()
    {
        preset("Snapshots/captureImageFromCamera", true);
        preset("Snapshots/cameraDeviceName", QVariant::fromValue(FakeCam));
        preset("Snapshots/cameraResolution", QSize(320, 240));
        ClientProcess client;
        const qulonglong dialog = startWithPreferences(client, false);
        QVERIFY2(dialog, qPrintable(client.errorText() + log().right(2000)));
        QVERIFY2(showPage(dialog, SnapshotsRow, QStringLiteral("Snapshots")), qPrintable(log().right(1500)));
        QCOMPARE(darkPixels(grab(dialog, QStringLiteral("camera-preferences-no-camera")), CameraTitle), 0);
        QVERIFY2(store(dialog, OkButton), qPrintable(log().right(1500)));
        QVERIFY(log().contains(QStringLiteral("no camera present, the stored camera is kept")));
        QVERIFY(!log().contains(QStringLiteral("CTestCamera:")));
        QVERIFY2(storedCamera("Snapshots/cameraDeviceName").path() == FakeCam.path(),
                 qPrintable(ClientSandbox::readText(userFile())));
        QCOMPARE(stored("Snapshots/cameraResolution").toSize(), QSize(320, 240));
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished(30000));
    }
};

QTEST_GUILESS_MAIN(CameraProgramTest)
#include "tst_program.moc"
