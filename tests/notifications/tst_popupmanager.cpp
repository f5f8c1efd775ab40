// The pop-up manager and the tracking balloons, on a 1920 x 1080 display of
// the test's own: which event shows which balloon, for how long, with which
// caption, and what the balloons' buttons send.
#include <QtTest>

#include "core/configv2.h"
#include "account/cuserdata.h"
#include "account/memoevent.h"
#include "core/servermaintenanceevent.h"
#include "network/serverresponseevent.h"
#include "core/showmemochangeballoonrequestevent.h"
#include "core/showttisoffballoonrequestevent.h"
#include "core/shorturlevent.h"
#include "core/snapshotevent.h"
#include "core/sssavedevent.h"
#include "core/delayedssevent.h"
#include "core/ssclipboardevent.h"
#include "app/startup.h"
#include "core/timetrackingevent.h"
#include "core/ttchangestaterequestevent.h"
#include "core/zirkoeventmanager.h"
#include "notifications/messageballoon.h"
#include "notifications/meterballoon.h"
#include "notifications/popupmanager.h"
#include "notifications/ttisoffballoon.h"
#include "notifications/ttstartedballon.h"
#include "notifications/ttstoppedballoon.h"
#include "notifications/weeklylimitballoon.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCursor>

Q_DECLARE_METATYPE(ZirkoEvent *)

namespace {

// An event type the manager registers for but does not handle.
class PlainEvent : public ZirkoEvent
{
public:
    explicit PlainEvent(ZirkoType type)
        : ZirkoEvent(type)
    {
    }
    PlainEvent *clone() const override { return new PlainEvent(ZirkoType(type())); }
};

// What the balloons' buttons send.
class Requests : public QObject
{
public:
    Requests()
    {
        ZirkoEventManager::instance()->registerReceiver(
            this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::ShowMemoDialogRequest, ZirkoEvent::ChangeTTStateRequest});
    }
    int memoDialog = 0;
    QList<int> stateRequests;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Type(ZirkoEvent::ShowMemoDialogRequest))
            ++memoDialog;
        else
            stateRequests << static_cast<TTChangeStateRequestEvent *>(event)->request();
    }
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

void post(ZirkoEvent *event)
{
    ZirkoEventManager::instance()->sendEvent(event);
    QCoreApplication::sendPostedEvents();
}

QList<Popup *> liveBalloons()
{
    QList<Popup *> result;
    for (const QPointer<Popup> &balloon : PopupManager::instance()->balloons()) {
        if (balloon)
            result << balloon.data();
    }
    return result;
}

} // namespace

class PopupManagerTest : public QObject
{
    Q_OBJECT

    // Slides every balloon out and waits until the list is empty again.
    void clearBalloons()
    {
        for (Popup *balloon : liveBalloons())
            balloon->hide();
        QTRY_VERIFY_WITH_TIMEOUT(PopupManager::instance()->balloons().isEmpty(), 10000);
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        QCursor::setPos(960, 540);
        CUserData::setUserName(QStringLiteral("Ann Lee"));
        CUserData::setCurrentCompany(CTeam(QStringLiteral("7"), QStringLiteral("Acme"), false));
        QVERIFY(!CUserData::userAtCurrentCompany().isEmpty());
        PopupManager::instance();
    }

    void cleanup() { clearBalloons(); }

