#include "camera/cdevicedescription.h"
#include "camera/cdevicemanager.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "support/fakevideodevices.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QtTest>

#include <cerrno>

namespace {
const quint32 Yuyv = v4l2_fourcc('Y', 'U', 'Y', 'V');
const quint32 Mjpeg = v4l2_fourcc('M', 'J', 'P', 'G');

QStringList descriptions(const QList<CDeviceDescription> &devices)
{
    QStringList texts;
    for (const CDeviceDescription &device : devices)
        texts << device.description();
    return texts;
}

QString debugText(const CVideoFormat &format)
{
    QString text;
    QDebug(&text) << format;
    return text;
}
} // namespace

// The camera devices through nodes of the test's own (open and the three
// Video4Linux2 requests), and the machine's own nodes, of which there are
// none here.
class tst_Devices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listsNodesInOrder();
    void nodesThatAreNoCamera();
    void formatsAndSizes();
    void resolvers_data();
    void resolvers();
    void descriptionForms();
    void machineNodes();
};

void tst_Devices::initTestCase()
{
    ConfigV2::set_path2files(TestSupport::configDir());
    // As at start-up: before any setting is read.
    qRegisterMetaTypeStreamOperators<CDeviceDescription>("CDeviceDescription");
    // The program's C strings are UTF-8.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void tst_Devices::init()
{
    CSettingsV2RW settings;
    settings.remove("Snapshots/cameraDeviceName");
    settings.remove("Minicam/currentCamera");
}

void tst_Devices::listsNodesInOrder()
{
    FakeVideoDevices nodes;
    nodes.addCamera(2, "Other Cam");
    nodes.addCamera(0, "Fake Cam");
    // A card name that fills its 32 bytes has no end mark.
    nodes.addCamera(64, QByteArray("Kamera \xc3\xbc ") + QByteArray(22, 'x'));
    nodes.addCamera(65, "Never asked");
    nodes.interruptQueries(2, 3);

    const QList<CDeviceDescription> devices = CDeviceManager::devices();
    QCOMPARE(descriptions(devices),
             (QStringList{"Fake Cam (/dev/video0)", "Other Cam (/dev/video2)",
                          QString::fromUtf8("Kamera ü ") + QString(22, 'x') + " (/dev/video64)"}));
    QCOMPARE(devices.first().deviceName(), QString("Fake Cam"));
    QCOMPARE(devices.first().path(), QString("/dev/video0"));
    // 65 nodes, 0 to 64, and every descriptor closed again.
    QCOMPARE(nodes.opened().size(), 65);
    QCOMPARE(nodes.opened().first(), QString("/dev/video0"));
    QCOMPARE(nodes.opened().last(), QString("/dev/video64"));
    QCOMPARE(nodes.openDescriptors(), 0);
    QCOMPARE(nodes.requests().count(VIDIOC_QUERYCAP), 3 + 3);
}

// Nodes that do not open or do not answer are left out with a trace line,
// and closed when they opened.
void tst_Devices::nodesThatAreNoCamera()
{
    FakeVideoDevices nodes;
    nodes.addCamera(0, "Fake Cam");
    nodes.addBrokenNode(1, EACCES);
    nodes.addBrokenNode(2, EBUSY);
    nodes.addBrokenNode(3, 0, ENOTTY);
    nodes.addBrokenNode(4, 0, EINVAL);
    nodes.addCamera(5, "Late Cam");
    TraceCapture trace;
    QCOMPARE(descriptions(CDeviceManager::devices()), (QStringList{"Fake Cam (/dev/video0)", "Late Cam (/dev/video5)"}));
    QCOMPARE(nodes.openDescriptors(), 0);
    QCOMPARE(trace.matching("no camera here: /dev/video").size(), 3);
    QVERIFY(trace.contains("no camera here: 59 nodes absent, 2 found"));
}

void tst_Devices::formatsAndSizes()
{
    FakeVideoDevices nodes;
    nodes.addCamera(0, "Fake Cam",
                    {{Yuyv, "YUYV 4:2:2", {QSize(1280, 720), QSize(640, 480), QSize(1280, 960), QSize(320, 240)}},
                     {Mjpeg, QByteArray("Motion-JPEG ") + QByteArray(20, 'j'), {}}});
    const CDeviceDescription camera = CDeviceManager::devices().value(0);

    const QList<CVideoFormat> formats = CDeviceManager::videoFormats(camera);
    QCOMPARE(formats.size(), 2);
    QCOMPARE(formats.at(0).pixelFormat(), Yuyv);
    QCOMPARE(formats.at(0).description(), QString("YUYV 4:2:2"));
    QVERIFY(!formats.at(0).isNull());
    QCOMPARE(formats.at(1).description(), QString("Motion-JPEG ") + QString(20, 'j'));
    QCOMPARE(debugText(formats.at(0)), QStringLiteral("CVideoFormat(YUYV 4:2:2,v4l2::pixelformat(%1)) ").arg(Yuyv));

    QCOMPARE(CDeviceManager::frameSizes(formats.at(0), camera),
             (QList<QSize>{QSize(320, 240), QSize(640, 480), QSize(1280, 720), QSize(1280, 960)}));
    QCOMPARE(CDeviceManager::frameSizes(formats.at(1), camera), QList<QSize>());
    QCOMPARE(nodes.openDescriptors(), 0);

    const CVideoFormat none;
    QVERIFY(none.isNull());
    QCOMPARE(none.pixelFormat(), 0u);
    QCOMPARE(none.description(), QString());

    // A device that is gone: a trace line, nothing listed.
    TraceCapture trace;
    const CDeviceDescription gone("Gone Cam", "/dev/video7", "Gone Cam (/dev/video7)");
    QCOMPARE(CDeviceManager::videoFormats(gone).size(), 0);
    QCOMPARE(CDeviceManager::frameSizes(formats.at(0), gone).size(), 0);
    QVERIFY(trace.contains("CDeviceManager: can't open device  CDeviceDescription ( Gone Cam /dev/video7"));
}

void tst_Devices::resolvers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("camerasPresent");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");

    const QVariant unplugged =
        QVariant::fromValue(CDeviceDescription("Gone Cam", "/dev/video9", "Gone Cam (/dev/video9)"));
    for (const QString key : {"Snapshots/cameraDeviceName", "Minicam/currentCamera"}) {
        const QByteArray group = key.section('/', 0, 0).toLatin1();
        QTest::addRow("%s: nothing stored", group.constData())
            << key << QVariant() << true << "Fake Cam (/dev/video0)" << QString();
        QTest::addRow("%s: unplugged camera", group.constData())
            << key << unplugged << true << "Gone Cam (/dev/video9)" << QString();
        QTest::addRow("%s: no cameras", group.constData()) << key << QVariant() << false << QString() << QString();
        QTest::addRow("%s: a text", group.constData())
            << key << QVariant("/dev/video1") << true << "Fake Cam (/dev/video0)"
            << key + " holds a QString, not a camera; ignored";
    }
}

