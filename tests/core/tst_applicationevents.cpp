#include <QtTest>

#include <functional>
#include <typeinfo>

#include "core/zirko.h"
#include "core/zirkoeventregistration.h"
#include "account/contractchangedevent.h"
#include "account/contratslistevent.h"
#include "account/memoevent.h"
#include "account/teamlistevent.h"
#include "network/lastsnapshotevent.h"
#include "network/serverresponseevent.h"
#include "core/zirkoevents.h"
#include "support/tracecapture.h"

namespace {

template<typename T>
QByteArray streamed(const T &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_5);
    stream << value;
    return bytes;
}

template<typename T>
QByteArray streamedList(const QList<T> &values)
{
    QByteArray bytes;
    for (const T &value : values)
        bytes += streamed(value);
    return bytes;
}

QByteArray pixels(const QImage &image)
{
    QByteArray bytes = QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ':';
    if (!image.isNull())
        bytes += QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
    return bytes;
}

QImage picture(QColor colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const CTask task(QStringLiteral("u7"), QStringLiteral("t1"), QStringLiteral("Write"),
                 QUrl(QStringLiteral("https://example.com/t1")), QStringLiteral("W-1"), QStringLiteral("code"));
const CTeam teamA(QStringLiteral("acme"), QStringLiteral("Acme"), false);
const CTeam teamB(QStringLiteral("bolt"), QStringLiteral("Bolt"), true);
const Contract current(QStringLiteral("Ann"), QStringLiteral("Design"), QStringLiteral("11"),
                       QStringLiteral("acme"), QStringLiteral("c-11"), 30, 300, 2400, false);
const Contract previous(QStringLiteral("Ann"), QStringLiteral("Build"), QStringLiteral("12"),
                        QStringLiteral("bolt"), QStringLiteral("c-12"), 5, 50, 0, true);

CNetworkRequest snapshotRequest()
{
    CNetworkRequest request(QUrl(QStringLiteral("https://example.com/snapshot")), CNetworkRequest::Post);
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
    request.setRequestId(QStringLiteral("r-1"));
    request.setSize(10);
    return request;
}

CNetworkResponse signInAnswer()
{
    CNetworkResponse response;
    response.setFormat(QStringLiteral("application/json"));
    response.setRawData(QByteArrayLiteral("{\"status\":\"S_PAUSE\",\"errmsg\":\"Paused\",\"period\":\"600\"}"));
    response.setHttpStatusCode(200);
    response.setRequestId(QStringLiteral("r-9"));
    response.parseAccording2DetectedFormat();
    return response;
}

QVariantList answerFields(const CNetworkResponse &response)
{
    return QVariantList{response.rawData(), response.format(), response.httpStatusCode(), response.requestId(),
                        response.value(QStringLiteral("period")), int(response.serverError().code()),
                        response.serverError().message()};
}

// One event class: how to make one with a payload, and its payload as the
// accessors give it.
struct Case
{
    const char *name;
    int type;
    std::function<ZirkoEvent *()> make;
    std::function<QVariantList(const ZirkoEvent *)> payload;
    QVariantList expected;
};

template<typename E>
const E *as(const ZirkoEvent *event)
{
    return static_cast<const E *>(event);
}

const QList<Case> &cases()
{
    static const QList<Case> table{
        {"MemoEvent", ZirkoEvent::Memo,
         [] { return new MemoEvent(QStringLiteral("memo"), task, true); },
         [](const ZirkoEvent *e) {
             return QVariantList{as<MemoEvent>(e)->memo(), streamed(as<MemoEvent>(e)->task()),
                                 as<MemoEvent>(e)->reminderChanged()};
         },
         {QStringLiteral("memo"), streamed(task), true}},
        {"TimeTrackingEvent", ZirkoEvent::TimeTracking, [] { return new TimeTrackingEvent(1); },
         [](const ZirkoEvent *e) { return QVariantList{as<TimeTrackingEvent>(e)->state()}; }, {1}},
        {"TTChangeStateRequestEvent", ZirkoEvent::ChangeTTStateRequest, [] { return new TTChangeStateRequestEvent(2); },
         [](const ZirkoEvent *e) { return QVariantList{as<TTChangeStateRequestEvent>(e)->request()}; }, {2}},
        {"SnapshotEvent", ZirkoEvent::Snapshot,
         [] {
             return new SnapshotEvent(QStringLiteral("memo"), QStringLiteral("Terminal"), picture(Qt::red),
                                      picture(Qt::blue), true, QStringLiteral("click.wav"));
         },
         [](const ZirkoEvent *e) {
             const SnapshotEvent *s = as<SnapshotEvent>(e);
             return QVariantList{s->memo(), s->activeWindowTitle(), pixels(s->desktopImage()),
                                 pixels(s->cameraImage()), s->playSound(), s->soundFileName()};
         },
         {QStringLiteral("memo"), QStringLiteral("Terminal"), pixels(picture(Qt::red)), pixels(picture(Qt::blue)),
          true, QStringLiteral("click.wav")}},
        {"ShortUrlEvent", ZirkoEvent::ShortUrl,
         [] { return new ShortUrlEvent(QUrl(QStringLiteral("https://s.example.com/a")), QUrl()); },
         [](const ZirkoEvent *e) {
             return QVariantList{as<ShortUrlEvent>(e)->shortUrl(), as<ShortUrlEvent>(e)->secondUrl()};
         },
         {QUrl(QStringLiteral("https://s.example.com/a")), QUrl()}},
        {"TeamListEvent", ZirkoEvent::TeamList, [] { return new TeamListEvent({teamA, teamB}); },
         [](const ZirkoEvent *e) { return QVariantList{streamedList(as<TeamListEvent>(e)->teams())}; },
         {streamedList(QList<CTeam>{teamA, teamB})}},
        {"UserInformationEvent", ZirkoEvent::UserInformation,
         [] {
             return new UserInformationEvent(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("acme"),
                                             picture(Qt::green), QImage());
         },
         [](const ZirkoEvent *e) {
             const UserInformationEvent *u = as<UserInformationEvent>(e);
             return QVariantList{u->firstName(), u->lastName(), u->teamId(), pixels(u->portrait()),
                                 pixels(u->activityImage())};
         },
         {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("acme"), pixels(picture(Qt::green)),
          pixels(QImage())}},
        {"DiscardCurrentSnapshotEvent", ZirkoEvent::DiscardCurrentSnapshot,
         [] { return new DiscardCurrentSnapshotEvent; }, [](const ZirkoEvent *) { return QVariantList(); }, {}},
        {"UserApiDataEvent", ZirkoEvent::UserApiData,
         [] {
             return new UserApiDataEvent({{QStringLiteral("last_worked"), QStringLiteral("1700000000")},
                                          {QStringLiteral("timezone"), QStringLiteral("Europe/Oslo")},
                                          {QStringLiteral("company_id"), QStringLiteral("acme")}});
         },
         [](const ZirkoEvent *e) {
             const UserApiDataEvent *u = as<UserApiDataEvent>(e);
             return QVariantList{u->lastWorked(), u->timezone(), u->companyId()};
         },
         {QDateTime::fromSecsSinceEpoch(1700000000), QStringLiteral("Europe/Oslo"), QStringLiteral("acme")}},
        {"ChatStatusEvent", ZirkoEvent::ChatStatus, [] { return new ChatStatusEvent(Zirko::Away); },
         [](const ZirkoEvent *e) { return QVariantList{as<ChatStatusEvent>(e)->status()}; }, {int(Zirko::Away)}},
        {"OpenTeamRoomRequestEvent", ZirkoEvent::OpenTeamRoomWindowRequest,
         [] { return new OpenTeamRoomRequestEvent; }, [](const ZirkoEvent *) { return QVariantList(); }, {}},
        {"ServerResponseEvent", ZirkoEvent::ServerResponseEvent,
         [] { return new ServerResponseEvent(signInAnswer()); },
         [](const ZirkoEvent *e) { return answerFields(as<ServerResponseEvent>(e)->response()); },
         answerFields(signInAnswer())},
        {"CacheEvent", ZirkoEvent::Cache, [] { return new CacheEvent(120, 30, true, 40); },
         [](const ZirkoEvent *e) {
             const CacheEvent *c = as<CacheEvent>(e);
             return QVariantList{c->capacity(), c->size(), c->isUploading(), c->uploadPercent()};
         },
         {120, 30, true, 40}},
        {"CacheFullEvent", ZirkoEvent::CacheFull, [] { return new CacheFullEvent; },
         [](const ZirkoEvent *) { return QVariantList(); }, {}},
        {"SnapshotCachedEvent", ZirkoEvent::SnapshotCached, [] { return new SnapshotCachedEvent(35); },
         [](const ZirkoEvent *e) { return QVariantList{as<SnapshotCachedEvent>(e)->fillPercent()}; }, {35}},
        {"ExitRequestEvent", ZirkoEvent::ExitRequest, [] { return new ExitRequestEvent(1); },
         [](const ZirkoEvent *e) { return QVariantList{as<ExitRequestEvent>(e)->kind()}; }, {1}},
        {"LastSnapshotEvent", ZirkoEvent::LastSnapshot,
         [] { return new LastSnapshotEvent(snapshotRequest(), QStringLiteral("Cached")); },
         [](const ZirkoEvent *e) {
             const LastSnapshotEvent *l = as<LastSnapshotEvent>(e);
             return QVariantList{streamed(l->request()), l->request() == snapshotRequest(), l->status()};
         },
         {streamed(snapshotRequest()), true, QStringLiteral("Cached")}},
        {"ServerMaintenanceEvent", ZirkoEvent::Maintenance, [] { return new ServerMaintenanceEvent(true); },
         [](const ZirkoEvent *e) { return QVariantList{as<ServerMaintenanceEvent>(e)->isOn()}; }, {true}},
        {"UserIdleEvent", ZirkoEvent::Idle, [] { return new UserIdleEvent(true); },
         [](const ZirkoEvent *e) { return QVariantList{as<UserIdleEvent>(e)->isIdle()}; }, {true}},
        {"SignInEvent", ZirkoEvent::SignIn, [] { return new SignInEvent(true); },
         [](const ZirkoEvent *e) { return QVariantList{as<SignInEvent>(e)->isSignedIn()}; }, {true}},
        {"ShowMemoDialogRequestEvent", ZirkoEvent::ShowMemoDialogRequest,
         [] { return new ShowMemoDialogRequestEvent; }, [](const ZirkoEvent *) { return QVariantList(); }, {}},
        {"SSClipboardEvent", ZirkoEvent::SSClipboard, [] { return new SSClipboardEvent; },
         [](const ZirkoEvent *) { return QVariantList(); }, {}},
        {"DelayedSSEvent", ZirkoEvent::DelayedSS, [] { return new DelayedSSEvent(5, 2, -1); },
         [](const ZirkoEvent *e) {
             const DelayedSSEvent *d = as<DelayedSSEvent>(e);
             return QVariantList{d->delay(), d->kind(), d->extra()};
         },
         {5, 2, -1}},
        {"DelayedSSEvent with defaults", ZirkoEvent::DelayedSS, [] { return new DelayedSSEvent(3); },
         [](const ZirkoEvent *e) {
             const DelayedSSEvent *d = as<DelayedSSEvent>(e);
             return QVariantList{d->delay(), d->kind(), d->extra()};
         },
         {3, 0, -1}},
        {"SsSavedEvent", ZirkoEvent::SsSaved, [] { return new SsSavedEvent(QStringLiteral("/tmp/snap.png")); },
         [](const ZirkoEvent *e) { return QVariantList{as<SsSavedEvent>(e)->fileName()}; },
         {QStringLiteral("/tmp/snap.png")}},
        {"ShowTTIsOffBalloonRequestEvent", ZirkoEvent::ShowTTIsOffBalloonRequest,
         [] { return new ShowTTIsOffBalloonRequestEvent; }, [](const ZirkoEvent *) { return QVariantList(); }, {}},
        {"ShowMemoChangeBalloonRequestEvent", ZirkoEvent::ShowMemoChangeBalloonRequest,
         [] { return new ShowMemoChangeBalloonRequestEvent(QStringLiteral("memo")); },
         [](const ZirkoEvent *e) { return QVariantList{as<ShowMemoChangeBalloonRequestEvent>(e)->memo()}; },
         {QStringLiteral("memo")}},
        {"ContractIsPausedEvent", ZirkoEvent::ContractIsPaused,
         [] { return new ContractIsPausedEvent(QStringLiteral("Paused by the client")); },
         [](const ZirkoEvent *e) { return QVariantList{as<ContractIsPausedEvent>(e)->message()}; },
         {QStringLiteral("Paused by the client")}},
        {"ContratsListEvent", ZirkoEvent::ContractsListLodaed,
         [] { return new ContratsListEvent({current, previous}); },
         [](const ZirkoEvent *e) { return QVariantList{streamedList(as<ContratsListEvent>(e)->contracts())}; },
         {streamedList(QList<Contract>{current, previous})}},
        {"ContractChangedEvent", ZirkoEvent::ContractChanged,
         [] { return new ContractChangedEvent(current, previous); },
         [](const ZirkoEvent *e) {
             const ContractChangedEvent *c = as<ContractChangedEvent>(e);
             return QVariantList{streamed(c->current()), streamed(c->previous())};
         },
         {streamed(current), streamed(previous)}},
        {"ATcommandEvent", ZirkoEvent::ATcommand,
         [] { return new ATcommandEvent({QStringLiteral("activate"), QStringLiteral("owntile")}); },
         [](const ZirkoEvent *e) { return QVariantList{as<ATcommandEvent>(e)->command()}; },
         {QStringList{QStringLiteral("activate"), QStringLiteral("owntile")}}},
        {"ATeventEvent", ZirkoEvent::ATevent,
         [] { return new ATeventEvent({QStringLiteral("tray_icon"), QStringLiteral("cached")}); },
         [](const ZirkoEvent *e) { return QVariantList{as<ATeventEvent>(e)->report()}; },
         {QStringList{QStringLiteral("tray_icon"), QStringLiteral("cached")}}},
        {"CurrentActivityIsWrongEvent", ZirkoEvent::CurrentActivityIsWrong,
         [] { return new CurrentActivityIsWrongEvent; }, [](const ZirkoEvent *) { return QVariantList(); }, {}},
    };
    return table;
}

} // namespace

