// The own tile in process: events in, QML functions and bus events out,
// read back through the tile's QML context and its image provider.
#include "core/configv2.h"
#include "account/contractsmodel.h"
#include "account/cuserdata.h"
#include "core/signedin.h"
#include "app/startup.h"
#include "account/teamcache.h"
#include "core/zirkoeventmanager.h"
#include "account/contractchangedevent.h"
#include "account/contratslistevent.h"
#include "account/memoevent.h"
#include "network/serverresponseevent.h"
#include "core/zirkoevents.h"
#include "network/cnetworkresponse.h"
#include "support/browserstub.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "teamroom/owntile.h"
#include "teamroom/owntileimageprovider.h"
#include "teamroom/qmlcombobox.h"
#include "testpaths.h"

#include <QApplication>
#include <QPainter>
#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTcpServer>
#include <QtTest>

namespace {
Contract contract(const QString &name, const QString &contractId, quint32 today = 0, quint32 week = 0,
                  quint32 limit = 0, bool paused = false)
{
    return Contract(name, name + " title", "id" + contractId, "team" + contractId, contractId, today, week, limit,
                    paused);
}

// Keeps a copy of every application event of the given types that reaches it.
class EventRecorder : public QObject
{
public:
    explicit EventRecorder(const QList<ZirkoEvent::ZirkoType> &types)
    {
        ZirkoEventManager::instance()->registerReceiver(this, types);
    }
    ~EventRecorder() override
    {
        ZirkoEventManager::instance()->removeReceiver(this);
        qDeleteAll(events);
    }
    QList<ZirkoEvent *> of(ZirkoEvent::ZirkoType type) const
    {
        QList<ZirkoEvent *> found;
        for (ZirkoEvent *event : events) {
            if (int(event->type()) == type)
                found << event;
        }
        return found;
    }
    QList<QStringList> reports() const
    {
        QList<QStringList> found;
        for (ZirkoEvent *event : of(ZirkoEvent::ATevent))
            found << static_cast<ATeventEvent *>(event)->report();
        return found;
    }
    QList<ZirkoEvent *> events;

protected:
    void customEvent(QEvent *event) override { events << static_cast<ZirkoEvent *>(event)->clone(); }
};

QPixmap filled(const QSize &size, const QColor &colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

QImage filledImage(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

void send(ZirkoEvent *event, QObject *sender = nullptr)
{
    ZirkoEventManager::instance()->sendEvent(event, sender);
}

// Lets posted events and the scene settle.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class TestOwnTile : public QObject
{
    Q_OBJECT

    QScopedPointer<OwnTile> mTile;

    OwnTile *tile() const { return mTile.data(); }
    QmlComboBox *combo() const { return mTile->contractsList(); }
    // An expression in the tile's own QML context, where its ids live.
    QVariant qml(const QString &expression, OwnTile *of = nullptr) const
    {
        QQuickItem *root = (of ? of : mTile.data())->view()->rootObject();
        QQmlExpression evaluation(qmlContext(root), root, expression);
        const QVariant value = evaluation.evaluate();
        if (evaluation.hasError())
            qWarning() << expression << evaluation.error().toString();
        return value;
    }
    void setContracts(const QList<Contract> &list)
    {
        send(new ContratsListEvent(list));
        QTRY_COMPARE(mTile->contractsModel()->rowCount(), list.size());
        settle();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        registerMetaTypes();
        QLocale::setDefault(QLocale::c());
    }

    void init()
    {
        CUserData::setUserIdReceived(QStringLiteral("alice"));
        CUserData::setCurrentContract(Contract());
        // No list from an earlier test in the cache file.
        QFile::remove(TeamCache::fileName());
        setSignedIn(false);
        mTile.reset(new OwnTile);
        mTile->show();
        QVERIFY(QTest::qWaitForWindowExposed(mTile.data(), 30000));
        QVERIFY(mTile->view()->rootObject());
        QVERIFY(combo());
    }

    void cleanup()
    {
        mTile.reset();
        settle();
    }

    // Hidden and unused, a tile builds no scene; shown, it builds one that
    // shows what it was told meanwhile, a later word over an earlier one.
    void sceneOnFirstShow()
    {
        OwnTile hidden;
        QVERIFY(!hidden.findChild<QQuickWidget *>());
        hidden.notifyAboutLastWorked(QStringLiteral("2 hours ago"));
        hidden.notifyAboutTTState(Zirko::Private);
        hidden.notifyAboutMemoChange(QStringLiteral("Logo sketches"));
        QVERIFY(!hidden.findChild<QQuickWidget *>());
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden, 30000));
        QVERIFY(hidden.findChild<QQuickWidget *>());
        QCOMPARE(qml("memo.text", &hidden).toString(), QStringLiteral("Logo sketches"));
        QCOMPARE(qml("lastWorkedTime.text", &hidden).toString(), QStringLiteral("Last worked a moment ago"));
        QCOMPARE(qml("thisWeek.text", &hidden).toString(), hidden.currentWeek());
        hidden.notifyAboutLastWorked(QStringLiteral("5 minutes ago"));
        QCOMPARE(qml("lastWorkedTime.text", &hidden).toString(), QStringLiteral("Last worked: 5 minutes ago"));
    }

    void sizes()
    {
        QCOMPARE(tile()->sizeHint(), QSize(428, 322));
        QCOMPARE(tile()->minimumSizeHint(), QSize(428, 322));
        QCOMPARE(tile()->size(), QSize(428, 322));
        QCOMPARE(qml("mainRect.width").toInt(), 428);
        QCOMPARE(qml("mainRect.height").toInt(), 322);
    }

    // Which parts each screen shows, and the box's size at 428 x 322.
    void screens_data()
    {
        QTest::addColumn<QList<Contract>>("contracts");
        QTest::addColumn<bool>("initial");
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("boxHeight");
        QTest::newRow("several, none saved") << QList<Contract>{contract("A", "1"), contract("B", "2")} << true
                                             << false << false << 65;
        QTest::newRow("the only one, active") << QList<Contract>{contract("A", "1")} << false << true << false << 246;
        QTest::newRow("the only one, paused")
            << QList<Contract>{contract("A", "1", 0, 0, 0, true)} << false << false << true << 246;
    }
    void screens()
    {
        QFETCH(QList<Contract>, contracts);
        QFETCH(bool, initial);
        QFETCH(bool, tracking);
        QFETCH(bool, paused);
        QFETCH(int, boxHeight);
        // Before any list: the first-start screen.
        QCOMPARE(qml("initialScreen.visible").toBool(), true);
        QCOMPARE(qml("backgroundRect.height").toInt(), 65);
        setContracts(contracts);
        QCOMPARE(qml("initialScreen.visible").toBool(), initial);
        QCOMPARE(qml("timeTrackingControls.visible").toBool(), tracking);
        QCOMPARE(qml("ttButton.visible").toBool(), tracking);
        QCOMPARE(qml("pausedContractControls.visible").toBool(), paused);
        QCOMPARE(qml("foother.visible").toBool(), !initial);
        QCOMPARE(qml("backgroundRect.width").toInt(), 408);
        QCOMPARE(qml("backgroundRect.height").toInt(), boxHeight);
    }

    // Hours and limit of the chosen contract; a contract without a limit
    // hides the line another contract showed.
    void hoursAndLimit_data()
    {
        QTest::addColumn<quint32>("today");
        QTest::addColumn<quint32>("week");
        QTest::addColumn<quint32>("limit");
        QTest::addColumn<QString>("todayText");
        QTest::addColumn<QString>("weekText");
        QTest::addColumn<QString>("limitText");
        QTest::newRow("125 minutes") << 125u << 2400u << 2399u << "2:5 hrs" << "40:0 hrs" << "Limit 39 hrs";
        QTest::newRow("under an hour") << 59u << 61u << 60u << "0:59 hrs" << "1:1 hrs" << "Limit 1 hrs";
        QTest::newRow("limit under an hour") << 0u << 0u << 59u << "0:0 hrs" << "0:0 hrs" << "Limit 0 hrs";
        QTest::newRow("no limit") << 600u << 6000u << 0u << "10:0 hrs" << "100:0 hrs" << QString();
    }
    void hoursAndLimit()
    {
        QFETCH(quint32, today);
        QFETCH(quint32, week);
        QFETCH(quint32, limit);
        QFETCH(QString, todayText);
        QFETCH(QString, weekText);
        QFETCH(QString, limitText);
        QCOMPARE(qml("hourlyLimit.visible").toBool(), false);
        setContracts({contract("Limited", "1", 1, 1, 4800), contract("Other", "2", today, week, limit)});
        combo()->setCurrentIndex(0);
        QCOMPARE(qml("hourlyLimit.text").toString(), QStringLiteral("Limit 80 hrs"));
        QCOMPARE(qml("hourlyLimit.visible").toBool(), true);
        combo()->setCurrentIndex(1);
        QCOMPARE(qml("hoursWorkded.text").toString(), todayText);
        QCOMPARE(qml("workedTimeByWeek.text").toString(), weekText);
        QCOMPARE(qml("hourlyLimit.visible").toBool(), !limitText.isEmpty());
        if (!limitText.isEmpty())
            QCOMPARE(qml("hourlyLimit.text").toString(), limitText);
    }

    void invalidContractKeepsHours()
    {
        setContracts({contract("A", "1", 125, 130, 0), contract("B", "2")});
        combo()->setCurrentIndex(0);
        QCOMPARE(qml("hoursWorkded.text").toString(), QStringLiteral("2:5 hrs"));
        TraceCapture trace;
        combo()->setCurrentIndex(-1);
        QVERIFY(trace.contains(": current contract is invalid"));
        QCOMPARE(qml("hoursWorkded.text").toString(), QStringLiteral("2:5 hrs"));
    }

    void weekText_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("Wednesday 2 December") << QDate(2020, 12, 2) << "This week, Nov 30-Dec 6";
        QTest::newRow("Sunday 31 December") << QDate(2023, 12, 31) << "This week, Dec 25-31";
        QTest::newRow("Monday 29 December") << QDate(2025, 12, 29) << "This week, Dec 29-Jan 4";
        QTest::newRow("Monday 7 December") << QDate(2020, 12, 7) << "This week, Dec 7-13";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "This week, Feb 26-Mar 3";
    }
    void weekText()
    {
        QFETCH(QDate, day);
        QFETCH(QString, text);
        QCOMPARE(OwnTile::weekText(day, QLocale::c()), text);
    }

