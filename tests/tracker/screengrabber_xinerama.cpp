// One X screen spanning two monitors (Xinerama), on Xorg's dummy driver:
// Xvfb cannot lay its screens out side by side.
#include <QtTest>

#include <QApplication>
#include <QProcess>

#include "core/cxerrorhandler.h"
#include "support/testsupport.h"
#include "support/x11peer.h"
#include "tracker/cscreengrabber.h"

#include <X11/Xlib.h>

namespace {
const char kConfig[] = R"(Section "ServerFlags"
  Option "Xinerama" "on"
  Option "AutoAddDevices" "false"
EndSection
Section "Device"
  Identifier "card0"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Device"
  Identifier "card1"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066
EndSection
Section "Screen"
  Identifier "left"
  Device "card0"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1920x1080"
    Virtual 1920 1080
  EndSubSection
EndSection
Section "Screen"
  Identifier "right"
  Device "card1"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024"
    Virtual 1280 1024
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "layout"
  Screen 0 "left"
  Screen 1 "right" RightOf "left"
EndSection
)";

// Xorg on the first free display number, black root, no input devices but
// the test ones; empty display() when it cannot start (it needs root).
class XorgDisplay
{
public:
    XorgDisplay()
    {
        const QString folder = qEnvironmentVariable("ZIRKO_TEST_TMP", QDir::tempPath());
        QFile config(folder + "/xinerama.conf");
        if (!config.open(QIODevice::WriteOnly) || config.write(kConfig) < 0)
            return;
        config.close();
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start("Xorg", {"-displayfd", "1", "-config", config.fileName(), "-logfile", folder + "/xorg.log",
                                "-noreset", "-nolisten", "tcp", "-novtswitch", "-sharevts", "-br"});
        if (!m_server.waitForStarted(5000))
            return;
        QElapsedTimer timer;
        timer.start();
        QByteArray number;
        while (!number.contains('\n') && timer.elapsed() < 20000 && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return;
        m_display = ":" + QString::fromLatin1(number.trimmed());
        qputenv("DISPLAY", m_display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~XorgDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished(3000);
            }
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

bool xdotool(const QStringList &arguments)
{
    return TestSupport::runTool("xdotool", arguments);
}

bool sameColour(const QImage &image, const QPoint &point, QRgb colour)
{
    return (image.pixel(point) & 0xffffff) == (colour & 0xffffff);
}
} // namespace

class XineramaGrabTest : public QObject
{
    Q_OBJECT
    X11Peer m_peer;
    CXerrorHandler m_errorHandler;

private slots:
    void initTestCase()
    {
        QVERIFY(m_peer.isValid());
        m_errorHandler.setHandleXErrors(true);
        m_peer.cover(QRect(0, 0, 1920, 1080), 0x0000ff);
        m_peer.cover(QRect(1920, 0, 1280, 1024), 0xff0000);
    }

    void monitors()
    {
        QCOMPARE(m_peer.screenCount(), 1);
        QCOMPARE(CScreenGrabber::monitors(0), (QVector<QRect>{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}));
    }

    void monitorUnderPointer_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("right monitor") << QPoint(2500, 100) << QSize(1280, 1024) << qRgb(255, 0, 0);
        QTest::newRow("left monitor") << QPoint(100, 900) << QSize(1920, 1080) << qRgb(0, 0, 255);
        QTest::newRow("right edge of the left one") << QPoint(1919, 0) << QSize(1920, 1080) << qRgb(0, 0, 255);
    }
    void monitorUnderPointer()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QSize, size);
        QFETCH(QRgb, colour);
        TestSupport::storeSetting("Snapshots/snapActiveMonitor", true);
        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT((xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())}),
                                  image = CScreenGrabber::instance()->grabActiveScreen(), image.size() == size),
                                 20000);
        for (const QPoint &p : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, 10)})
            QVERIFY(sameColour(image, p, colour));
        QCOMPARE(CScreenGrabber::instance()->createScreenshot().size(), size);
    }

    // The whole virtual desktop, whatever the setting says.
    void wholeDesktop_data()
    {
        QTest::addColumn<bool>("snapActiveMonitor");
        QTest::newRow("setting on") << true;
        QTest::newRow("setting off") << false;
    }
    void wholeDesktop()
    {
        QFETCH(bool, snapActiveMonitor);
        TestSupport::storeSetting("Snapshots/snapActiveMonitor", snapActiveMonitor);
        const QImage image = CScreenGrabber::instance()->grabWholeScreen();
        QCOMPARE(image.size(), QSize(3200, 1080));
        QVERIFY(sameColour(image, QPoint(0, 0), qRgb(0, 0, 255)));
        QVERIFY(sameColour(image, QPoint(1919, 1079), qRgb(0, 0, 255)));
        QVERIFY(sameColour(image, QPoint(1920, 0), qRgb(255, 0, 0)));
        QVERIFY(sameColour(image, QPoint(3199, 1023), qRgb(255, 0, 0)));
        QVERIFY(sameColour(image, QPoint(3199, 1079), qRgb(0, 0, 0)));
        if (!snapActiveMonitor)
            QCOMPARE(CScreenGrabber::instance()->createScreenshot(), image);
    }
};

int main(int argc, char **argv)
{
    XorgDisplay display;
    if (display.display().isEmpty()) {
        // Xorg runs only for root here; the rows need its two monitors.
        qWarning("SKIP: Xorg with the dummy driver did not start (see xorg.log); not run");
        return 0;
    }
    QApplication app(argc, argv);
    XineramaGrabTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "screengrabber_xinerama.moc"
