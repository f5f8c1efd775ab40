#include <QtTest>

#include "core/atcommandevent.h"
#include "core/ateventevent.h"
#include "core/cacheevent.h"
#include "app/cdesktoppixmap.h"
#include "core/chatstatusevent.h"
#include "app/clayeredpixmap.h"
#include "core/configv2.h"
#include "network/cteam.h"
#include "app/ctraymanager.h"
#include "account/cuserdata.h"
#include "core/exitrequestevent.h"
#include "core/imagehelpers.h"
#include "account/memoevent.h"
#include "network/serverresponseevent.h"
#include "core/timetrackingevent.h"
#include "core/ttchangestaterequestevent.h"
#include "core/zirko.h"
#include "core/zirkoeventmanager.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

#include <QMenu>
#include <QWidget>

namespace {
void deliverPosted()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Hands an event to the tray as the bus would, at once.
void deliver(CTrayManager *tray, ZirkoEvent *event)
{
    QCoreApplication::sendEvent(tray, event);
    delete event;
}

CNetworkResponse hoursResponse(const QString &limit, const QString &worked)
{
    CNetworkResponse response;
    response.setFormat(QStringLiteral("application/json"));
    QStringList members;
    if (!limit.isNull())
        members << QStringLiteral("\"assignment_week_hours_limit\":\"%1\"").arg(limit);
    if (!worked.isNull())
        members << QStringLiteral("\"assignment_week_hours_worked\":\"%1\"").arg(worked);
    response.setRawContent(QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}'));
    response.parseAccording2DetectedFormat();
    return response;
}

// Which of the tray pictures the picture is; empty when none.
QString pictureName(const QPixmap &picture)
{
    for (const char *name : {"tray_cache_full.png", "working_idle.png", "workStatusActiveAvailable.png",
                             "workStatusPrivateUnavailable.png", "status_online_inactive.png"}) {
        if (resourcePixmap(QLatin1String(name)).toImage() == picture.toImage())
            return QLatin1String(name);
    }
    return QString();
}

// What the tray sends on the bus.
class BusLog : public QObject
{
public:
    BusLog()
    {
        using E = ZirkoEvent;
        ZirkoEventManager::instance()->registerReceiver(
            this, QList<E::ZirkoType>{E::ChangeTTStateRequest, E::OpenTeamRoomWindowRequest, E::ATevent,
                                      E::ChatStatus});
    }
    QList<int> stateRequests;
    int openTeamRoom = 0;
    QList<QStringList> answers;
    QList<int> chatStatuses;

protected:
    void customEvent(QEvent *event) override
    {
        switch (int(event->type())) {
        case ZirkoEvent::ChangeTTStateRequest:
            stateRequests << static_cast<TTChangeStateRequestEvent *>(event)->request();
            break;
        case ZirkoEvent::OpenTeamRoomWindowRequest:
            ++openTeamRoom;
            break;
        case ZirkoEvent::ATevent:
            answers << static_cast<ATeventEvent *>(event)->report();
            break;
        case ZirkoEvent::ChatStatus:
            chatStatuses << static_cast<ChatStatusEvent *>(event)->status();
            break;
        default:
            break;
        }
    }
};
} // namespace

