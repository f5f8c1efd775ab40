// Balloons on a desktop of two monitors side by side (Xinerama): each one
// rests on the monitor that holds the mouse cursor when it is placed.
#include <QtTest>

#include "notifications/popup.h"
#include "support/owndisplay.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

class PopupScreensTest : public QObject
{
    Q_OBJECT
private slots:
    // The monitors are of different heights, so a balloon placed for the
    // wrong one lands visibly elsewhere.
    void initTestCase()
    {
        QVector<QRect> geometries;
        for (const QScreen *screen : QGuiApplication::screens())
            geometries << screen->geometry();
        QCOMPARE(geometries, OwnDisplay::twoMonitorLayout());
    }

    void cursorScreenIsUsed_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<int>("screen");
        const QVector<QRect> monitors = OwnDisplay::twoMonitorLayout();
        QTest::newRow("first") << monitors.at(0).center() << 0;
        QTest::newRow("second") << monitors.at(1).center() << 1;
        QTest::newRow("right edge of the first") << QPoint(monitors.at(0).right(), 0) << 0;
        QTest::newRow("left edge of the second") << monitors.at(1).topLeft() << 1;
    }
    void cursorScreenIsUsed()
    {
        QFETCH(QPoint, cursor);
        QFETCH(int, screen);
        const QRect geometry = QGuiApplication::screens().at(screen)->geometry();
        QCursor::setPos(cursor);
        QTRY_COMPARE(QCursor::pos(), cursor);
        QPointer<Popup> popup = new Popup;
        popup->show();
        QTRY_COMPARE(popup->pos(), popup->targetPosition());
        // Bottom right of that screen, 4 free pixels from its edges.
        QCOMPARE(popup->frameGeometry().bottomRight(), geometry.bottomRight() - QPoint(5, 5));
        QVERIFY(geometry.contains(popup->frameGeometry()));
        popup->hide();
        QTRY_VERIFY(!popup);
    }
};

ZIRKO_TWO_MONITORS_TEST_MAIN(PopupScreensTest, true)

#include "tst_popupscreens.moc"
