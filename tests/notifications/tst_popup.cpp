// The balloon base: placement, slides, the visibility ticks and the caption,
// on a 1920 x 1080 display of the test's own.
#include <QtTest>

#include "notifications/clayoutpolicy.h"
#include "notifications/popup.h"
#include "support/owndisplay.h"
#include "support/windowprobe.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

Q_DECLARE_METATYPE(CLayoutPolicy::Directions)

namespace {

// Counts the ticks of its visibility timer.
class CountingPopup : public Popup
{
public:
    int ticksSeen = 0;
    // Read after the popup is gone, where its own members no longer are.
    int *ticksOut = nullptr;
    bool timerStopped() const { return isTimerStopped(); }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == timerId()) {
            ++ticksSeen;
            if (ticksOut)
                *ticksOut = ticksSeen;
        }
        Popup::timerEvent(event);
    }
};

bool isResting(const Popup *popup)
{
    return popup && popup->pos() == popup->targetPosition() && popup->ticks() == 0 && popup->isVisible();
}

} // namespace

class PopupTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCursor::setPos(960, 540);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    }

    void policyValue()
    {
        const CLayoutPolicy defaults;
        QCOMPARE(defaults.corner(), CLayoutPolicy::TopLeft);
        QCOMPARE(defaults.directions(), CLayoutPolicy::Directions(CLayoutPolicy::Left));
        const CLayoutPolicy policy(CLayoutPolicy::BottomRight, CLayoutPolicy::Down);
        QVERIFY(policy != defaults);
        QVERIFY(policy == CLayoutPolicy(CLayoutPolicy::BottomRight, CLayoutPolicy::Down));
        QVERIFY(policy != CLayoutPolicy(CLayoutPolicy::BottomRight, CLayoutPolicy::Up));
        QVERIFY(QMetaType::type("CLayoutPolicy") != QMetaType::UnknownType);

        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << CLayoutPolicy(CLayoutPolicy::TopRight, CLayoutPolicy::Up | CLayoutPolicy::Right);
        }
        QCOMPARE(bytes.toHex(), QByteArray("000000020000000a"));
        CLayoutPolicy read;
        QDataStream in(bytes);
        in >> read;
        QCOMPARE(read, CLayoutPolicy(CLayoutPolicy::TopRight, CLayoutPolicy::Up | CLayoutPolicy::Right));

        QString text;
        QDebug(&text) << CLayoutPolicy(CLayoutPolicy::BottomRight, CLayoutPolicy::Up | CLayoutPolicy::Down | CLayoutPolicy::Left);
        QCOMPARE(text, QString("CLayoutPolicy ( CLayoutPolicy::BottomRight CLayoutPolicy::Down | CLayoutPolicy::Left | CLayoutPolicy::Up ) "));
    }

    void targets_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<CLayoutPolicy::Directions>("directions");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<int>("hiddenY");
        using P = CLayoutPolicy;
        QTest::newRow("bottom right, down") << int(P::BottomRight) << P::Directions(P::Down) << QPoint(1754, 957) << 1080;
        QTest::newRow("top right") << int(P::TopRight) << P::Directions() << QPoint(1754, 4) << -118;
        QTest::newRow("bottom left") << int(P::BottomLeft) << P::Directions() << QPoint(4, 957) << 1080;
        QTest::newRow("top left") << int(P::TopLeft) << P::Directions() << QPoint(4, 4) << -118;
        QTest::newRow("other corner") << 7 << P::Directions() << QPoint(4, 4) << -118;
        QTest::newRow("up wins over down") << int(P::BottomRight) << (P::Down | P::Up) << QPoint(1754, 4) << 1080;
        QTest::newRow("left wins over right") << int(P::TopLeft) << (P::Right | P::Left) << QPoint(4, 4) << -118;
        QTest::newRow("right") << int(P::BottomLeft) << P::Directions(P::Right) << QPoint(1754, 957) << 1080;
    }
    void targets()
    {
        QFETCH(int, corner);
        QFETCH(CLayoutPolicy::Directions, directions);
        QFETCH(QPoint, target);
        QFETCH(int, hiddenY);
        Popup popup;
        popup.setLayoutPolicy(CLayoutPolicy(CLayoutPolicy::Corner(corner), directions));
        QCOMPARE(popup.targetPosition(), target);
        QCOMPARE(popup.hiddenPosition(), QPoint(target.x(), hiddenY));
        QCOMPARE(popup.pos(), popup.hiddenPosition());
    }

    void frame()
    {
        Popup popup;
        QCOMPARE(popup.size(), QSize(161, 118));
        QCOMPARE(popup.objectName(), QString("Popup"));
        QCOMPARE(popup.font().pointSize(), 8);
        QVERIFY(!popup.font().bold());
        QVERIFY(popup.hasMouseTracking());
        QVERIFY(popup.testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(popup.windowFlags() & Qt::ToolTip);
        QVERIFY(popup.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(popup.visibleTime(), 7);
        QCOMPARE(popup.layoutPolicy(), CLayoutPolicy(CLayoutPolicy::BottomRight, CLayoutPolicy::Down));
        QCOMPARE(popup.closeButtonRect(), QRect(140, 5, 16, 16));
        QCOMPARE(popup.spacing(), 4);
        QCOMPARE(popup.margin(), 5);
    }

    void captionIsElided()
    {
        Popup popup;
        const QString longText = QString("ann@Acme Corporation of Very Long Names").repeated(2);
        popup.setUserInfo(longText);
        QVERIFY(popup.userInfo().endsWith(QChar(0x2026)));
        QVERIFY(popup.fontMetrics().horizontalAdvance(popup.userInfo()) <= 130);
        popup.setUserInfo("short");
        QCOMPARE(popup.userInfo(), QString("short"));
    }

    // Four balloons as the manager places them: columns from the right.
    void fourBalloonsRestSideBySide()
    {
        QList<QPointer<Popup>> balloons;
        for (int i = 0; i < 4; ++i) {
            auto *popup = new Popup;
            popup->setVisibleTime(30);
            for (int n = 0; n < i; ++n)
                popup->moveAside();
            QCOMPARE(popup->column(), i + 1);
            popup->show();
            balloons << popup;
        }
        const QList<int> xs{1754, 1589, 1424, 1259};
        for (int i = 0; i < 4; ++i) {
            QTRY_VERIFY(isResting(balloons.at(i)));
            QTRY_COMPARE(WindowProbe::position(balloons.at(i)), QPoint(xs.at(i), 957));
        }
        for (const QPointer<Popup> &popup : balloons)
            popup->hide();
        for (const QPointer<Popup> &popup : balloons)
            QTRY_VERIFY(!popup);
    }

    // A balloon rests visibleTime + 1 ticks, then slides out and is deleted.
    void restsForItsTicks_data()
    {
        QTest::addColumn<int>("visibleTime");
        QTest::newRow("default 7") << 7;
        QTest::newRow("0: out at the first tick") << 0;
        QTest::newRow("1") << 1;
    }
    void restsForItsTicks()
    {
        QFETCH(int, visibleTime);
        QPointer<CountingPopup> popup = new CountingPopup;
        if (visibleTime != 7)
            popup->setVisibleTime(visibleTime);
        popup->show();
        QTRY_VERIFY(isResting(popup));
        QVERIFY(!popup->timerStopped());
        int ticks = popup->ticksSeen;
        popup->ticksOut = &ticks;
        QTRY_VERIFY_WITH_TIMEOUT(!popup, (visibleTime + 4) * 1000);
        QCOMPARE(ticks, visibleTime + 1);
    }

    // hide() while sliding in: no rest, it turns back when the slide ends.
    void hideWhileSlidingIn()
    {
        QPointer<CountingPopup> popup = new CountingPopup;
        popup->show();
        popup->hide();
        QVERIFY(popup->isVisible());
        int ticks = popup->ticksSeen;
        popup->ticksOut = &ticks;
        QTRY_VERIFY(!popup);
        QCOMPARE(ticks, 0);
    }

    void closeButtonClick()
    {
        QPointer<CountingPopup> popup = new CountingPopup;
        popup->setVisibleTime(30);
        popup->show();
        QTRY_VERIFY(isResting(popup));
        QTest::mouseClick(popup.data(), Qt::RightButton, Qt::NoModifier, popup->closeButtonRect().center());
        QVERIFY(!popup->timerStopped());
        QTest::mouseClick(popup.data(), Qt::LeftButton, Qt::NoModifier, popup->closeButtonRect().center());
        QVERIFY(popup->timerStopped());
        QTRY_VERIFY(!popup);
    }

    // moveAside() on a shown balloon: back to the hidden position of its new
    // column, the slide in prepared but not started.
    void moveAsideWhileShown()
    {
        QPointer<Popup> popup = new Popup;
        popup->setVisibleTime(30);
        popup->show();
        QTRY_VERIFY(isResting(popup));
        popup->moveAside();
        QCOMPARE(popup->pos(), QPoint(1589, 1080));
        QTest::qWait(400);
        QCOMPARE(popup->pos(), QPoint(1589, 1080));
        // Hidden from there, it never slides in first.
        popup->hide();
        QVERIFY(!popup->isVisible());
        QTRY_VERIFY(!popup);
    }

    void cursorOnASecondScreen()
    {
        if (QGuiApplication::screens().size() < 2)
            QSKIP("one screen on this display");
        QScreen *second = QGuiApplication::screens().at(1);
        QCursor::setPos(second->geometry().center());
        Popup popup;
        QCOMPARE(popup.targetPosition(), QPoint(second->geometry().right() - 165, second->geometry().bottom() - 122));
        QCursor::setPos(960, 540);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_ON(PopupTest, "1920x1080x24")

#include "tst_popup.moc"