class TrayManagerTest : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;

    // A tray manager on a tray icon (the check off), with the main window's
    // role played by a plain widget.
    CTrayManager *makeTray()
    {
        TestSupport::storeSetting(QStringLiteral("Zirko/checkSystemTray"), false);
        return new CTrayManager(m_window);
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        m_window = new QWidget;
    }
    void cleanupTestCase() { delete m_window; }

    void init()
    {
        CUserData::setUserName(QStringLiteral("Test User"));
        CUserData::setCurrentCompany(CTeam(QStringLiteral("42"), QStringLiteral("Acme")));
        TestSupport::storeSetting(QStringLiteral("General/doubleClickOnTrayIconAction"), QStringLiteral("Open_team_room"));
        TestSupport::storeSetting(QStringLiteral("Zirko/checkSystemTray"), true);
    }

    void layeredPixmap()
    {
        const QPixmap base = resourcePixmap(QStringLiteral("workStatusActiveAvailable.png"));
        CLayeredPixmap picture(base);
        QVERIFY(picture.pixmap().toImage() == base.toImage());
        picture.addLayer(QStringLiteral("tray_caching_overlay"), resourcePixmap(QStringLiteral("tray_caching_overlay.png")));
        picture.addLayer(QStringLiteral("cache_uploading"), resourcePixmap(QStringLiteral("cache_uploading.png")));
        picture.addLayer(QStringLiteral("chat_dnd"), QPixmap());
        QCOMPARE(picture.layerNames(), (QStringList{"cache_uploading", "tray_caching_overlay"}));
        picture.compose();
        const QImage composed = picture.pixmap().toImage();
        // The caching tab lies over the upload tab: its white triangle points down.
        QCOMPARE(QColor(composed.pixel(12, 1)), QColor(Qt::white));
        QCOMPARE(QColor(composed.pixel(12, 5)), QColor(Qt::white));
        QVERIFY(QColor(composed.pixel(10, 5)).red() > 150);
        // Outside the tab the base picture shows.
        QCOMPARE(composed.pixel(7, 9), base.toImage().pixel(7, 9));

        // Without a base nothing is composed and the last picture stays.
        picture.setBase(QPixmap());
        picture.compose();
        QVERIFY(picture.pixmap().toImage() == composed);
        picture.removeLayer(QStringLiteral("cache_uploading"));
        QVERIFY(!picture.hasLayer(QStringLiteral("cache_uploading")));
        picture.clearLayers();
        QVERIFY(picture.layerNames().isEmpty());
    }

    void picturesAreSixteenSquare()
    {
        for (const char *name : {"tray_cache_full.png", "working_idle.png", "workStatusActiveAvailable.png",
                                 "workStatusPrivateUnavailable.png", "status_online_inactive.png", "tray_broken.png",
                                 "chat_dnd.png", "chat_connecting.png", "cache_uploading.png",
                                 "tray_caching_overlay.png"}) {
            const QImage image = resourceImage(QLatin1String(name));
            QCOMPARE(image.size(), QSize(16, 16));
            QVERIFY2(image.hasAlphaChannel() && qAlpha(image.pixel(0, 0)) == 0, name);
        }
    }

    void startsOffline()
    {
        QScopedPointer<CTrayManager> tray(makeTray());
        QVERIFY(tray->systemTrayIcon());
        QVERIFY(!tray->desktopPixmap());
        QCOMPARE(pictureName(tray->icon().pixmap()), QStringLiteral("workStatusPrivateUnavailable.png"));
        QVERIFY(tray->icon().layerNames().isEmpty());
        QCOMPARE(tray->toolTip(), QStringLiteral("Zirko Team - Offline"));
        using E = ZirkoEvent;
        for (E::ZirkoType type : {E::ChatStatus, E::TimeTracking, E::Cache, E::ExitRequest, E::ServerResponseEvent,
                                  E::Memo, E::ChatAvailability, E::ATcommand})
            QVERIFY(ZirkoEventManager::instance()->receivers(type).contains(tray.data()));

        // The bus brings the state in.
        ZirkoEventManager::instance()->sendEvent(new TimeTrackingEvent(1));
        deliverPosted();
        QCOMPARE(tray->toolTip(), QStringLiteral("Zirko Team - working (Test User@Acme)\n[<no memo>]"));
    }

    void combineAndToolTip_data()
    {
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<int>("previousStatus"); // -1: none
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("chatAvailable");
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("worked");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QList<int>>("cache"); // capacity, size, uploading, upload per cent
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("layers");
        QTest::addColumn<QString>("toolTip");

        const QList<int> empty{120, 0, 0, 0};
        const QString head = QStringLiteral("Zirko Team - ");
        const QString who = QStringLiteral(" (Test User@Acme)");
        const QString noMemo = QStringLiteral("\n[<no memo>]");
        QTest::newRow("the example: full cache while working")
            << true << -1 << 4 << true << true << "40" << "12.5" << "" << QList<int>{120, 120, 0, 0}
            << "tray_cache_full.png" << QStringList{"tray_caching_overlay"}
            << "Zirko Team - working (Test User@Acme 12.5/40)\n[<no memo>]\n Caching (cache full 100%)";
        QTest::newRow("full cache, busy, waiting requests")
            << true << -1 << 3 << true << true << QString() << QString() << "" << QList<int>{120, 130, 0, 0}
            << "tray_cache_full.png" << QStringList{"tray_caching_overlay"}
            << head + "working" + who + noMemo + "\n Caching (cache full 108%)";
        QTest::newRow("full cache uploading") << false << -1 << 0 << true << true << QString() << QString() << ""
                                              << QList<int>{120, 120, 1, 40} << "tray_cache_full.png"
                                              << QStringList{"cache_uploading"}
                                              << head + "Private" + who + "\nCache uploading 40%";
        QTest::newRow("no capacity, empty: full, the event's 0%")
            << false << -1 << 4 << true << true << QString() << QString() << "" << QList<int>{0, 0, 0, 0}
            << "tray_cache_full.png" << QStringList() << head + "Available" + who + "\n Cache full";
        QTest::newRow("no capacity, holding: the event's 100%")
            << false << -1 << 4 << true << true << QString() << QString() << "" << QList<int>{0, 5, 0, 0}
            << "tray_cache_full.png" << QStringList{"tray_caching_overlay"}
            << head + "Available" + who + "\n Caching (cache full 100%)";
        // Tracking on, chat status 0 to 7.
        QTest::newRow("working, offline, uploading")
            << true << -1 << 0 << true << true << QString() << QString() << "" << QList<int>{120, 10, 1, 30}
            << "workStatusActiveAvailable.png" << QStringList{"cache_uploading", "tray_broken"}
            << head + "working" + who + noMemo + "\nCache uploading 30%";
        QTest::newRow("working, not available") << true << -1 << 1 << true << true << QString() << QString() << ""
                                                << empty << "workStatusActiveAvailable.png"
                                                << QStringList{"tray_broken"} << head + "working" + who + noMemo;
        QTest::newRow("working, away") << true << -1 << 2 << true << true << QString() << QString() << "Fix the bug"
                                       << empty << "working_idle.png" << QStringList()
                                       << head + "working" + who + "\n[Fix the bug]";
        QTest::newRow("working, busy") << true << -1 << 3 << true << true << QString() << QString() << "" << empty
                                       << "workStatusActiveAvailable.png" << QStringList()
                                       << head + "working" + who + noMemo;
        QTest::newRow("working, available") << true << -1 << 4 << true << true << QString() << QString() << ""
                                            << empty << "workStatusActiveAvailable.png" << QStringList()
                                            << head + "working" + who + noMemo;
        QTest::newRow("working, available, chat busy")
            << true << -1 << 4 << false << true << QString() << QString() << "" << empty
            << "workStatusActiveAvailable.png" << QStringList{"chat_dnd"} << head + "working" + who + noMemo;
        QTest::newRow("working, online, chat busy")
            << true << -1 << 5 << false << true << QString() << QString() << "" << empty
            << "workStatusActiveAvailable.png" << QStringList{"chat_dnd"} << head + "working" + who + noMemo;
        QTest::newRow("working, connecting, caching")
            << true << -1 << 6 << true << true << QString() << QString() << "" << QList<int>{120, 30, 0, 0}
            << "workStatusActiveAvailable.png" << QStringList{"chat_connecting", "tray_caching_overlay"}
            << head + "working" + who + noMemo + "\n Caching (cache full 25%)";
        QTest::newRow("working, status 7") << true << -1 << 7 << true << true << QString() << QString() << "" << empty
                                           << "workStatusActiveAvailable.png" << QStringList()
                                           << head + "working" + who + noMemo;
        // Tracking off, chat status 0 to 7.
        QTest::newRow("off, offline") << false << -1 << 0 << true << true << QString() << QString() << "" << empty
                                      << "workStatusPrivateUnavailable.png" << QStringList{"tray_broken"}
                                      << head + "Private" + who;
        QTest::newRow("off, not available") << false << -1 << 1 << true << true << QString() << QString() << ""
                                            << empty << "workStatusPrivateUnavailable.png"
                                            << QStringList{"tray_broken"} << head + "Private" + who;
        QTest::newRow("off, away") << false << -1 << 2 << true << true << QString() << QString() << "" << empty
                                   << "workStatusPrivateUnavailable.png" << QStringList() << head + "Private" + who;
        QTest::newRow("off, busy") << false << -1 << 3 << true << true << QString() << QString() << "" << empty
                                   << "workStatusPrivateUnavailable.png" << QStringList{"chat_dnd"}
                                   << head + "Private" + who;
        QTest::newRow("off, available") << false << -1 << 4 << true << true << QString() << QString() << "" << empty
                                        << "status_online_inactive.png" << QStringList() << head + "Available" + who;
        QTest::newRow("off, available, chat busy")
            << false << -1 << 4 << false << true << QString() << QString() << "" << empty
            << "workStatusPrivateUnavailable.png" << QStringList() << head + "Available" + who;
        QTest::newRow("off, online") << false << -1 << 5 << true << true << QString() << QString() << "" << empty
                                     << "status_online_inactive.png" << QStringList() << head + "Private" + who;
        QTest::newRow("off, connecting") << false << -1 << 6 << true << true << QString() << QString() << "" << empty
                                         << "workStatusPrivateUnavailable.png" << QStringList{"chat_connecting"}
                                         << head + "Private" + who;
        QTest::newRow("off, status 7 keeps the picture")
            << false << 4 << 7 << true << true << QString() << QString() << "" << empty << "status_online_inactive.png"
            << QStringList() << head + "Private" + who;
        // Weekly hours and the company.
        QTest::newRow("worked 0 of 40") << false << -1 << 3 << true << true << "40" << "0" << "" << empty
                                        << "workStatusPrivateUnavailable.png" << QStringList{"chat_dnd"}
                                        << head + "Private (Test User@Acme 0/40)";
        QTest::newRow("limit 0 hides the hours") << false << -1 << 3 << true << true << "0" << "5" << "" << empty
                                                 << "workStatusPrivateUnavailable.png" << QStringList{"chat_dnd"}
                                                 << head + "Private" + who;
        QTest::newRow("limit not a number") << false << -1 << 3 << true << true << "forty" << "5" << "" << empty
                                            << "workStatusPrivateUnavailable.png" << QStringList{"chat_dnd"}
                                            << head + "Private" + who;
        QTest::newRow("no company, no hours") << true << -1 << 4 << true << false << "40" << "12.5" << "" << empty
                                              << "workStatusActiveAvailable.png" << QStringList()
                                              << head + "working" + noMemo;
    }

    void combineAndToolTip()
    {
        QFETCH(bool, tracking);
        QFETCH(int, previousStatus);
        QFETCH(int, status);
        QFETCH(bool, chatAvailable);
        QFETCH(bool, company);
        QFETCH(QString, limit);
        QFETCH(QString, worked);
        QFETCH(QString, memo);
        QFETCH(QList<int>, cache);
        QFETCH(QString, base);
        QFETCH(QStringList, layers);
        QFETCH(QString, toolTip);

        if (!company)
            CUserData::setCurrentCompany(CTeam());
        QScopedPointer<CTrayManager> tray(makeTray());
        if (previousStatus >= 0)
            deliver(tray.data(), new ChatStatusEvent(previousStatus));
        deliver(tray.data(), new ServerResponseEvent(hoursResponse(limit, worked)));
        deliver(tray.data(), new MemoEvent(memo, CTask(), false));
        deliver(tray.data(), new CacheEvent(cache.at(0), cache.at(1), cache.at(2) != 0, cache.at(3)));
        deliver(tray.data(), new ChatStatusEvent(chatAvailable ? Zirko::Available : Zirko::Busy,
                                                 ZirkoEvent::ChatAvailability));
        deliver(tray.data(), new TimeTrackingEvent(tracking ? 1 : 0));
        deliver(tray.data(), new ChatStatusEvent(status));

        QCOMPARE(pictureName(tray->icon().base()), base);
        QCOMPARE(tray->icon().layerNames(), layers);
        QCOMPARE(tray->toolTip(), toolTip);
        QCOMPARE(tray->systemTrayIcon()->toolTip(), toolTip);
    }

    void weeklyHoursFollowEveryResponse()
    {
        QScopedPointer<CTrayManager> tray(makeTray());
        deliver(tray.data(), new ServerResponseEvent(hoursResponse("40", "12.5")));
        QCOMPARE(tray->toolTip(), QStringLiteral("Zirko Team - Private (Test User@Acme 12.5/40)"));
        deliver(tray.data(), new ServerResponseEvent(hoursResponse(QString(), QString())));
        QCOMPARE(tray->toolTip(), QStringLiteral("Zirko Team - Private (Test User@Acme)"));
    }

    void exitRequest()
    {
        QScopedPointer<CTrayManager> tray(makeTray());
        deliver(tray.data(), new TimeTrackingEvent(1));
        deliver(tray.data(), new MemoEvent(QStringLiteral("Docs"), CTask(), false));
        const QString working = tray->toolTip();
        QCOMPARE(working, QStringLiteral("Zirko Team - working (Test User@Acme)\n[Docs]"));
        deliver(tray.data(), new ExitRequestEvent(0));
        QCOMPARE(tray->toolTip(), working);
        deliver(tray.data(), new ExitRequestEvent(1));
        QCOMPARE(tray->toolTip(), QStringLiteral("Zirko Team - Offline"));
        // The memo is gone; the rest stays until the next event.
        QCOMPARE(pictureName(tray->icon().base()), QStringLiteral("workStatusActiveAvailable.png"));
        deliver(tray.data(), new ChatStatusEvent(Zirko::Busy));
        QCOMPARE(tray->toolTip(), QStringLiteral("Zirko Team - working (Test User@Acme)\n[<no memo>]"));
    }

    void activation_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QList<int>>("stateRequests");
        QTest::addColumn<int>("openTeamRoom");
        QTest::newRow("switch tracking") << QVariant("Switch_time_tracking") << int(QSystemTrayIcon::Trigger)
                                         << QList<int>{2} << 0;
        QTest::newRow("open the team room") << QVariant("Open_team_room") << int(QSystemTrayIcon::Trigger)
                                            << QList<int>() << 1;
        QTest::newRow("empty value") << QVariant("") << int(QSystemTrayIcon::Trigger) << QList<int>() << 1;
        QTest::newRow("other text") << QVariant("switch_time_tracking") << int(QSystemTrayIcon::Trigger)
                                    << QList<int>() << 1;
        QTest::newRow("double click") << QVariant("Switch_time_tracking") << int(QSystemTrayIcon::DoubleClick)
                                      << QList<int>() << 0;
        QTest::newRow("context") << QVariant("Open_team_room") << int(QSystemTrayIcon::Context) << QList<int>() << 0;
        QTest::newRow("middle click") << QVariant("Open_team_room") << int(QSystemTrayIcon::MiddleClick)
                                      << QList<int>() << 0;
    }

    void activation()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, reason);
        QFETCH(QList<int>, stateRequests);
        QFETCH(int, openTeamRoom);
        TestSupport::storeSetting(QStringLiteral("General/doubleClickOnTrayIconAction"), stored);
        QScopedPointer<CTrayManager> tray(makeTray());
        BusLog bus;
        emit tray->systemTrayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
        deliverPosted();
        QCOMPARE(bus.stateRequests, stateRequests);
        QCOMPARE(bus.openTeamRoom, openTeamRoom);
    }

    void newSettingTakesEffectWithoutRestart()
    {
        QScopedPointer<CTrayManager> tray(makeTray());
        BusLog bus;
        TestSupport::storeSetting(QStringLiteral("General/doubleClickOnTrayIconAction"),
                                  QStringLiteral("Switch_time_tracking"));
        emit tray->systemTrayIcon()->activated(QSystemTrayIcon::Trigger);
        deliverPosted();
        QCOMPARE(bus.openTeamRoom, 1);
        tray->readSettings();
        emit tray->systemTrayIcon()->activated(QSystemTrayIcon::Trigger);
        deliverPosted();
        QCOMPARE(bus.stateRequests, QList<int>{2});
    }

    void automation_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("cacheSize");
        QTest::addColumn<QList<QStringList>>("answers");
        QTest::newRow("empty cache") << QStringList{"ping", "tray_icon", "cached"} << 0
                                     << QList<QStringList>{{"pong", "tray_icon", "cached", "false"}};
        QTest::newRow("requests waiting") << QStringList{"ping", "tray_icon", "cached"} << 3
                                          << QList<QStringList>{{"pong", "tray_icon", "cached", "true"}};
        QTest::newRow("two words") << QStringList{"ping", "tray_icon"} << 0 << QList<QStringList>();
        QTest::newRow("other third word") << QStringList{"ping", "tray_icon", "cache"} << 0 << QList<QStringList>();
        QTest::newRow("four words") << QStringList{"ping", "tray_icon", "cached", "now"} << 0 << QList<QStringList>();
        QTest::newRow("other component") << QStringList{"ping", "memo_dialog", "cached"} << 0 << QList<QStringList>();
    }

    void automation()
    {
        QFETCH(QStringList, command);
        QFETCH(int, cacheSize);
        QFETCH(QList<QStringList>, answers);
        QScopedPointer<CTrayManager> tray(makeTray());
        deliver(tray.data(), new CacheEvent(120, cacheSize, false, 0));
        BusLog bus;
        ZirkoEventManager::instance()->sendEvent(new ATcommandEvent(command));
        deliverPosted();
        QCOMPARE(bus.answers, answers);
    }

    void commandTraceMasksPasswords()
    {
        QScopedPointer<CTrayManager> tray(makeTray());
        TraceCapture trace;
        deliver(tray.data(), new ATcommandEvent({"settext", "login_widget", "password", "Secr3t pass"}));
        QVERIFY(trace.contains(QStringLiteral("***********")));
        QVERIFY(!trace.contains(QStringLiteral("Secr3t")));
    }

    void trackingStartSetsChatAvailable()
    {
        QScopedPointer<CTrayManager> tray(makeTray());
        deliver(tray.data(), new ChatStatusEvent(Zirko::Busy, ZirkoEvent::ChatAvailability));
        deliver(tray.data(), new ChatStatusEvent(Zirko::Available));
        BusLog bus;
        tray->setTimeTrackerActive(true);
        deliverPosted();
        // Sent with the tray as sender: everybody else hears it.
        QCOMPARE(bus.chatStatuses, QList<int>{Zirko::Available});
        QVERIFY(tray->icon().layerNames().isEmpty());
        QVERIFY(tray->toolTip().startsWith(QLatin1String("Zirko Team - working")));
        tray->setTimeTrackerActive(true);
        deliverPosted();
        QCOMPARE(bus.chatStatuses.size(), 1);
    }

    void desktopPixmapWithoutTray()
    {
        // The shared test display has no system tray.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QScopedPointer<CTrayManager> tray(new CTrayManager(m_window));
        QVERIFY(!tray->systemTrayIcon());
        CDesktopPixmap *pixmap = tray->desktopPixmap();
        QVERIFY(pixmap);
        QCOMPARE(pixmap->parentWidget(), m_window);
        QVERIFY(pixmap->isVisible());
        QCOMPARE(pixmap->size(), QSize(16, 16));
        QCOMPARE(pixmap->toolTip(), QStringLiteral("Zirko Team - Offline"));
        QVERIFY(pixmap->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(pixmap->windowFlags() & Qt::WindowStaysOnTopHint);

        // The menu handed over shows behind "Move icon" on a right press.
        QMenu menu;
        QAction *quit = menu.addAction(QStringLiteral("Quit"));
        tray->setContextMenu(&menu);
        QList<QAction *> offered;
        // The separator belongs to the menu shown, which goes when it closes.
        bool middleIsSeparator = false;
        QTimer::singleShot(0, [&offered, &middleIsSeparator] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                offered = popup->actions();
                middleIsSeparator = offered.size() == 3 && offered.at(1)->isSeparator();
                popup->close();
            }
        });
        QTest::mousePress(pixmap, Qt::RightButton, Qt::NoModifier, QPoint(8, 8));
        QCOMPARE(offered.size(), 3);
        QCOMPARE(offered.at(0), pixmap->moveAction());
        QVERIFY(middleIsSeparator);
        QCOMPARE(offered.at(2), quit);

        // A left press opens the team room as a click on the icon would.
        BusLog bus;
        QTest::mousePress(pixmap, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        QTest::mouseRelease(pixmap, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        deliverPosted();
        QCOMPARE(bus.openTeamRoom, 1);

        // The tray lets it close when it goes.
        pixmap->close();
        QVERIFY(pixmap->isVisible());
        tray.reset();
        QVERIFY(pixmap->close());
        delete pixmap;
    }
};

QTEST_MAIN(TrayManagerTest)
#include "tst_traymanager.moc"
