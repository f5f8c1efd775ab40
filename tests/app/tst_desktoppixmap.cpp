#include <QtTest>

#include "app/cdesktoppixmap.h"
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/imagehelpers.h"
#include "support/testsupport.h"

#include <QAction>

namespace {
void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPoint &global)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, widget->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

class DesktopPixmapTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ConfigV2::set_path2files(TestSupport::configDir()); }

    void clamp_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<QPoint>("expected");
        const QRect origin(0, 0, 1280, 1000);
        const QRect second(1920, 0, 1280, 1024);
        const QRect lower(0, 1080, 1920, 1000);
        QTest::newRow("inside") << origin << QPoint(300, 200) << QPoint(300, 200);
        QTest::newRow("negative x and y") << origin << QPoint(-6, -40) << QPoint(0, 0);
        QTest::newRow("corner on the width") << origin << QPoint(1280, 500) << QPoint(1280, 500);
        QTest::newRow("past the width") << origin << QPoint(1281, 500) << QPoint(1264, 500);
        QTest::newRow("past the height") << origin << QPoint(10, 1001) << QPoint(10, 984);
        QTest::newRow("hanging over the right edge") << origin << QPoint(1275, 995) << QPoint(1275, 995);
        QTest::newRow("second screen, inside") << second << QPoint(2000, 100) << QPoint(2000, 100);
        QTest::newRow("second screen, left of it") << second << QPoint(1900, 100) << QPoint(1920, 100);
        QTest::newRow("second screen, past its right edge") << second << QPoint(3201, 100) << QPoint(3184, 100);
        QTest::newRow("screen below, above it") << lower << QPoint(5, 1000) << QPoint(5, 1080);
        QTest::newRow("screen below, past its bottom") << lower << QPoint(5, 2081) << QPoint(5, 2064);
    }

    void clamp()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, target);
        QFETCH(QPoint, expected);
        QCOMPARE(CDesktopPixmap::clampedPosition(target, available, QSize(16, 16)), expected);
    }

    void pressesAndMoveMode()
    {
        CDesktopPixmap pixmap;
        pixmap.setPixmap(resourcePixmap(QStringLiteral("workStatusActiveAvailable.png")));
        QCOMPARE(pixmap.size(), QSize(16, 16));
        QCOMPARE(pixmap.pos(), QPoint(0, 0));
        pixmap.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pixmap, 30000));
        pixmap.move(100, 100);
        QList<int> activated;
        connect(&pixmap, &CDesktopPixmap::activated, this,
                [&activated](QSystemTrayIcon::ActivationReason reason) { activated << int(reason); });

        // Without move mode a left press is a click, a release is nothing. The
        // second press of a double click is a press again: no reason of its own.
        sendMouse(&pixmap, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(105, 105));
        sendMouse(&pixmap, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(105, 105));
        QCOMPARE(activated, QList<int>{QSystemTrayIcon::Trigger});
        sendMouse(&pixmap, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(105, 105));
        sendMouse(&pixmap, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(105, 105));
        QCOMPARE(activated, (QList<int>{QSystemTrayIcon::Trigger, QSystemTrayIcon::Trigger}));
        activated.clear();

        pixmap.moveAction()->setChecked(true);
        QVERIFY(pixmap.isMoveMode());
        QCOMPARE(pixmap.cursor().shape(), Qt::OpenHandCursor);
        sendMouse(&pixmap, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(105, 105));
        QCOMPARE(pixmap.cursor().shape(), Qt::ClosedHandCursor);
        sendMouse(&pixmap, QEvent::MouseMove, Qt::LeftButton, QPoint(305, 205));
        QCOMPARE(pixmap.pos(), QPoint(300, 200));
        sendMouse(&pixmap, QEvent::MouseMove, Qt::LeftButton, QPoint(2, 3));
        QCOMPARE(pixmap.pos(), QPoint(0, 0));
        sendMouse(&pixmap, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 3));
        QVERIFY(!pixmap.isMoveMode());
        QVERIFY(!pixmap.moveAction()->isChecked());
        QCOMPARE(pixmap.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(activated.isEmpty());

        // Refused closing until allowed.
        QVERIFY(!pixmap.close());
        QVERIFY(pixmap.isVisible());
        pixmap.setClosable(true);
        QVERIFY(pixmap.close());
    }

    void keepsItsPlace()
    {
        TestSupport::storeSetting(QStringLiteral("DesktopPixmap/geometry"), QVariant());
        QPoint left;
        {
            CDesktopPixmap pixmap;
            pixmap.setPixmap(resourcePixmap(QStringLiteral("workStatusActiveAvailable.png")));
            pixmap.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pixmap, 30000));
            pixmap.move(240, 130);
            QTRY_COMPARE(pixmap.pos(), QPoint(240, 130));
            left = pixmap.pos();
        }
        QVERIFY(!TestSupport::storedSetting(QStringLiteral("DesktopPixmap/geometry")).toByteArray().isEmpty());
        CDesktopPixmap again;
        QCOMPARE(again.pos(), left);
    }
};

QTEST_MAIN(DesktopPixmapTest)
#include "tst_desktoppixmap.moc"