    // The whole tile under a system clock moved by faketime.
    void weekUnderFaketime_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("week");
        QTest::addColumn<QString>("day");
        QTest::newRow("Wednesday 2 December") << "2020-12-02 12:00:00" << "This week, Nov 30-Dec 6" << "Wed";
        QTest::newRow("Sunday 31 December") << "2023-12-31 12:00:00" << "This week, Dec 25-31" << "Sun";
        QTest::newRow("Monday 29 December") << "2025-12-29 12:00:00" << "This week, Dec 29-Jan 4" << "Mon";
    }
    void weekUnderFaketime()
    {
        QFETCH(QString, now);
        QFETCH(QString, week);
        QFETCH(QString, day);
        QProcess fixture;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        fixture.setProcessEnvironment(env);
        // faketime preloads its library ahead of the sanitizer runtime.
        TestSupport::addSanitizerOptions(fixture, QStringLiteral("verify_asan_link_order=0"));
        fixture.start(QStringLiteral("faketime"), {now, TestPaths::programDir() + QStringLiteral("/owntile_fixture")});
        QVERIFY(fixture.waitForFinished(60000));
        QCOMPARE(fixture.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(fixture.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), week);
        QCOMPARE(lines.value(1), week);
        QCOMPARE(lines.value(2), QStringLiteral("Today, %1 UTC").arg(day));
    }

    void weekTextReachesTheTile()
    {
        QCOMPARE(qml("thisWeek.text").toString(), tile()->currentWeek());
        QVERIFY(tile()->currentWeek().startsWith(QStringLiteral("This week, ")));
    }

    void timeOfDay_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("afternoon") << QTime(14, 5) << "2:05 PM";
        QTest::newRow("midnight") << QTime(0, 0) << "12:00 AM";
        QTest::newRow("morning") << QTime(9, 59, 59) << "9:59 AM";
    }
    void timeOfDay()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        emit tile()->timeChanged(QVariant(time));
        QCOMPARE(qml("userTime.text").toString(), text);
    }

    void snapshotPictures_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("not let go") << false;
        QTest::newRow("let go by the user") << true;
    }
    void snapshotPictures()
    {
        QFETCH(bool, accepted);
        OwnTileImageProvider *provider = tile()->imageProvider();
        auto *event = new SnapshotEvent(QStringLiteral("memo"), QStringLiteral("title"),
                                        filledImage(QSize(300, 200), Qt::red), filledImage(QSize(60, 40), Qt::blue),
                                        false, QString());
        event->setAccepted(accepted);
        send(event);
        settle();
        QCOMPARE(provider->pixmap(QStringLiteral("snapshotImage")).size(),
                 accepted ? QSize(300, 200) : QSize(0, 0));
        QCOMPARE(provider->pixmap(QStringLiteral("cameraImage")).size(), accepted ? QSize(60, 40) : QSize(0, 0));
        QCOMPARE(qml("snapshotImage.source").toString(),
                 accepted ? QStringLiteral("image://owntile/snapshotImage") : QString());
        QCOMPARE(qml("cameraImage.source").toString(),
                 accepted ? QStringLiteral("image://owntile/cameraImage") : QString());
        if (accepted) {
            QCOMPARE(qml("snapshotImage.status").toInt(), 1); // Image.Ready
            QCOMPARE(qml("snapshotImage.sourceSize.width").toInt(), 300);
        }
    }

    void requestPixmap_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("returned");
        QTest::newRow("no width asked") << QSize(50, 50) << QSize(0, 17) << QSize(50, 50);
        QTest::newRow("nothing asked") << QSize(50, 50) << QSize(-1, -1) << QSize(50, 50);
        QTest::newRow("smaller square") << QSize(50, 50) << QSize(40, 40) << QSize(40, 40);
        QTest::newRow("aspect kept") << QSize(100, 50) << QSize(40, 40) << QSize(40, 20);
        QTest::newRow("own size") << QSize(50, 50) << QSize(50, 50) << QSize(50, 50);
        QTest::newRow("missing id") << QSize() << QSize(40, 40) << QSize(0, 0);
    }
    void requestPixmap()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, requested);
        QFETCH(QSize, returned);
        OwnTileImageProvider provider;
        if (picture.isValid())
            provider.setPixmap(QStringLiteral("avatar"), filled(picture, Qt::green));
        QSize size(-7, -7);
        const QPixmap result = provider.requestPixmap(QStringLiteral("avatar"), &size, requested);
        QCOMPARE(result.size(), returned);
        QCOMPARE(result.isNull(), !picture.isValid());
        if (picture.isValid())
            QCOMPARE(size, picture);
    }

    // The user's choice is announced once, with the tile as sender; the
    // same choice again only refreshes the hours.
    void choiceIsAnnouncedOnce()
    {
        setContracts({contract("A", "1", 60), contract("B", "2", 120)});
        EventRecorder recorder({ZirkoEvent::ContractChanged});
        combo()->setCurrentIndex(1);
        settle();
        QCOMPARE(recorder.events.size(), 1);
        auto *change = static_cast<ContractChangedEvent *>(recorder.events.first());
        QCOMPARE(change->current().contractId(), QStringLiteral("2"));
        QVERIFY(change->previous().isNull());
        QCOMPARE(CUserData::currentContract().contractId(), QStringLiteral("2"));
        QCOMPARE(tile()->announcedContract().contractId(), QStringLiteral("2"));

        emit tile()->timeWorkedToday(0, 0);
        QCOMPARE(qml("hoursWorkded.text").toString(), QStringLiteral("0:0 hrs"));
        combo()->setCurrentIndex(1);
        settle();
        QCOMPARE(recorder.events.size(), 1);
        QCOMPARE(qml("hoursWorkded.text").toString(), QStringLiteral("2:0 hrs"));
    }

    // A change announced elsewhere is followed, not announced again.
    void changeFromAnotherSender()
    {
        setContracts({contract("A", "1"), contract("B", "2"), contract("C", "3")});
        EventRecorder recorder({ZirkoEvent::ContractChanged});
        QObject other;
        send(new ContractChangedEvent(contract("B", "2"), Contract()), &other);
        QTRY_COMPARE(combo()->currentIndex(), 1);
        settle();
        QCOMPARE(recorder.events.size(), 1);
        QCOMPARE(tile()->announcedContract().contractId(), QStringLiteral("2"));
        QCOMPARE(qml("timeTrackingControls.visible").toBool(), true);
    }

    void changeToAContractOutsideTheModel()
    {
        setContracts({contract("A", "1"), contract("B", "2")});
        combo()->setCurrentIndex(0);
        settle();
        QObject other;
        send(new ContractChangedEvent(contract("Z", "99"), contract("A", "1")), &other);
        QTRY_COMPARE(combo()->currentIndex(), -1);
        QCOMPARE(qml("initialScreen.visible").toBool(), true);
    }

    void freshMinutesFromAServerResponse()
    {
        setContracts({contract("A", "1", 10, 20, 600), contract("B", "2")});
        combo()->setCurrentIndex(0);
        QCOMPARE(qml("hoursWorkded.text").toString(), QStringLiteral("0:10 hrs"));
        CNetworkResponse response;
        response.setFormat(QStringLiteral("application/json"));
        response.setRawData("{\"status\":\"S_OK\",\"response\":{\"contracts\":["
                            "{\"name\":\"B\",\"contract_id\":\"2\",\"minutes_worked_today\":500},"
                            "{\"name\":\"A\",\"title\":\"A title\",\"team_id\":\"team1\",\"contract_id\":\"1\","
                            "\"minutes_worked_today\":185,\"minutes_worked_this_week\":1000,"
                            "\"minutes_weekly_limit\":1200,\"paused\":false}]}}");
        response.parseAccording2DetectedFormat();
        QCOMPARE(response.contracts().size(), 2);
        send(new ServerResponseEvent(response));
        QTRY_COMPARE(qml("hoursWorkded.text").toString(), QStringLiteral("3:5 hrs"));
        QCOMPARE(qml("workedTimeByWeek.text").toString(), QStringLiteral("16:40 hrs"));
        QCOMPARE(qml("hourlyLimit.text").toString(), QStringLiteral("Limit 20 hrs"));
        QCOMPARE(tile()->contractsModel()->contractAt(0).minutesWorkedToday(), 185u);
        // Another contract's figures stay where they were.
        QCOMPARE(tile()->contractsModel()->contractAt(1).minutesWorkedToday(), 0u);

        // An answer without the current contract changes nothing.
        CNetworkResponse other;
        other.setFormat(QStringLiteral("application/json"));
        other.setRawData("{\"response\":{\"contracts\":[{\"name\":\"B\",\"contract_id\":\"2\"}]}}");
        other.parseAccording2DetectedFormat();
        send(new ServerResponseEvent(other));
        settle();
        QCOMPARE(tile()->contractsModel()->contractAt(0).minutesWorkedToday(), 185u);
    }

    void contractListIsCachedAndReported()
    {
        EventRecorder recorder({ZirkoEvent::ATevent});
        setContracts({contract("A", "1", 1, 2, 3), contract("B", "2", 0, 0, 0, true)});
        QTRY_COMPARE(recorder.reports().size(), 1);
        QCOMPARE(recorder.reports().first(), (QStringList{"event", "contractlist_loaded"}));
        const QList<Contract> cached = TeamCache::contractList();
        QCOMPARE(cached.size(), 2);
        QCOMPARE(cached.at(1).name(), QStringLiteral("B"));
        QVERIFY(cached.at(1).isPaused());
    }

    void signInLoadsTheCachedList()
    {
        TeamCache::writeContractList({contract("Cached", "5"), contract("Other", "6")});
        CUserData::setCurrentContract(contract("Cached", "5"));
        CUserData::setUserName(QStringLiteral("Alice Lee"));
        send(new SignInEvent(true));
        QTRY_COMPARE(tile()->contractsModel()->rowCount(), 2);
        QTRY_COMPARE(combo()->currentIndex(), 0);
        QCOMPARE(qml("userName.text").toString(), QStringLiteral("Alice Lee"));
        QVERIFY(!tile()->imageProvider()->pixmap(QStringLiteral("avatar")).isNull());
        QVERIFY(!tile()->imageProvider()->pixmap(QStringLiteral("activity")).isNull());
        QVERIFY(!tile()->imageProvider()->pixmap(QStringLiteral("status")).isNull());
        QCOMPARE(qml("portrait.status").toInt(), 1);
    }

    void clickStart_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<bool>("acts");
        QTest::newRow("three words") << QStringList{"click", "owntile_widget", "start"} << true;
        QTest::newRow("four words") << QStringList{"click", "owntile_widget", "start", "now"} << false;
        QTest::newRow("two words") << QStringList{"click", "owntile_widget"} << false;
        QTest::newRow("another widget") << QStringList{"click", "login_widget", "start"} << false;
        QTest::newRow("another button") << QStringList{"click", "owntile_widget", "stop"} << false;
        QTest::newRow("upper case") << QStringList{"Click", "owntile_widget", "start"} << false;
    }
    void clickStart()
    {
        QFETCH(QStringList, command);
        QFETCH(bool, acts);
        EventRecorder recorder({ZirkoEvent::ATevent, ZirkoEvent::ChangeTTStateRequest});
        send(new ATcommandEvent(command));
        QTest::qWait(100);
        settle();
        const QList<ZirkoEvent *> requests = recorder.of(ZirkoEvent::ChangeTTStateRequest);
        QCOMPARE(requests.size(), acts ? 1 : 0);
        QCOMPARE(recorder.reports().size(), acts ? 1 : 0);
        if (acts) {
            QCOMPARE(static_cast<TTChangeStateRequestEvent *>(requests.first())->request(), 2);
            QCOMPARE(recorder.reports().first(), (QStringList{"clicked", "owntile_widget", "start"}));
        }
    }

    void buttonClickRequestsTheSwitch()
    {
        setContracts({contract("A", "1")});
        EventRecorder recorder({ZirkoEvent::ChangeTTStateRequest});
        QVERIFY(QMetaObject::invokeMethod(tile()->view()->rootObject(), "ttButtonClicked"));
        settle();
        QCOMPARE(recorder.events.size(), 1);
    }

    void choose_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("reported");
        QTest::newRow("first partial match") << QStringList{"choose", "owntile_widget", "contractlist", "Acme"} << 1
                                             << true;
        QTest::newRow("whole name") << QStringList{"choose", "owntile_widget", "contractlist", "Acme support"} << 2
                                    << true;
        QTest::newRow("case differs") << QStringList{"choose", "owntile_widget", "contractlist", "acme"} << -1
                                      << false;
        QTest::newRow("no such name") << QStringList{"choose", "owntile_widget", "contractlist", "Nobody"} << -1
                                      << false;
        QTest::newRow("five words")
            << QStringList{"choose", "owntile_widget", "contractlist", "Acme", "support"} << -1 << false;
        QTest::newRow("another list") << QStringList{"choose", "owntile_widget", "tasklist", "Acme"} << -1 << false;
    }
    void choose()
    {
        QFETCH(QStringList, command);
        QFETCH(int, index);
        QFETCH(bool, reported);
        setContracts({contract("Beta", "1"), contract("Acme branding", "2"), contract("Acme support", "3")});
        EventRecorder recorder({ZirkoEvent::ATevent});
        send(new ATcommandEvent(command));
        settle();
        QCOMPARE(combo()->currentIndex(), index);
        QCOMPARE(recorder.reports().size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(recorder.reports().first(), (QStringList{"choosen", "owntile_widget", command.at(3)}));
    }

    void exitRequest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sign out") << 1;
        QTest::newRow("quit") << 0;
        QTest::newRow("quit at once") << 2;
    }
    void exitRequest()
    {
        QFETCH(int, kind);
        setContracts({contract("A", "1")});
        OwnTileImageProvider *provider = tile()->imageProvider();
        provider->setPixmap(QStringLiteral("snapshotImage"), filled(QSize(30, 20), Qt::red));
        provider->setPixmap(QStringLiteral("avatar"), filled(QSize(50, 50), Qt::red));
        emit tile()->memoChanged(QStringLiteral("Drawing"));
        QCOMPARE(qml("backgroundRect.height").toInt(), 246);
        send(new ExitRequestEvent(kind));
        settle();
        const bool signOut = kind == 1;
        QCOMPARE(tile()->contractsModel()->rowCount(), signOut ? 0 : 1);
        QCOMPARE(qml("initialScreen.visible").toBool(), signOut);
        QCOMPARE(qml("backgroundRect.height").toInt(), signOut ? 65 : 246);
        QCOMPARE(qml("memo.text").toString(), signOut ? QString() : QStringLiteral("Drawing"));
        QCOMPARE(provider->pixmap(QStringLiteral("snapshotImage")).isNull(), signOut);
        QCOMPARE(provider->pixmap(QStringLiteral("avatar")).size(), signOut ? QSize(35, 35) : QSize(50, 50));
        // The announced contract stays.
        QCOMPARE(tile()->announcedContract().contractId(), QStringLiteral("1"));
    }

    // An empty box fills itself from the cache file when it paints, but
    // only while somebody is signed in: after a sign-out it stays empty.
    void emptyBoxReloadsOnlyWhileSignedIn_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    void emptyBoxReloadsOnlyWhileSignedIn()
    {
        QFETCH(bool, signedIn);
        setContracts({contract("A", "1"), contract("B", "2")});
        setSignedIn(signedIn);
        send(new ExitRequestEvent(1));
        settle();
        // Painted by hand, so that the test does not wait for a frame.
        QImage image(400, 45, QImage::Format_ARGB32);
        QPainter painter(&image);
        combo()->paint(&painter);
        settle();
        setSignedIn(false);
        QCOMPARE(tile()->contractsModel()->rowCount(), signedIn ? 2 : 0);
    }

    void trackingState()
    {
        setContracts({contract("A", "1")});
        send(new TimeTrackingEvent(1));
        QTRY_COMPARE(qml("ttButton.timeTrackingIsActive").toBool(), true);
        QCOMPARE(qml("lastWorkedTime.text").toString(), QStringLiteral("Working now"));
        // The button's own label and its red look.
        const QString label = QStringLiteral("ttButton.children[0].children[0].children[1].text");
        QCOMPARE(qml(label).toString(), QStringLiteral("Stop tracking time"));
        QCOMPARE(qml("ttButton.children[0].children[0].state").toString(), QStringLiteral("on_inactive"));
        tile()->notifyAboutLastWorked(QStringLiteral("5 minutes ago"));
        QCOMPARE(qml("lastWorkedTime.text").toString(), QStringLiteral("Working now"));
        send(new TimeTrackingEvent(0));
        QTRY_COMPARE(qml("lastWorkedTime.text").toString(), QStringLiteral("Last worked a moment ago"));
        QCOMPARE(qml(label).toString(), QStringLiteral("Start tracking time"));
        QCOMPARE(qml("ttButton.children[0].children[0].state").toString(), QStringLiteral("off_inactive"));
        tile()->notifyAboutLastWorked(QStringLiteral("5 minutes ago"));
        QCOMPARE(qml("lastWorkedTime.text").toString(), QStringLiteral("Last worked: 5 minutes ago"));
    }

    void memoWithTask()
    {
        send(new MemoEvent(QStringLiteral("Logo sketches"), CTask(), false));
        QTRY_COMPARE(qml("memo.text").toString(), QStringLiteral("Logo sketches"));
        QCOMPARE(qml("memo.maximumLineCount").toInt(), 2);
    }

    // Texts from the server and the user (the name, the memo with the
    // task's code, the last-worked text) are shown as written: markup in
    // them is never interpreted, so an <img> naming an address fetches
    // nothing. A picture the test's own item loads afterwards, through the
    // same loader, shows that the tile had its chance to ask.
    void serverTextShownAsText()
    {
        QTcpServer named;
        QTcpServer control;
        QVERIFY(named.listen(QHostAddress::LocalHost));
        QVERIFY(control.listen(QHostAddress::LocalHost));
        const QString img = QStringLiteral("<img src=\"http://127.0.0.1:%1/x.png\">").arg(named.serverPort());
        setContracts({contract("A", "1")});
        CUserData::setCurrentContract(contract("A", "1"));
        send(new UserInformationEvent(img, QStringLiteral("Stone"), QString(), QImage(), QImage()));
        send(new MemoEvent(QStringLiteral("Logo"), CTask("alice", "t-1", "Sketch", QUrl(), img, "0"), false));
        tile()->notifyAboutLastWorked(img);
        QTRY_VERIFY(qml("userName.text").toString().startsWith(img));
        QTRY_VERIFY(qml("memo.text").toString().contains(img));
        QVERIFY(qml("lastWorkedTime.text").toString().contains(img));
        QVERIFY(!mTile->grab().isNull());

        QQmlComponent component(mTile->view()->engine());
        component.setData(QStringLiteral("import QtQuick 2.0\nImage { source: \"http://127.0.0.1:%1/control.png\" }")
                              .arg(control.serverPort())
                              .toUtf8(),
                          QUrl());
        QScopedPointer<QObject> picture(component.create(qmlContext(mTile->view()->rootObject())));
        QVERIFY2(picture, qPrintable(component.errorString()));
        qobject_cast<QQuickItem *>(picture.data())->setParentItem(mTile->view()->rootObject());
        QVERIFY(!mTile->grab().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(control.hasPendingConnections(), 30000);
        QCoreApplication::processEvents();
        QVERIFY(!named.hasPendingConnections());
        QVERIFY(!named.waitForNewConnection(0));

        // Drawn as its characters: as wide as the text in the item's font.
        const QString name = qml("userName.text").toString();
        const qreal width = QFontMetricsF(qml("userName.font").value<QFont>()).horizontalAdvance(name);
        QVERIFY2(qml("userName.contentWidth").toReal() > 0.9 * width,
                 qPrintable(QStringLiteral("%1 of %2").arg(qml("userName.contentWidth").toReal()).arg(width)));
    }

    void userInformation()
    {
        CUserData::setCurrentContract(contract("A", "1"));
        OwnTileImageProvider *provider = tile()->imageProvider();
        provider->setPixmap(QStringLiteral("activity"), filled(QSize(10, 10), Qt::black));
        // Another company's activity picture is kept, not shown.
        send(new UserInformationEvent(QStringLiteral(" Ann"), QStringLiteral("Smith "), QStringLiteral("other"),
                                      filledImage(QSize(20, 20), Qt::red), filledImage(QSize(30, 17), Qt::blue)));
        QTRY_COMPARE(CUserData::userName(), QStringLiteral("Ann Smith"));
        QCOMPARE(provider->pixmap(QStringLiteral("avatar")).size(), QSize(20, 20));
        QCOMPARE(provider->pixmap(QStringLiteral("activity")).size(), QSize(10, 10));
        QCOMPARE(qml("userName.text").toString(), QStringLiteral("Ann Smith"));
        // The current contract's company: shown.
        send(new UserInformationEvent(QString(), QString(), QStringLiteral("team1"), QImage(),
                                      filledImage(QSize(30, 17), Qt::blue)));
        QTRY_COMPARE(provider->pixmap(QStringLiteral("activity")).size(), QSize(30, 17));
        QCOMPARE(provider->pixmap(QStringLiteral("avatar")).size(), QSize(20, 20));
    }

    void chatStatus()
    {
        OwnTileImageProvider *provider = tile()->imageProvider();
        send(new ChatStatusEvent(4));
        QTRY_VERIFY(!provider->pixmap(QStringLiteral("status")).isNull());
        QCOMPARE(qml("status.source").toString(), QStringLiteral("image://owntile/status"));
    }

    void pausedNoticeLinkOpensTheSite()
    {
        BrowserStub::clear();
        setContracts({contract("A", "1", 0, 0, 0, true)});
        QVERIFY(qml("pausedContractControls.visible").toBool());
        qml("pausedText.linkActivated(\"site\")");
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls(), QStringList{"https://www.example.com/"});
    }

    void unreachableTeamEvent()
    {
        QVERIFY(ZirkoEventManager::instance()->receivers(ZirkoEvent::Team).contains(tile()));
    }
};

QTEST_MAIN(TestOwnTile)

#include "tst_owntile.moc"
