// One X screen spanning two monitors (Xinerama), on Xorg's dummy driver:
// Xvfb cannot lay its screens out side by side.
#include <QtTest>

#include <QApplication>

#include "core/cxerrorhandler.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/x11peer.h"
#include "tracker/cscreengrabber.h"

#include <X11/Xlib.h>

namespace {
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
        QCOMPARE(CScreenGrabber::monitors(0), OwnDisplay::twoMonitorLayout());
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

ZIRKO_TWO_MONITORS_TEST_MAIN(XineramaGrabTest, false)

#include "screengrabber_xinerama.moc"
