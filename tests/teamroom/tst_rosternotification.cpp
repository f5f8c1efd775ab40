#include <QtTest>

#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/zirko.h"
#include "rosterfixture.h"
#include "support/tracecapture.h"
#include "teamroom/crostermodel.h"
#include "teamroom/crosternotificationmodel.h"

// Event notification rules: the record and its debug forms, the rules file,
// and the evaluation of member rows against the rules.
namespace {
typedef CRosterNotification R;

QByteArray record(const QString &id, int actions, int events, bool permanent)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_5);
    out << id << qint32(actions) << qint32(events) << permanent;
    return bytes;
}

QByteArray fileBytes()
{
    QFile file(notificationsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QByteArray &bytes)
{
    QFile file(notificationsFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The names of the model's signals, in the order they came.
class SignalLog : public QObject
{
public:
    explicit SignalLog(CRosterNotificationModel *model)
    {
        using M = CRosterNotificationModel;
        connect(model, &M::startConversationRequest, this, [this] { names << "startConversationRequest"; });
        connect(model, &M::userIsAvailable, this, [this] { names << "userIsAvailable"; });
        connect(model, &M::userIsWorking, this, [this] { names << "userIsWorking"; });
        connect(model, &M::userHasReturnsFromAway, this, [this] { names << "userHasReturnsFromAway"; });
        connect(model, &M::userHasReturnsFromBusy, this, [this] { names << "userHasReturnsFromBusy"; });
        connect(model, &M::playSoundRequest, this, [this] { names << "playSoundRequest"; });
        connect(model, &M::notificationRemoved, this, [this] { names << "notificationRemoved"; });
    }
    QStringList names;
};
} // namespace

class RosterNotificationTest : public QObject
{
    Q_OBJECT
    RosterFixture *m_roster = nullptr;
    QModelIndex m_ab;

    void setState(int status, int workMode)
    {
        m_roster->setData(m_ab, status, CRosterModel::StatusRole);
        m_roster->setData(m_ab, workMode, CRosterModel::WorkModeRole);
    }

private slots:
    void initTestCase()
    {
        CUserData::setUserIdReceived(QStringLiteral("ann"));
        CZirko::createLocations();
        QCOMPARE(notificationsFilePath(),
                 CZirko::location(CZirko::ServiceLocation) + QStringLiteral("/ann.notifications_data"));
    }

    void init()
    {
        QFile::remove(notificationsFilePath());
        m_roster = new RosterFixture(this);
        QStandardItem *team = m_roster->addTeam(QStringLiteral("Design team (acme)"));
        m_roster->addMember(team, QStringLiteral("Al Bo"), QStringLiteral("ab"));
        m_roster->addMember(team, QStringLiteral("Cy Do"), QStringLiteral("cd"));
        m_ab = m_roster->member(QStringLiteral("ab"));
    }

    void cleanup()
    {
        delete m_roster;
    }

    void debugForms_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("actions");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0 << 0 << "CRosterNotification::NoEvent CRosterNotification::NoAction";
        QTest::newRow("one each") << int(R::SignsOn) << int(R::PlaySound)
                                  << "CRosterNotification::UserEvents (CRosterNotification::SignsOn ) "
                                     "CRosterNotification::UserActions (CRosterNotification::PlaySound )";
        QTest::newRow("all, in name order")
            << 15 << 7
            << "CRosterNotification::UserEvents (CRosterNotification::ReturnsFromAway|CRosterNotification::"
               "ReturnsFromBusy|CRosterNotification::SignsOn|CRosterNotification::StartsLoggingTime ) "
               "CRosterNotification::UserActions (CRosterNotification::OpenChat|CRosterNotification::PlaySound|"
               "CRosterNotification::PopupMessage )";
    }

    void debugForms()
    {
        QFETCH(int, events);
        QFETCH(int, actions);
        QFETCH(QString, expected);
        QString text;
        QDebug(&text) << R::UserEvents(events) << R::UserEventActions(actions);
        QCOMPARE(text.trimmed(), expected);
    }

    void recordLayout()
    {
        CRosterNotificationModel model;
        model.readNotifications();
        model.addNotification(m_ab, R(R::SignsOn, R::PopupMessage | R::PlaySound, true));
        QCOMPARE(fileBytes().toHex(), QByteArray("00000004006100620000000500000001" "01"));
        // And back through the record's own stream operators.
        QDataStream in(fileBytes());
        in.setVersion(CZirko::dataStreamVersion());
        CRosterNotificationPair pair;
        in >> pair;
        QCOMPARE(pair.first, QStringLiteral("ab"));
        QCOMPARE(pair.second, R(R::SignsOn, R::PopupMessage | R::PlaySound, true));
    }

    void readFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("abEvents");
        QTest::addColumn<bool>("warned");
        const QByteArray first = record("ab", R::OpenChat, R::SignsOn, true);
        const QByteArray later = record("ab", R::PopupMessage, R::ReturnsFromBusy, false);
        const QByteArray other = record("cd", R::PopupMessage, R::StartsLoggingTime, true);
        QTest::newRow("empty") << QByteArray() << QStringList() << 0 << false;
        QTest::newRow("later record wins") << first + other + later << QStringList{"ab", "cd"}
                                           << int(R::ReturnsFromBusy) << false;
        QTest::newRow("cut record dropped") << first + other.left(other.size() - 3) << QStringList{"ab"}
                                            << int(R::SignsOn) << true;
        QTest::newRow("cut inside the id") << first + other.left(6) << QStringList{"ab"} << int(R::SignsOn) << true;
        QTest::newRow("odd id length") << first + QByteArray::fromHex("00000003616263") << QStringList{"ab"}
                                       << int(R::SignsOn) << true;
    }

    void readFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, ids);
        QFETCH(int, abEvents);
        QFETCH(bool, warned);
        writeFile(bytes);
        TraceCapture trace;
        CRosterNotificationModel model;
        model.loadNotifications();
        QCOMPARE(model.userIds(), ids);
        QCOMPARE(int(model.notification("ab").events), abEvents);
        QCOMPARE(!trace.matching("and is dropped").isEmpty(), warned);
        QVERIFY(trace.contains(QStringLiteral(": notifications size = %1").arg(ids.size())));
    }

    void missingFileCreatedEmpty()
    {
        QVERIFY(!notificationsFileExists());
        CRosterNotificationModel model;
        model.loadNotifications();
        QVERIFY(notificationsFileExists());
        QCOMPARE(fileBytes(), QByteArray());
        QVERIFY(model.userIds().isEmpty());
    }

    void removingTheLastRuleSaves()
    {
        {
            CRosterNotificationModel model;
            model.loadNotifications();
            model.addNotification(m_ab, R(R::SignsOn, R::PopupMessage, true));
            QVERIFY(!fileBytes().isEmpty());
            SignalLog log(&model);
            QVERIFY(model.removeNotification(m_ab));
            QCOMPARE(log.names, QStringList{"notificationRemoved"});
            QCOMPARE(fileBytes(), QByteArray());
            // A member without a rule: reported removed, nothing stored.
            QVERIFY(!model.removeNotification(m_ab));
            QCOMPARE(log.names.size(), 2);
        }
        CRosterNotificationModel reread;
        reread.loadNotifications();
        QVERIFY(reread.userIds().isEmpty());
    }

    // Sign-out forgets the rules in memory but not in the file.
    void clearLeavesTheFile()
    {
        const QByteArray rules = record("ab", R::PopupMessage, R::SignsOn, true);
        writeFile(rules);
        {
            CRosterNotificationModel model;
            model.loadNotifications();
            model.clear();
            QVERIFY(model.userIds().isEmpty());
        }
        QCOMPARE(fileBytes(), rules);
        CRosterNotificationModel model;
        model.loadNotifications();
        QCOMPARE(model.userIds(), QStringList{"ab"});
    }

    void saveReplacesTheFile()
    {
        CRosterNotificationModel model;
        model.loadNotifications();
        model.addNotification(m_ab, R(R::SignsOn, R::PopupMessage, true));
        model.addNotification(m_roster->member("cd"), R(R::StartsLoggingTime, R::OpenChat, false));
        model.addNotification(m_ab, R(R::ReturnsFromAway, R::PlaySound, true));
        QCOMPARE(fileBytes(), record("ab", R::PlaySound, R::ReturnsFromAway, true)
                                  + record("cd", R::OpenChat, R::StartsLoggingTime, false));
        // No temporary file is left beside it.
        const QStringList left = QDir(CZirko::location(CZirko::ServiceLocation))
                                     .entryList({QStringLiteral("ann.notifications_data*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{"ann.notifications_data"});
    }

    void unsafeUserIdNamesNoFile()
    {
        CUserData::setUserIdReceived(QStringLiteral("../evil"));
        QCOMPARE(notificationsFilePath(), QString());
        QVERIFY(!notificationsFileExists());
        CUserData::setUserIdReceived(QStringLiteral("ann"));
    }

    void evaluate_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("fromStatus"); // -1: nothing cached
        QTest::addColumn<int>("fromWork");
        QTest::addColumn<int>("toStatus");
        QTest::addColumn<int>("toWork");
        QTest::addColumn<QStringList>("signalNames");
        const int all = R::SignsOn | R::StartsLoggingTime | R::ReturnsFromAway | R::ReturnsFromBusy;
        const int popup = R::PopupMessage;
        QTest::newRow("empty cache, online: signs on") << all << popup << -1 << 0 << int(Zirko::Available) << 0
                                                       << QStringList{"userIsAvailable"};
        QTest::newRow("empty cache, working: both") << all << popup << -1 << 0 << int(Zirko::Busy) << 1
                                                    << QStringList{"userIsAvailable", "userIsWorking"};
        QTest::newRow("offline to away: signs on") << all << popup << int(Zirko::Offline) << 0 << int(Zirko::Away)
                                                   << 0 << QStringList{"userIsAvailable"};
        QTest::newRow("busy to available") << all << popup << int(Zirko::Busy) << 0 << int(Zirko::Available) << 0
                                           << QStringList{"userHasReturnsFromBusy"};
        QTest::newRow("away to available") << all << popup << int(Zirko::Away) << 0 << int(Zirko::Available) << 0
                                           << QStringList{"userHasReturnsFromAway"};
        QTest::newRow("away to online (5): nothing") << all << popup << int(Zirko::Away) << 0 << int(Zirko::Online)
                                                     << 0 << QStringList{};
        QTest::newRow("away to busy: nothing") << all << popup << int(Zirko::Away) << 0 << int(Zirko::Busy) << 0
                                               << QStringList{};
        QTest::newRow("work mode 0 to 1") << all << popup << int(Zirko::Busy) << 0 << int(Zirko::Busy) << 1
                                          << QStringList{"userIsWorking"};
        QTest::newRow("event not in the rule") << int(R::SignsOn) << popup << int(Zirko::Busy) << 0
                                               << int(Zirko::Available) << 0 << QStringList{};
        QTest::newRow("popup and chat: the notice only")
            << int(R::StartsLoggingTime) << int(R::PopupMessage | R::OpenChat) << int(Zirko::Available) << 0
            << int(Zirko::Available) << 1 << QStringList{"userIsWorking"};
        QTest::newRow("chat") << int(R::SignsOn) << int(R::OpenChat) << int(Zirko::Offline) << 0
                              << int(Zirko::Available) << 0 << QStringList{"startConversationRequest"};
        QTest::newRow("popup and sound") << int(R::ReturnsFromAway) << int(R::PopupMessage | R::PlaySound)
                                         << int(Zirko::Away) << 0 << int(Zirko::Available) << 0
                                         << QStringList{"userHasReturnsFromAway", "playSoundRequest"};
        QTest::newRow("chat and sound") << int(R::ReturnsFromBusy) << int(R::OpenChat | R::PlaySound)
                                        << int(Zirko::Busy) << 0 << int(Zirko::Available) << 0
                                        << QStringList{"startConversationRequest", "playSoundRequest"};
    }

    void evaluate()
    {
        QFETCH(int, events);
        QFETCH(int, actions);
        QFETCH(int, fromStatus);
        QFETCH(int, fromWork);
        QFETCH(int, toStatus);
        QFETCH(int, toWork);
        QFETCH(QStringList, signalNames);
        CRosterNotificationModel model;
        model.loadNotifications();
        setState(qMax(fromStatus, 0), fromWork);
        model.addNotification(m_ab, R(R::UserEvents(events), R::UserEventActions(actions), true));
        if (fromStatus < 0)
            model.clearCache();
        setState(toStatus, toWork);
        SignalLog log(&model);
        model.processNotifications(m_ab);
        QCOMPARE(log.names, signalNames);
        // The state is remembered: the same row again fires nothing.
        log.names.clear();
        model.processNotifications(m_ab, m_ab, m_roster);
        QCOMPARE(log.names, QStringList());
    }

    // "Notify only once" is used up by the evaluation that fires, not by one
    // that fires nothing.
    void onceRule()
    {
        CRosterNotificationModel model;
        model.loadNotifications();
        setState(Zirko::Away, 0);
        model.addNotification(m_ab, R(R::ReturnsFromAway, R::PopupMessage, false));
        SignalLog log(&model);
        setState(Zirko::Busy, 0);
        model.processNotifications(m_ab);
        QCOMPARE(log.names, QStringList());
        QCOMPARE(model.userIds(), QStringList{"ab"});
        setState(Zirko::Away, 0);
        model.processNotifications(m_ab);
        setState(Zirko::Available, 0);
        model.processNotifications(m_ab);
        QCOMPARE(log.names, (QStringList{"userHasReturnsFromAway", "notificationRemoved"}));
        QVERIFY(model.userIds().isEmpty());
        QCOMPARE(fileBytes(), QByteArray());
    }

    void processRange()
    {
        CRosterNotificationModel model;
        model.loadNotifications();
        const QModelIndex cd = m_roster->member("cd");
        model.addNotification(m_ab, R(R::SignsOn, R::PopupMessage, true));
        model.addNotification(cd, R(R::SignsOn, R::OpenChat, true));
        setState(Zirko::Available, 0);
        m_roster->setData(cd, int(Zirko::Away), CRosterModel::StatusRole);
        SignalLog log(&model);
        TraceCapture trace;
        model.processNotifications(m_ab, cd, nullptr);
        QVERIFY(trace.contains(": model is null"));
        QCOMPARE(log.names, QStringList());
        model.processNotifications(m_ab, cd, m_roster);
        QCOMPARE(log.names, (QStringList{"userIsAvailable", "startConversationRequest"}));
        // Rows without a user id or a rule only trace.
        model.processNotifications(m_roster->index(0, 0));
        QVERIFY(trace.contains(": uid is empty"));
        model.removeNotification(cd);
        model.processNotifications(cd);
        QVERIFY(trace.contains(": notification is null"));
    }

    void addIgnoresRowsWithoutId()
    {
        CRosterNotificationModel model;
        model.loadNotifications();
        model.addNotification(QModelIndex(), R(R::SignsOn, R::PopupMessage, true));
        model.addNotification(m_roster->index(0, 0), R(R::SignsOn, R::PopupMessage, true));
        QVERIFY(model.userIds().isEmpty());
        QVERIFY(!model.removeNotification(m_roster->index(0, 0)));
        QVERIFY(model.notification("ab").isNull());
    }
};

QTEST_MAIN(RosterNotificationTest)
#include "tst_rosternotification.moc"