    void eventTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("visibleTime");
        QTest::addColumn<bool>("userCaption");
        QTest::addColumn<QString>("caption"); // when not the user's
        QTest::newRow("tracking on") << int(ZirkoEvent::TimeTracking) << "TTStartedBallon" << "TTStartedBallon" << 7
                                     << true << "";
        QTest::newRow("tracking off") << int(ZirkoEvent::ChangeTTStateRequest) << "TTStoppedBalloon"
                                      << "TTStoppedBalloon" << 7 << true << "";
        QTest::newRow("server message") << int(ZirkoEvent::ServerResponseEvent) << "WeeklyLimitBalloon"
                                        << "WeeklyLimitBalloon" << 24 << true << "";
        QTest::newRow("maintenance") << int(ZirkoEvent::Maintenance) << "MessageBalloon" << "MessageBalloon" << 7
                                     << false << "";
        QTest::newRow("clipboard") << int(ZirkoEvent::SSClipboard) << "MessageBalloon" << "MessageBalloon" << 7
                                   << false << "Zirko Screensnap";
        QTest::newRow("tracking is off reminder") << int(ZirkoEvent::ShowTTIsOffBalloonRequest) << "TTIsOffBalloon"
                                                  << "Popup" << 24 << true << "";
        QTest::newRow("memo reminder") << int(ZirkoEvent::ShowMemoChangeBalloonRequest) << "TTStartedBallon"
                                       << "TTStartedBallon" << 24 << true << "";
        QTest::newRow("meter") << int(ZirkoEvent::Meter) << "MeterBalloon" << "Popup" << 24 << true << "";
        QTest::newRow("snapshot") << int(ZirkoEvent::Snapshot) << "SnapPopup" << "SnapPopup" << 5 << true << "";
        QTest::newRow("short link") << int(ZirkoEvent::ShortUrl) << "CSSPopup" << "Popup" << 7 << false << "";
        QTest::newRow("delayed capture") << int(ZirkoEvent::DelayedSS) << "DelayedSSBalloon" << "DelayedSSBalloon" << 3
                                         << false << "Zirko Screensnap";
        QTest::newRow("saved image") << int(ZirkoEvent::SsSaved) << "SSSavedBalloon" << "Popup" << 7 << false
                                     << "Zirko Screensnap";
    }
    void eventTable()
    {
        QFETCH(int, type);
        QFETCH(QString, className);
        QFETCH(QString, objectName);
        QFETCH(int, visibleTime);
        QFETCH(bool, userCaption);
        QFETCH(QString, caption);
        switch (type) {
        case ZirkoEvent::TimeTracking:
            post(new TimeTrackingEvent(1));
            break;
        case ZirkoEvent::ChangeTTStateRequest: // stands for tracking off here
            post(new TimeTrackingEvent(0));
            break;
        case ZirkoEvent::ServerResponseEvent:
            post(new ServerResponseEvent(response("{\"response\":{\"status\":\"S_OK\","
                                                  "\"response_message_to_user\":\"Weekly limit reached\"}}")));
            break;
        case ZirkoEvent::Maintenance:
            post(new ServerMaintenanceEvent(true));
            break;
        case ZirkoEvent::SSClipboard:
            post(new SSClipboardEvent());
            break;
        case ZirkoEvent::ShowTTIsOffBalloonRequest:
            post(new ShowTTIsOffBalloonRequestEvent());
            break;
        case ZirkoEvent::ShowMemoChangeBalloonRequest:
            post(new ShowMemoChangeBalloonRequestEvent(QStringLiteral("write docs")));
            break;
        case ZirkoEvent::Meter:
            PopupManager::instance()->showMeter();
            break;
        case ZirkoEvent::Snapshot:
            post(new SnapshotEvent("memo", "Editor", QImage(), QImage(), false, QString()));
            break;
        case ZirkoEvent::ShortUrl:
            post(new ShortUrlEvent(QUrl("https://s.example.com/x"), QUrl("https://example.com/long")));
            break;
        case ZirkoEvent::DelayedSS:
            post(new DelayedSSEvent(3, 1));
            break;
        case ZirkoEvent::SsSaved:
            post(new SsSavedEvent(QDir::homePath() + "/shot.png"));
            break;
        }
        const QList<Popup *> shown = liveBalloons();
        QCOMPARE(shown.size(), 1);
        Popup *balloon = shown.first();
        QCOMPARE(QString(balloon->metaObject()->className()), className);
        QCOMPARE(balloon->objectName(), objectName);
        QCOMPARE(balloon->visibleTime(), visibleTime);
        QCOMPARE(balloon->userInfo(), userCaption ? CUserData::userAtCurrentCompany() : caption);
        QVERIFY(balloon->isVisible());
        if (auto *message = qobject_cast<MessageBalloon *>(balloon)) {
            if (type == ZirkoEvent::SSClipboard) {
                QCOMPARE(message->message(), QString("Image\nhas been placed in clipboard."));
                QCOMPARE(message->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
            } else if (type == ZirkoEvent::Maintenance) {
                QVERIFY(message->message().startsWith("You can continue to log time"));
            } else if (type == ZirkoEvent::ChangeTTStateRequest) {
                QCOMPARE(message->message(), QString("Time traking\n has been\n stopped"));
                QVERIFY(message->messageFont().bold());
                QCOMPARE(message->messageFont().pointSize(), 11);
            }
        }
        if (auto *started = qobject_cast<TTStartedBallon *>(balloon))
            QCOMPARE(started->memo(), type == ZirkoEvent::TimeTracking ? QString("<no memo>") : QString("write docs"));
        if (auto *limit = qobject_cast<WeeklyLimitBalloon *>(balloon))
            QCOMPARE(limit->message(), QString("Weekly limit reached"));
        if (auto *meter = qobject_cast<MeterBalloon *>(balloon))
            QVERIFY(meter->meterData().isEmpty()); // no answer yet: "No information"
    }

    void eventsThatShowNothing_data()
    {
        QTest::addColumn<ZirkoEvent *>("event");
        QTest::newRow("maintenance over") << static_cast<ZirkoEvent *>(new ServerMaintenanceEvent(false));
        QTest::newRow("1001") << static_cast<ZirkoEvent *>(new PlainEvent(ZirkoEvent::Meter));
        QTest::newRow("memo") << static_cast<ZirkoEvent *>(new MemoEvent("m", CTask(), false));
        QTest::newRow("answer without message") << static_cast<ZirkoEvent *>(new ServerResponseEvent(response("{}")));
    }
    void eventsThatShowNothing()
    {
        QFETCH(ZirkoEvent *, event);
        post(event);
        QTest::qWait(50);
        QVERIFY(liveBalloons().isEmpty());
        QVERIFY(PopupManager::instance()->balloons().isEmpty());
    }

    void meterAndMemoAreKept()
    {
        post(new MemoEvent(QStringLiteral("the memo"), CTask(), false));
        QCOMPARE(PopupManager::instance()->memo(), QString("the memo"));
        post(new ServerResponseEvent(response("{\"response\":{\"status\":\"S_OK\",\"meter\":"
                                              "{\"hours_today\":\"2:10\",\"money_this_week\":\"80\"}}}")));
        QCOMPARE(PopupManager::instance()->meter().hoursToday, QString("2:10"));
        QCOMPARE(PopupManager::instance()->meter().moneyThisWeek, QString("80"));
        PopupManager::instance()->showMeter();
        auto *meter = qobject_cast<MeterBalloon *>(liveBalloons().value(0));
        QVERIFY(meter);
        QCOMPARE(meter->meterData().hoursToday, QString("2:10"));
        post(new TimeTrackingEvent(1));
        auto *started = qobject_cast<TTStartedBallon *>(liveBalloons().value(1));
        QVERIFY(started);
        QCOMPARE(started->memo(), QString("the memo"));
        post(new MemoEvent(QString(), CTask(), false));
    }

    // Balloons fill columns from the right; the tracking balloons are reused
    // while alive; tracking off slides "started" out and "stopped" in.
    void columnsAndKeptBalloons()
    {
        post(new TimeTrackingEvent(1));
        QPointer<Popup> started = liveBalloons().value(0);
        post(new SSClipboardEvent());
        post(new ServerMaintenanceEvent(true));
        const QList<Popup *> shown = liveBalloons();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(1)->column(), 2);
        QCOMPARE(shown.at(2)->column(), 3);
        for (Popup *balloon : shown)
            QTRY_COMPARE(balloon->pos(), balloon->targetPosition());
        QCOMPARE(shown.at(2)->pos().x(), 1424);

        post(new TimeTrackingEvent(1));
        QCOMPARE(liveBalloons().value(0), started.data());
        QCOMPARE(PopupManager::instance()->balloons().size(), 3);

        post(new TimeTrackingEvent(0));
        QCOMPARE(PopupManager::instance()->balloons().size(), 4);
        auto *stopped = qobject_cast<TTStoppedBalloon *>(liveBalloons().last());
        QVERIFY(stopped);
        // It had been moved aside to a hidden position: it goes at once.
        QTRY_VERIFY_WITH_TIMEOUT(!started, 1000);
        QCOMPARE(PopupManager::instance()->balloons().size(), 3);

        // The first gone, the next balloon takes its column from the list's
        // size: column 4 beside three listed.
        post(new SSClipboardEvent());
        QCOMPARE(liveBalloons().last()->column(), 4);
    }

    void buttons()
    {
        Requests requests;
        post(new ShowTTIsOffBalloonRequestEvent());
        auto *off = qobject_cast<TTIsOffBalloon *>(liveBalloons().value(0));
        QVERIFY(off);
        QTRY_COMPARE(off->pos(), off->targetPosition());
        QVERIFY(off->memoButtonRect().right() < off->startButtonRect().left());
        QCOMPARE(off->startButtonRect().left() - off->memoButtonRect().right() - 1, 4);
        QTest::mouseClick(off, Qt::RightButton, Qt::NoModifier, off->memoButtonRect().center());
        QTest::mouseClick(off, Qt::LeftButton, Qt::NoModifier, off->startButtonRect().center());
        QCoreApplication::sendPostedEvents(&requests);
        QCOMPARE(requests.memoDialog, 1);
        QCOMPARE(requests.stateRequests, QList<int>{2});
        QVERIFY(off->isVisible());

        post(new ShowMemoChangeBalloonRequestEvent(QString()));
        auto *memo = qobject_cast<TTStartedBallon *>(liveBalloons().value(1));
        QVERIFY(memo);
        QCOMPARE(memo->memo(), QString("<no memo>"));
        QTRY_COMPARE(memo->pos(), memo->targetPosition());
        QTest::mouseClick(memo, Qt::RightButton, Qt::NoModifier, memo->memoButtonRect().center());
        QCoreApplication::sendPostedEvents(&requests);
        QCOMPARE(requests.memoDialog, 1);
        QTest::mouseClick(memo, Qt::LeftButton, Qt::NoModifier, memo->memoButtonRect().center());
        QCoreApplication::sendPostedEvents(&requests);
        QCOMPARE(requests.memoDialog, 2);
    }

    void messageRect()
    {
        MessageBalloon balloon;
        QCOMPARE(balloon.messageRect(), QRect(QPoint(4, 20), QPoint(152, 117)));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_ON(PopupManagerTest, "1920x1080x24")

#include "tst_popupmanager.moc"
