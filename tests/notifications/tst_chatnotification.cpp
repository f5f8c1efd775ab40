// The chat pop-ups and the server message boxes, on a 1920 x 1080 display
// of the test's own with openbox.
#include <QtTest>

#include "network/serverresponseevent.h"
#include "app/startup.h"
#include "core/zirkoeventmanager.h"
#include "notifications/cchatnotification.h"
#include "notifications/cusernotificator.h"
#include "support/owndisplay.h"
#include "support/windowprobe.h"

#include <QApplication>
#include <QCursor>
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

namespace {

CUserNotificator *notificator()
{
    return CUserNotificator::instance();
}

CChatNotification *popup()
{
    return notificator()->notification();
}

bool isStanding()
{
    CChatNotification *p = popup();
    return p && p->isVisible() && !p->isAnimating() && p->isTimeRunning() && p->direction() == CChatNotification::Up;
}

// Every show the notificator makes, as "user id: text", until it has none.
QStringList showsUntilIdle()
{
    QStringList shows;
    QElapsedTimer timer;
    timer.start();
    while (popup() && timer.elapsed() < 60000) {
        if (popup()->isVisible() && !popup()->isCompleted()) {
            const QString show = popup()->userId() + QStringLiteral(": ") + popup()->message();
            if (shows.isEmpty() || shows.last() != show)
                shows << show;
        }
        QTest::qWait(20);
    }
    return shows;
}

// Where the pop-up rests: 4 pixels inside the available area's corner.
QPoint restingPlace()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return QPoint(area.right() - 270 - 4, area.bottom() - 4 - 120);
}

// The positions the pop-up is moved to, each once.
class MoveLog : public QObject
{
public:
    explicit MoveLog(const QPoint &start)
        : m_last(start)
    {
    }
    QList<QPoint> positions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QPoint now = static_cast<QWidget *>(watched)->pos();
        if (event->type() == QEvent::Move && now != m_last)
            positions << now;
        m_last = now;
        return false;
    }

private:
    QPoint m_last;
};

CNetworkResponse response(const QByteArray &json)
{
    CNetworkResponse answer;
    answer.setFormat(QStringLiteral("application/json"));
    answer.setHttpStatusCode(200);
    answer.setRawData(json);
    answer.parseAccording2DetectedFormat();
    return answer;
}

} // namespace

class ChatNotificationTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerMetaTypes();
        QCursor::setPos(960, 540);
        notificator();
    }
    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!popup(), 15000);
        QVERIFY(notificator()->queue().isEmpty());
    }

    void geometry()
    {
        CChatNotification notification;
        QCOMPARE(notification.size(), QSize(270, 120));
        QCOMPARE(notification.closeRect(), QRectF(253, 4, 15, 15));
        QCOMPARE(notification.textRect(), QRectF(4, 20, 262, 96));
        QCOMPARE(notification.visibleTime(), 3000);
        QVERIFY(notification.windowFlags() & Qt::ToolTip);
        QCOMPARE(notification.focusPolicy(), Qt::NoFocus);
    }

    // Messages go in while they fit, in the order they came: once one is
    // refused, a shorter one after it is refused too, until the next show.
    void fillsInOrder()
    {
        CChatNotification notification;
        QVERIFY(notification.appendMessage(QStringLiteral("first")));
        QVERIFY(notification.appendMessage(QStringLiteral("second")));
        QVERIFY(!notification.appendMessage(QStringLiteral("word ").repeated(400)));
        QVERIFY(!notification.appendMessage(QStringLiteral("short")));
        QCOMPARE(notification.message(), QStringLiteral("first\nsecond"));
        notification.setMessage(QStringLiteral("next show"));
        QVERIFY(notification.appendMessage(QStringLiteral("short")));
        QCOMPARE(notification.message(), QStringLiteral("next show\nshort"));
    }

    // Slides up in 10 moves of 12 px, 40 ms apart, and rests 4 px inside
    // the corner as the X server has it; then slides back and is deleted.
    void slideAndRest()
    {
        notificator()->showChatMessage(QStringLiteral("hello"), QStringLiteral("Ann Lee"), QStringLiteral("ann"));
        QPointer<CChatNotification> notification = popup();
        QVERIFY(notification);
        QCOMPARE(notification->pos(), restingPlace() + QPoint(0, 120));
        MoveLog moves(notification->pos());
        notification->installEventFilter(&moves);
        QTimer *animation = nullptr;
        for (QTimer *timer : notification->findChildren<QTimer *>()) {
            if (timer->isActive())
                animation = timer;
        }
        QVERIFY(animation);
        QCOMPARE(animation->interval(), 40);
        QTRY_VERIFY(isStanding());
        QCOMPARE(notification->pos(), restingPlace());
        QCOMPARE(WindowProbe::position(notification), restingPlace());
        QCOMPARE(moves.positions.size(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(moves.positions.at(i), restingPlace() + QPoint(0, 108 - 12 * i));
        QCOMPARE(notification->userName(), QString("Ann Lee"));
        QCOMPARE(notification->message(), QString("hello"));
        QTRY_VERIFY_WITH_TIMEOUT(!notification, 10000);
        QCOMPARE(moves.positions.size(), 20);
        QCOMPARE(moves.positions.last(), restingPlace() + QPoint(0, 120));
    }

    // A1, B1, A2 queued behind a third sender show in arrival order.
    void queueOrder()
    {
        notificator()->showChatMessage(QStringLiteral("c1"), QStringLiteral("Cy"), QStringLiteral("cy"));
        QTRY_VERIFY(isStanding());
        notificator()->showChatMessage(QStringLiteral("a1"), QStringLiteral("Ann"), QStringLiteral("ann"));
        notificator()->showChatMessage(QStringLiteral("b1"), QStringLiteral("Bo"), QStringLiteral("bo"));
        notificator()->showChatMessage(QStringLiteral("a2"), QStringLiteral("Ann"), QStringLiteral("ann"));
        QCOMPARE(notificator()->queue().size(), 3);
        QCOMPARE(showsUntilIdle(), QStringList({"cy: c1", "ann: a1", "bo: b1", "ann: a2"}));
    }

    // Messages of one sender that wait are gathered into the next show; one
    // that comes while its sender's pop-up stands joins it at once.
    void sameSenderGathered()
    {
        notificator()->showChatMessage(QStringLiteral("one"), QStringLiteral("Ann"), QStringLiteral("ann"));
        notificator()->showChatMessage(QStringLiteral("two"), QStringLiteral("Ann"), QStringLiteral("ann"));
        notificator()->showChatMessage(QStringLiteral("three"), QStringLiteral("Ann"), QStringLiteral("ann"));
        QVERIFY(popup()->isAnimating());
        QCOMPARE(popup()->message(), QString("one"));
        QTRY_VERIFY(isStanding());
        QTest::qWait(1000);
        notificator()->showChatMessage(QStringLiteral("four"), QStringLiteral("Ann"), QStringLiteral("ann"));
        // Waiting "two" joins first; "three" and "four" wait for the next show.
        QCOMPARE(popup()->message(), QString("one\ntwo"));
        QVERIFY(popup()->remainingTime() > 2500);
        QCOMPARE(showsUntilIdle(), QStringList({"ann: one\ntwo", "ann: three\nfour"}));
    }

    void clickOpensChat()
    {
        QSignalSpy requests(notificator(), &CUserNotificator::openChatWindowRequested);
        notificator()->showChatMessage(QStringLiteral("hi"), QStringLiteral("Ann"), QStringLiteral("ann"));
        QTRY_VERIFY(isStanding());
        QTest::mouseClick(popup(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.first().first().toString(), QString("ann"));
        QVERIFY(popup()->isVisible());
    }

    // A message that comes as a show ends is never given to a pop-up on its
    // way out: handled within the end itself, or just after the pop-up was
    // let go, it gets a show of its own.
    void messageAtTheEndOfAShow_data()
    {
        QTest::addColumn<int>("connection");
        QTest::newRow("handled within the end") << int(Qt::DirectConnection);
        QTest::newRow("handled after the pop-up was let go") << int(Qt::QueuedConnection);
    }
    void messageAtTheEndOfAShow()
    {
        QFETCH(int, connection);
        notificator()->showChatMessage(QStringLiteral("first"), QStringLiteral("Ann"), QStringLiteral("ann"));
        QTRY_VERIFY(isStanding());
        bool sent = false;
        connect(
            popup(), &CChatNotification::completed, this,
            [&sent] {
                if (sent)
                    return;
                sent = true;
                notificator()->showChatMessage(QStringLiteral("late"), QStringLiteral("Bo"), QStringLiteral("bo"));
            },
            Qt::ConnectionType(connection));
        QCOMPARE(showsUntilIdle(), QStringList({"ann: first", "bo: late"}));
        QVERIFY(sent);
    }

    void closeCircle_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("chatRequests");
        const QPoint circle(260, 11);
        const QPoint elsewhere(100, 60);
        QTest::newRow("pressed and released on the circle") << circle << circle << true << 0;
        QTest::newRow("pressed on the circle, released outside") << circle << elsewhere << false << 0;
        QTest::newRow("pressed outside, released on the circle") << elsewhere << circle << false << 1;
    }
    void closeCircle()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(bool, closes);
        QFETCH(int, chatRequests);
        QSignalSpy requests(notificator(), &CUserNotificator::openChatWindowRequested);
        notificator()->showChatMessage(QStringLiteral("hi"), QStringLiteral("Ann"), QStringLiteral("ann"));
        QTRY_VERIFY(isStanding());
        QSignalSpy completed(popup(), &CChatNotification::completed);
        QTest::mousePress(popup(), Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseRelease(popup(), Qt::LeftButton, Qt::NoModifier, release);
        QCOMPARE(requests.count(), chatRequests);
        QCOMPARE(completed.count(), closes ? 1 : 0);
        if (closes)
            QTRY_VERIFY(!popup()); // nothing queued: deleted
        else
            QVERIFY(popup()->isVisible());
    }

    // "Close" from the menu hides the pop-up without ending its show: the
    // next message waits until the hidden pop-up has run its slide out.
    void menuClose()
    {
        notificator()->showChatMessage(QStringLiteral("hi"), QStringLiteral("Ann"), QStringLiteral("ann"));
        QTRY_VERIFY(isStanding());
        QTest::mouseClick(popup(), Qt::RightButton, Qt::NoModifier, QPoint(100, 60));
        auto *menu = popup()->findChild<QMenu *>();
        QVERIFY(menu);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, QStringList({"Open chat", "Close"}));
        menu->actions().at(1)->trigger();
        QVERIFY(!popup()->isVisible());
        notificator()->showChatMessage(QStringLiteral("later"), QStringLiteral("Bo"), QStringLiteral("bo"));
        QCOMPARE(notificator()->queue().size(), 1);
        QVERIFY(!popup()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(popup() && popup()->isVisible() && popup()->userId() == "bo", 10000);
        QVERIFY(notificator()->queue().isEmpty());
    }

    // Both texts, critical box first, shown as plain text.
    void serverMessages()
    {
        QList<QStringList> boxes;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&boxes] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            boxes << QStringList{box->icon() == QMessageBox::Critical ? "critical" : "information", box->windowTitle(),
                                 box->text(), label && label->textFormat() == Qt::PlainText ? "plain" : "rich"};
            box->button(QMessageBox::Ok)->click();
        });
        closer.start(50);
        ZirkoEventManager::instance()->sendEvent(new ServerResponseEvent(response(
            "{\"response\":{\"status\":\"S_OK\",\"errmsg\":\"<b>x</b>\",\"response_message_to_user\":\"Limit near\"}}")));
        QTRY_COMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0), QStringList({"critical", "Zirko Team", "<b>x</b>", "plain"}));
        QCOMPARE(boxes.at(1), QStringList({"information", "Zirko Team", "Limit near", "plain"}));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_ON(ChatNotificationTest, "1920x1080x24")

#include "tst_chatnotification.moc"
