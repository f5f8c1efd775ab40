// Balloons on a desktop of two screens side by side (Xinerama): each one
// rests on the screen that holds the mouse cursor when it is placed.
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
    void cursorScreenIsUsed_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
    }
    void cursorScreenIsUsed()
    {
        QFETCH(int, screen);
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (screens.size() < 2)
            QSKIP("the toolkit sees one screen on this display");
        // Xvfb may keep its screens apart, each at the origin, instead of
        // joining them into one desktop; there the cursor cannot tell them apart.
        if (screens.at(0)->geometry().intersects(screens.at(1)->geometry()))
            QSKIP("the screens overlap instead of lying side by side");
        const QRect geometry = QGuiApplication::screens().at(screen)->geometry();
        QCursor::setPos(geometry.center());
        QTRY_COMPARE(QCursor::pos(), geometry.center());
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

ZIRKO_OWN_DISPLAY_TEST_MAIN_WITH(PopupScreensTest, QStringList({"1920x1080x24", "1280x1024x24"}),
                                 QStringList({"+xinerama"}), true)

#include "tst_popupscreens.moc"
