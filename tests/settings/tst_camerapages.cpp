#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "camera/cdevicedescription.h"
#include "camera/cdevicemanager.h"
#include "core/configv2.h"
#include "pagetools.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "settings/cminicamsettingspage.h"
#include "settings/csnapshotssettingspage.h"
#include "settings/ctimetrackingsettingspage.h"
#include "support/fakevideodevices.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

#include <linux/videodev2.h>

using PageTools::child;
using PageTools::userFile;

namespace {
const quint32 Yuyv = v4l2_fourcc('Y', 'U', 'Y', 'V');

CDeviceDescription storedCamera(const QString &key)
{
    CSettingsV2RO settings;
    return CDeviceDescription::fromSetting(settings.value(key), key);
}

const CDeviceDescription FakeCam("Fake Cam", "/dev/video0", "Fake Cam (/dev/video0)");
const CDeviceDescription OtherCam("Other Cam", "/dev/video1", "Other Cam (/dev/video1)");

void addCameras(FakeVideoDevices &nodes)
{
    nodes.addCamera(0, "Fake Cam", {{Yuyv, "YUYV 4:2:2", {QSize(640, 480), QSize(320, 240), QSize(1280, 720)}}});
    nodes.addCamera(1, "Other Cam", {{Yuyv, "YUYV 4:2:2", {QSize(800, 600), QSize(640, 480)}}});
}
} // namespace

