#include <QtTest>

#include <QApplication>
#include <QProcess>

#include "core/cxerrorhandler.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/x11peer.h"
#include "tracker/cscreengrabber.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
bool withoutShm()
{
    return qEnvironmentVariableIsSet("ZIRKO_TEST_NO_SHM");
}

bool run(const QString &program, const QStringList &arguments)
{
    return TestSupport::runTool(program, arguments);
}

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlack = qRgb(0, 0, 0);

// Every pixel of the rectangle has the colour.
bool filled(const QImage &image, const QRect &rect, QRgb colour)
{
    for (int y = rect.top(); y <= rect.bottom(); y += 7) {
        for (int x = rect.left(); x <= rect.right(); x += 7) {
            if ((image.pixel(x, y) & 0xffffff) != (colour & 0xffffff)) {
                qWarning() << "pixel" << x << y << Qt::hex << image.pixel(x, y) << "not" << colour;
                return false;
            }
        }
    }
    // The edges, which the stride may miss.
    for (const QPoint &p : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        if ((image.pixel(p) & 0xffffff) != (colour & 0xffffff)) {
            qWarning() << "corner" << p << Qt::hex << image.pixel(p) << "not" << colour;
            return false;
        }
    }
    return true;
}
} // namespace

class ScreenGrabberTest : public QObject
{
    Q_OBJECT
private:
    X11Peer m_peer;
    CXerrorHandler m_errorHandler;

    void setSnapActiveMonitor(bool on) { TestSupport::storeSetting("Snapshots/snapActiveMonitor", on); }

private slots:
    void initTestCase()
    {
        QVERIFY(OwnDisplay::current() && OwnDisplay::current()->isValid());
        QVERIFY(m_peer.isValid());
        QCOMPARE(m_peer.screenCount(), 2);
        m_errorHandler.setHandleXErrors(true);
        const QString display = OwnDisplay::current()->display();
        QVERIFY(run("xsetroot", {"-display", display + ".0", "-solid", "blue"}));
        QVERIFY(run("xsetroot", {"-display", display + ".1", "-solid", "red"}));
    }

    void cleanup()
    {
        m_peer.setActive(0);
        TestSupport::storeSetting("Snapshots/snapActiveMonitor", true);
    }

    void snapActiveMonitorDefault()
    {
        QCOMPARE(TestSupport::storedSetting("Snapshots/snapActiveMonitor").toBool(), true);
    }

    // Separate X screens stand side by side, aligned at the top; below the
    // lower one stays black.
    void wholeDesktopComposed()
    {
        setSnapActiveMonitor(false);
        const QImage image = CScreenGrabber::instance()->grabWholeScreen();
        QCOMPARE(image.size(), QSize(3200, 1080));
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QVERIFY(filled(image, QRect(0, 0, 1920, 1080), kBlue));
        QVERIFY(filled(image, QRect(1920, 0, 1280, 1024), kRed));
        QVERIFY(filled(image, QRect(1920, 1024, 1280, 56), kBlack));
        // The snapshot takes the same picture.
        QCOMPARE(CScreenGrabber::instance()->createScreenshot(), image);
    }

    // With the setting on, the whole X screen of the active window.
    void wholeScreenOfActiveWindow_data()
    {
        QTest::addColumn<int>("screen");   // -1: no active window
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("no active window: default screen") << -1 << QSize(1920, 1080) << kBlue;
        QTest::newRow("active window on the first screen") << 0 << QSize(1920, 1080) << kBlue;
        QTest::newRow("active window on the second screen") << 1 << QSize(1280, 1024) << kRed;
    }
    void wholeScreenOfActiveWindow()
    {
        QFETCH(int, screen);
        QFETCH(QSize, size);
        QFETCH(QRgb, colour);
        Window window = 0;
        if (screen >= 0) {
            window = m_peer.createWindow(m_peer.root(screen));
            m_peer.setActive(window);
        }
        const QImage image = CScreenGrabber::instance()->grabWholeScreen();
        QCOMPARE(image.size(), size);
        QVERIFY(filled(image, image.rect(), colour));
        if (window)
            m_peer.destroyWindow(window);
    }

    // The monitor under the pointer, here a whole X screen.
    void screenUnderPointer_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("second screen") << 1 << QSize(1280, 1024) << kRed;
        QTest::newRow("first screen") << 0 << QSize(1920, 1080) << kBlue;
    }
    void screenUnderPointer()
    {
        QFETCH(int, screen);
        QFETCH(QSize, size);
        QFETCH(QRgb, colour);
        // A pointer warp may be dropped by a server that has just started:
        // move until the grab follows.
        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT(
            (run("xdotool", {"mousemove", "--screen", QString::number(screen), "100", "100"}),
             image = CScreenGrabber::instance()->grabActiveScreen(), image.size() == size),
            20000);
        QVERIFY(filled(image, image.rect(), colour));
        QCOMPARE(CScreenGrabber::instance()->createScreenshot().size(), size);
    }

    void windowRegions()
    {
        const Window window = m_peer.cover(QRect(100, 50, 300, 200), 0x00ff00);
        QImage image;
        QTRY_VERIFY((image = CScreenGrabber::grabWindow(WId(window)), image.size() == QSize(300, 200)
                     && (image.pixel(150, 100) & 0xffffff) == (kGreen & 0xffffff)));
        QVERIFY(filled(image, image.rect(), kGreen));

        // A part of the window, and a region reaching past it.
        image = CScreenGrabber::grabWindow(WId(window), 250, 150, 100, 100);
        QCOMPARE(image.size(), QSize(100, 100));
        QVERIFY(filled(image, QRect(0, 0, 50, 50), kGreen));
        QVERIFY(filled(image, QRect(50, 50, 50, 50), kBlue));

        // The root's own region, clipped at the screen's edge.
        const WId root = WId(m_peer.root());
        image = CScreenGrabber::grabWindow(root, 10, 10, 50, 40);
        QCOMPARE(image.size(), QSize(50, 40));
        QVERIFY(filled(image, image.rect(), kBlue));
        QCOMPARE(CScreenGrabber::grabWindow(root, 1900, 1060, 100, 100).size(), QSize(20, 20));
        QVERIFY(CScreenGrabber::grabWindow(root, 2000, 0, 10, 10).isNull());

        m_peer.destroyWindow(window);
        // A window that is gone gives a null picture.
        QVERIFY(CScreenGrabber::grabWindow(WId(window)).isNull());
        QVERIFY(CScreenGrabber::grabWindow(0).isNull());
    }

    void monitorsOfSeparateScreens()
    {
        QCOMPARE(CScreenGrabber::monitors(0), QVector<QRect>{QRect(0, 0, 1920, 1080)});
        QCOMPARE(CScreenGrabber::monitors(1), QVector<QRect>{QRect(0, 0, 1280, 1024)});
        QVERIFY(CScreenGrabber::monitors(2).isEmpty());
    }
};

// ZIRKO_TEST_NO_SHM: the same rows on a server without shared memory and
// with a second screen of 16 bits a pixel (the slow conversion).
ZIRKO_OWN_DISPLAY_TEST_MAIN_WITH(ScreenGrabberTest,
                                 (QStringList{"1920x1080x24", withoutShm() ? "1280x1024x16" : "1280x1024x24"}),
                                 (withoutShm() ? QStringList{"-extension", "MIT-SHM"} : QStringList()), false)

#include "tst_screengrabber.moc"