void tst_Devices::resolvers()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(bool, camerasPresent);
    QFETCH(QString, expected);
    QFETCH(QString, warning);

    FakeVideoDevices nodes;
    if (camerasPresent) {
        nodes.addCamera(0, "Fake Cam");
        nodes.addCamera(2, "Other Cam");
    }
    if (stored.isValid())
        TestSupport::storeSetting(key, stored);
    TraceCapture trace;
    const CDeviceDescription found =
        key.startsWith("Snapshots") ? CDeviceManager::snapshotsCamera() : CDeviceManager::minicamCamera();
    QCOMPARE(found.description(), expected);
    QCOMPARE(found.isEmpty(), expected.isEmpty());
    if (!warning.isEmpty())
        QVERIFY2(trace.contains(warning), qPrintable(trace.lines().join('\n')));
    // The fall-back is not written back, and a value of the wrong type stays.
    QCOMPARE(TestSupport::storedSetting(key), stored);
    const QMap<QString, QString> file = TestSupport::readIniFile(ConfigV2::instance()->userFileName());
    QCOMPARE(file.contains(key), stored.isValid());
}

void tst_Devices::descriptionForms()
{
    const CDeviceDescription camera("USB Camera", "/dev/video3", "USB Camera (/dev/video3)");
    QVERIFY(CDeviceDescription().isEmpty());
    QVERIFY(!camera.isEmpty());

    // The stream form holds the path first.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_5);
        out << camera;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_5);
    QString first;
    in >> first;
    QCOMPARE(first, QString("/dev/video3"));
    QDataStream again(bytes);
    again.setVersion(QDataStream::Qt_4_5);
    CDeviceDescription read;
    again >> read;
    QCOMPARE(read.deviceName(), camera.deviceName());
    QCOMPARE(read.path(), camera.path());
    QCOMPARE(read.description(), camera.description());

    QString debug;
    QDebug(&debug) << camera;
    QCOMPARE(debug, QString("CDeviceDescription ( USB Camera /dev/video3 USB Camera (/dev/video3) ) "));

    // Through the settings file as the program stores it.
    TestSupport::storeSetting("Snapshots/cameraDeviceName", QVariant::fromValue(camera));
    const QMap<QString, QString> file = TestSupport::readIniFile(ConfigV2::instance()->userFileName());
    QVERIFY(file.value("Snapshots/cameraDeviceName").startsWith("@Variant("));
    const CDeviceDescription stored = CDeviceDescription::fromSetting(
        TestSupport::storedSetting("Snapshots/cameraDeviceName"), "Snapshots/cameraDeviceName");
    QCOMPARE(stored.description(), camera.description());
    QCOMPARE(stored.path(), camera.path());
    QCOMPARE(stored.deviceName(), camera.deviceName());
}