// The Snapshots and Minicam pages on cameras of the test's own.
class tst_CameraPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaTypeStreamOperators<CDeviceDescription>("CDeviceDescription");
        const QString folder = TestSupport::configDir() + "/camerapages";
        QVERIFY(QDir().mkpath(folder));
        ConfigV2::set_path2files(folder);
    }

    void init()
    {
        CSettingsV2RW settings;
        settings.remove("Snapshots");
        settings.remove("Minicam");
        settings.remove("CCameraSettingsDialog");
    }

    // The stored camera is chosen with its sizes; a resolution and mirror
    // change reach [Snapshots] and [CCameraSettingsDialog].
    void snapshotsCameraAndResolution()
    {
        FakeVideoDevices nodes;
        addCameras(nodes);
        TestSupport::storeSetting("Snapshots/cameraDeviceName", QVariant::fromValue(OtherCam));
        CSnapshotsSettingsPage page;
        page.show();
        auto *cameras = child<QComboBox>(&page, "cameraSrc");
        auto *sizes = child<QComboBox>(&page, "resolutionList");
        QCOMPARE(cameras->count(), 2);
        QCOMPARE(cameras->itemText(0), QString("Fake Cam (/dev/video0)"));
        QCOMPARE(cameras->currentText(), QString("Other Cam (/dev/video1)"));
        QCOMPARE(sizes->itemText(0), QString("640x480"));
        QCOMPARE(sizes->count(), 2);
        QVERIFY(child<QGroupBox>(&page, "enableCamera")->isEnabled());

        // 640x480 stays chosen on a camera that offers it.
        sizes->setCurrentText("640x480");
        cameras->setCurrentIndex(0);
        QCOMPARE(sizes->currentText(), QString("640x480"));
        QCOMPARE(sizes->count(), 3);
        sizes->setCurrentText("1280x720");
        child<QGroupBox>(&page, "enableCamera")->setChecked(true);
        child(&page, "mirrorCheck")->setChecked(true);
        page.writeSettings();

        const QMap<QString, QString> file = userFile();
        QCOMPARE(file.value("Snapshots/cameraResolution"), QString("@Size(1280 720)"));
        QCOMPARE(file.value("Snapshots/captureImageFromCamera"), QString("true"));
        QCOMPARE(file.value("CCameraSettingsDialog/mirrorMode"), QString("true"));
        QCOMPARE(storedCamera("Snapshots/cameraDeviceName").path(), QString("/dev/video0"));
        QCOMPARE(storedCamera("Snapshots/cameraDeviceName").deviceName(), QString("Fake Cam"));

        // A stored size that the camera does not offer leaves the first
        // (smallest) one.
        TestSupport::storeSetting("Snapshots/cameraResolution", QSize(1024, 768));
        page.hide();
        page.show();
        QCOMPARE(sizes->currentText(), QString("320x240"));
    }

    // No camera: the group is disabled but shows the stored switch, and Ok
    // keeps the stored camera and resolution.
    void snapshotsWithoutCamera()
    {
        FakeVideoDevices nodes;
        TestSupport::storeSetting("Snapshots/cameraDeviceName", QVariant::fromValue(FakeCam));
        TestSupport::storeSetting("Snapshots/cameraResolution", QSize(320, 240));
        TestSupport::storeSetting("Snapshots/captureImageFromCamera", true);
        CSnapshotsSettingsPage page;
        page.show();
        auto *group = child<QGroupBox>(&page, "enableCamera");
        QVERIFY(!group->isEnabled());
        QCOMPARE(child<QComboBox>(&page, "cameraSrc")->count(), 0);
        page.writeSettings();
        QCOMPARE(storedCamera("Snapshots/cameraDeviceName").path(), QString("/dev/video0"));
        QCOMPARE(TestSupport::storedSetting("Snapshots/cameraResolution").toSize(), QSize(320, 240));
        QCOMPARE(TestSupport::storedSetting("Snapshots/captureImageFromCamera").toBool(), group->isChecked());
    }

    void playButton_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("wav file") << "ding.wav" << false << true;
        QTest::newRow("capital suffix") << "ding.WAV" << false << false;
        QTest::newRow("folder named wav") << "sounds.wav" << true << false;
        QTest::newRow("missing file") << "gone.wav" << false << false;
    }

    void playButton()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (folder) {
            QVERIFY(QDir().mkpath(path));
        } else if (!name.startsWith("gone")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        CSnapshotsSettingsPage page;
        child<QRadioButton>(&page, "userSound")->setChecked(true);
        auto *play = child<QPushButton>(&page, "playButton");
        child<QLineEdit>(&page, "fileName")->setText(dir.filePath("ding.wav"));
        child<QLineEdit>(&page, "fileName")->setText(path);
        QCOMPARE(play->isEnabled(), enabled);
        QVERIFY(child<QPushButton>(&page, "browseButton")->isEnabled());
        child<QRadioButton>(&page, "defaultSound")->setChecked(true);
        QVERIFY(!child<QLineEdit>(&page, "fileName")->isEnabled());
        QVERIFY(!child<QPushButton>(&page, "browseButton")->isEnabled());
    }

    // Values of the wrong type show the defaults, each with a warning.
    void wrongTypes()
    {
        FakeVideoDevices nodes;
        addCameras(nodes);
        TestSupport::storeSetting("Snapshots/enableSnapshotNotification", "sometimes");
        TestSupport::storeSetting("Snapshots/notificationVisibleTime", "long");
        TestSupport::storeSetting("Snapshots/cameraDeviceName", "Fake Cam");
        TestSupport::storeSetting("Minicam/mirrorMode", QStringList{"a", "b"});
        TestSupport::storeSetting("Minicam/currentCamera", 7);
        TraceCapture trace;
        CSnapshotsSettingsPage snapshots;
        snapshots.show();
        CMinicamSettingsPage minicam;
        minicam.show();
        QVERIFY(child<QGroupBox>(&snapshots, "notifyEnable")->isChecked());
        QCOMPARE(child<QSpinBox>(&snapshots, "timeSpinBox")->value(), 5);
        QCOMPARE(child<QComboBox>(&snapshots, "cameraSrc")->currentIndex(), 0);
        QVERIFY(child(&minicam, "mirrorModeCheck")->isChecked());
        QCOMPARE(child<QComboBox>(&minicam, "cameraComboBox")->currentIndex(), 0);
        QVERIFY(trace.contains("enableSnapshotNotification is no yes or no"));
        QVERIFY(trace.contains("mirrorMode is no yes or no"));
        QVERIFY(trace.contains("Snapshots/cameraDeviceName holds a"));
    }

    // The camera pages fit the room the other pages give the dialog.
    void fitTheDialog()
    {
        FakeVideoDevices nodes;
        addCameras(nodes);
        CTimeTrackingSettingsPage timeTracking;
        CSnapshotsSettingsPage snapshots;
        CMinicamSettingsPage minicam;
        QVERIFY(snapshots.sizeHint().height() <= timeTracking.sizeHint().height());
        QVERIFY(minicam.sizeHint().height() <= timeTracking.sizeHint().height());
    }

    // The Minicam page stores its three values; "Camera settings" never shows.
    void minicamPage()
    {
        FakeVideoDevices nodes;
        addCameras(nodes);
        TestSupport::storeSetting("Minicam/currentCamera", QVariant::fromValue(OtherCam));
        CMinicamSettingsPage page;
        page.show();
        auto *cameras = child<QComboBox>(&page, "cameraComboBox");
        QCOMPARE(cameras->currentText(), QString("Other Cam (/dev/video1)"));
        QVERIFY(!child<QPushButton>(&page, "settingsButton")->isVisible());
        QVERIFY(child(&page, "alswaysOnTopCheck")->isChecked());
        cameras->setCurrentIndex(0);
        child(&page, "alswaysOnTopCheck")->setChecked(false);
        child(&page, "mirrorModeCheck")->setChecked(false);
        page.writeSettings();
        const QMap<QString, QString> file = userFile();
        QCOMPARE(file.value("Minicam/alwaysOnTop"), QString("false"));
        QCOMPARE(file.value("Minicam/mirrorMode"), QString("false"));
        QCOMPARE(storedCamera("Minicam/currentCamera").path(), QString("/dev/video0"));

        // Defaults tick both boxes and keep the camera.
        page.restoreDefaults();
        QVERIFY(child(&page, "alswaysOnTopCheck")->isChecked());
        QVERIFY(child(&page, "mirrorModeCheck")->isChecked());
        QCOMPARE(cameras->currentIndex(), 0);
    }

    // Unplugged: the group is disabled and Ok keeps the stored camera.
    void minicamWithoutCamera()
    {
        FakeVideoDevices nodes;
        TestSupport::storeSetting("Minicam/currentCamera", QVariant::fromValue(OtherCam));
        CMinicamSettingsPage page;
        page.show();
        QVERIFY(!child<QGroupBox>(&page, "groupBox")->isEnabled());
        page.writeSettings();
        QCOMPARE(storedCamera("Minicam/currentCamera").path(), QString("/dev/video1"));
    }
};

QTEST_MAIN(tst_CameraPages)
#include "tst_camerapages.moc"