class ApplicationEventsTest : public QObject
{
    Q_OBJECT
    QScopedPointer<TraceCapture> m_trace;

private slots:
    void initTestCase()
    {
        // The last-worked parse lines, for the tests and out of the test output.
        m_trace.reset(new TraceCapture(
            [](const QString &line) { return line.contains(QLatin1String("last worked")); }));
    }

    void cloneKeepsPayloadAndAcceptedFlag_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("accepted");
        for (int i = 0; i < cases().size(); ++i) {
            QTest::addRow("%s, not accepted", cases().at(i).name) << i << false;
            QTest::addRow("%s, accepted", cases().at(i).name) << i << true;
        }
    }
    void cloneKeepsPayloadAndAcceptedFlag()
    {
        QFETCH(int, index);
        QFETCH(bool, accepted);
        const Case &c = cases().at(index);
        QScopedPointer<ZirkoEvent> event(c.make());
        QCOMPARE(int(event->type()), c.type);
        QVERIFY(!event->isAccepted());
        QCOMPARE(c.payload(event.data()), c.expected);

        event->setAccepted(accepted);
        QScopedPointer<ZirkoEvent> copy(event->clone());
        QVERIFY(copy.data() != event.data());
        QVERIFY(typeid(*copy) == typeid(*event));
        QCOMPARE(int(copy->type()), c.type);
        QCOMPARE(copy->isAccepted(), accepted);
        QCOMPARE(c.payload(copy.data()), c.expected);

        // The copy stands alone.
        event.reset();
        QCOMPARE(c.payload(copy.data()), c.expected);
    }

    void serverAnswerIsParsed()
    {
        // The answer row above is only worth something with a parsed answer in it.
        const QVariantList fields = answerFields(signInAnswer());
        QCOMPARE(fields.at(4).toString(), QStringLiteral("600"));
        QVERIFY(fields.at(5).toInt() != 0);
    }

    void snapshotCloneSharesPictures()
    {
        SnapshotEvent event(QString(), QString(), picture(Qt::red), picture(Qt::blue), false, QString());
        QScopedPointer<SnapshotEvent> copy(event.clone());
        QCOMPARE(copy->desktopImage().constBits(), event.desktopImage().constBits());
        QCOMPARE(copy->cameraImage().constBits(), event.cameraImage().constBits());
    }

    void userApiData_data()
    {
        QTest::addColumn<QString>("lastWorked"); // null: key missing
        QTest::addColumn<qint64>("seconds"); // -1: no moment
        QTest::newRow("seconds since 1970") << "1700000000" << qint64(1700000000);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("beyond 32 bits") << "5000000000" << qint64(5000000000);
        QTest::newRow("missing") << QString() << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("fraction") << "1700000000.5" << qint64(-1);
        QTest::newRow("hexadecimal") << "0x10" << qint64(-1);
        QTest::newRow("words") << "yesterday" << qint64(-1);
        QTest::newRow("too large for a moment") << "18446744073709551615" << qint64(-1);
    }
    void userApiData()
    {
        QFETCH(QString, lastWorked);
        QFETCH(qint64, seconds);
        QMap<QString, QString> fields{{QStringLiteral("timezone"), QStringLiteral("UTC+2")},
                                      {QStringLiteral("company_id"), QStringLiteral("42")}};
        if (!lastWorked.isNull())
            fields.insert(QStringLiteral("last_worked"), lastWorked);
        m_trace->take();
        UserApiDataEvent event(fields);
        QCOMPARE(event.timezone(), QStringLiteral("UTC+2"));
        QCOMPARE(event.companyId(), QStringLiteral("42"));
        if (seconds < 0) {
            QVERIFY(event.lastWorked().isNull());
            const QStringList lines = m_trace->take();
            QCOMPARE(lines.size(), 1);
            QVERIFY(lines.first().endsWith(QLatin1String(": error while parsing last worked timestamp")));
        } else {
            QCOMPARE(event.lastWorked(), QDateTime::fromSecsSinceEpoch(seconds));
            QCOMPARE(event.lastWorked().timeSpec(), Qt::LocalTime);
            QCOMPARE(m_trace->take(), QStringList());
        }
        // Copies parse nothing and write nothing.
        QScopedPointer<UserApiDataEvent> copy(event.clone());
        QCOMPARE(copy->lastWorked(), event.lastWorked());
        QCOMPARE(m_trace->take(), QStringList());
    }

    void userApiDataMissingFields()
    {
        m_trace->take();
        UserApiDataEvent event({{QStringLiteral("last_worked"), QStringLiteral("60")}});
        QVERIFY(event.timezone().isEmpty());
        QVERIFY(event.companyId().isEmpty());
        QCOMPARE(event.lastWorked(), QDateTime::fromSecsSinceEpoch(60));
    }

    void cacheFillPercent_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("percent");
        QTest::newRow("a quarter") << 120 << 30 << 25;
        QTest::newRow("empty") << 120 << 0 << 0;
        QTest::newRow("full") << 120 << 120 << 100;
        QTest::newRow("truncated") << 3 << 2 << 66;
        QTest::newRow("no floating point loss") << 100 << 29 << 29;
        QTest::newRow("over capacity") << 100 << 150 << 150;
        QTest::newRow("no capacity, empty") << 0 << 0 << 0;
        QTest::newRow("no capacity, holding requests") << 0 << 7 << 100;
        QTest::newRow("negative capacity") << -5 << 7 << 100;
    }
    void cacheFillPercent()
    {
        QFETCH(int, capacity);
        QFETCH(int, size);
        QFETCH(int, percent);
        QCOMPARE(CacheEvent(capacity, size, false, 0).fillPercent(), percent);
    }

    void registrationOrder()
    {
        QList<int> expected;
        for (int type = 1000; type <= 1022; ++type)
            expected << type;
        expected << 1024 << 1023;
        for (int type = 1025; type <= 1035; ++type)
            expected << type;
        expected << 1100;

        QList<int> numbers;
        for (const ZirkoEventRegistration &registration : ZirkoEventRegistration::all()) {
            numbers << registration.type();
            QVERIFY(ZirkoEvent::typeName(registration.type()));
        }
        QCOMPARE(numbers, expected);
    }

    void registrationLogText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("memo") << 1000 << "ZirkoEvent: register ChangeMemo event: ";
        QTest::newRow("tracking") << 1002 << "ZirkoEvent: register StartTrackingTime event: ";
        QTest::newRow("state request") << 1003 << "ZirkoEvent: register TTChangeStateRequest event: ";
        QTest::newRow("server response") << 1013 << "ZirkoEvent: register ServerResponse event: ";
        QTest::newRow("contracts list") << 1031 << "ZirkoEvent: register ContractsListLodaed event: ";
        QTest::newRow("automation command") << 1033 << "ZirkoEvent: register ATcommand event: ";
        QTest::newRow("automation reply") << 1034 << "ZirkoEvent: register ATevent: ";
        QTest::newRow("null") << 1100 << "ZirkoEvent: register Null event: ";
    }
    void registrationLogText()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        for (const ZirkoEventRegistration &registration : ZirkoEventRegistration::all()) {
            if (registration.type() == type) {
                QCOMPARE(registration.logText(), text);
                return;
            }
        }
        QFAIL("type not in the table");
    }
};

QTEST_GUILESS_MAIN(ApplicationEventsTest)
#include "tst_applicationevents.moc"