// This machine has no video nodes: nothing is listed and nothing is
// reported as an error. A regular file or /dev/null named as a camera is no
// camera either.
void tst_Devices::machineNodes()
{
    CDeviceManager::setProbe(nullptr);
    if (!QDir("/dev").entryList({"video*"}, QDir::System).isEmpty())
        QSKIP("video device nodes are present");
    static QStringList warnings;
    static QStringList traces;
    warnings.clear();
    traces.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            (type == QtDebugMsg || type == QtInfoMsg ? traces : warnings) << text;
        });
    QTemporaryFile file;
    QVERIFY(file.open());
    const QList<CDeviceDescription> found = CDeviceManager::devices();
    const QList<CDeviceDescription> fakes{CDeviceDescription("File", file.fileName(), "File"),
                                          CDeviceDescription("Null", "/dev/null", "Null")};
    QList<int> formatCounts;
    for (const CDeviceDescription &fake : fakes) {
        formatCounts << CDeviceManager::videoFormats(fake).size();
        formatCounts << CDeviceManager::frameSizes(CVideoFormat(), fake).size();
    }
    qInstallMessageHandler(previous);
    QCOMPARE(found.size(), 0);
    QCOMPARE(formatCounts, (QList<int>{0, 0, 0, 0}));
    QCOMPARE(warnings, QStringList());
    QCOMPARE(traces.filter("no camera here: " + file.fileName()).size(), 2);
    QCOMPARE(traces.filter("no camera here: /dev/null").size(), 2);
    QVERIFY(traces.contains("CDeviceManager::devices : no camera here: 65 nodes absent, 0 found"));
    QVERIFY(CDeviceManager::snapshotsCamera().isEmpty());
    QVERIFY(CDeviceManager::minicamCamera().isEmpty());
}

QTEST_GUILESS_MAIN(tst_Devices)
#include "tst_devices.moc"
