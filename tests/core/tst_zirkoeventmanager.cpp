#include <QtTest>

#include <atomic>

#include "core/zirkoeventmanager.h"
#include "support/tracecapture.h"

namespace {

// An event of any type with a number as payload; counts its living instances
// so that tests can see every event and copy deleted.
class TestEvent : public ZirkoEvent
{
public:
    TestEvent(ZirkoType type, int value) : ZirkoEvent(type), m_value(value) { ++alive; }
    ~TestEvent() override { --alive; }
    ZirkoEvent *clone() const override
    {
        return withAcceptedFlag(new TestEvent(ZirkoType(type()), m_value));
    }
    int value() const { return m_value; }

    static std::atomic<int> alive;

private:
    int m_value;
};
std::atomic<int> TestEvent::alive{0};

class Receiver : public QObject
{
public:
    explicit Receiver(const QString &name, QStringList *deliveries = nullptr)
        : m_deliveries(deliveries)
    {
        setObjectName(name);
    }

    QList<int> types;
    QList<int> values;

protected:
    void customEvent(QEvent *event) override
    {
        types.append(event->type());
        values.append(static_cast<TestEvent *>(event)->value());
        if (m_deliveries)
            m_deliveries->append(objectName());
    }

private:
    QStringList *m_deliveries;
};

// Lives in another thread and deletes itself there after a few copies.
class ShortLivedReceiver : public QObject
{
public:
    explicit ShortLivedReceiver(int copies) : m_left(copies) {}

protected:
    void customEvent(QEvent *) override
    {
        if (--m_left == 0)
            deleteLater();
    }

private:
    int m_left;
};

QString objectText(QObject *object)
{
    QString text;
    QDebug(&text) << object;
    return text.trimmed();
}

ZirkoEventManager *bus()
{
    return ZirkoEventManager::instance();
}

void deliver()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace

using Types = QList<ZirkoEvent::ZirkoType>;

class ZirkoEventManagerTest : public QObject
{
    Q_OBJECT
    QScopedPointer<TraceCapture> m_trace;

private slots:
    void initTestCase()
    {
        // The manager's trace lines, for the tests and out of the test output.
        m_trace.reset(new TraceCapture(
            [](const QString &line) { return line.startsWith(QLatin1String("ZirkoEventManager")); }));
    }

    void init()
    {
        m_trace->take();
    }

    void cleanup()
    {
        deliver();
        QCOMPARE(TestEvent::alive.load(), 0);
    }

    void receivesOnlyItsTypes()
    {
        Receiver r(QStringLiteral("r"));
        bus()->registerReceiver(&r, Types{ZirkoEvent::TimeTracking, ZirkoEvent::ExitRequest});
        bus()->sendEvent(new TestEvent(ZirkoEvent::Memo, 1));
        bus()->sendEvent(new TestEvent(ZirkoEvent::TimeTracking, 2));
        bus()->sendEvent(new TestEvent(ZirkoEvent::SignIn, 3));
        bus()->sendEvent(new TestEvent(ZirkoEvent::ExitRequest, 4));
        deliver();
        QCOMPARE(r.types, (QList<int>{ZirkoEvent::TimeTracking, ZirkoEvent::ExitRequest}));
        QCOMPARE(r.values, (QList<int>{2, 4}));
    }

    void newestRegistrationFirst()
    {
        QStringList deliveries;
        Receiver a(QStringLiteral("a"), &deliveries);
        Receiver b(QStringLiteral("b"), &deliveries);
        Receiver c(QStringLiteral("c"), &deliveries);
        bus()->registerReceiver(&a, ZirkoEvent::Snapshot);
        bus()->registerReceiver(&b, ZirkoEvent::Snapshot);
        bus()->registerReceiver(&c, ZirkoEvent::Snapshot);
        QCOMPARE(bus()->receivers(ZirkoEvent::Snapshot), (QList<QObject *>{&c, &b, &a}));

        m_trace->take();
        bus()->sendEvent(new TestEvent(ZirkoEvent::Snapshot, 7));
        QCOMPARE(m_trace->take(), (QStringList{
                     QStringLiteral("ZirkoEventManager::sendEvent : event type  ZirkoEvent::Snapshot"),
                     QStringLiteral("ZirkoEventManager: send to  ") + objectText(&c),
                     QStringLiteral("ZirkoEventManager: send to  ") + objectText(&b),
                     QStringLiteral("ZirkoEventManager: send to  ") + objectText(&a)}));
        deliver();
        QCOMPARE(deliveries, (QStringList{"c", "b", "a"}));
    }

    void sender_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("deliveries");
        QTest::newRow("registered sender is skipped") << "a" << QStringList{"b"};
        QTest::newRow("no sender") << QString() << QStringList{"b", "a"};
        QTest::newRow("unregistered sender") << "other" << QStringList{"b", "a"};
    }
    void sender()
    {
        QFETCH(QString, sender);
        QFETCH(QStringList, deliveries);
        QStringList seen;
        Receiver a(QStringLiteral("a"), &seen);
        Receiver b(QStringLiteral("b"), &seen);
        Receiver other(QStringLiteral("other"));
        bus()->registerReceiver(&a, ZirkoEvent::ContractChanged);
        bus()->registerReceiver(&b, ZirkoEvent::ContractChanged);
        QObject *from = sender == "a" ? static_cast<QObject *>(&a)
                        : sender == "other" ? &other : nullptr;
        bus()->sendEvent(new TestEvent(ZirkoEvent::ContractChanged, 1), from);
        deliver();
        QCOMPARE(seen, deliveries);
    }

    void eventWithoutReceiverIsDeleted_data()
    {
        QTest::addColumn<bool>("senderRegistered");
        QTest::newRow("nobody registered") << false;
        QTest::newRow("only the sender registered") << true;
    }
    void eventWithoutReceiverIsDeleted()
    {
        QFETCH(bool, senderRegistered);
        Receiver sender(QStringLiteral("sender"));
        if (senderRegistered)
            bus()->registerReceiver(&sender, ZirkoEvent::CacheFull);
        m_trace->take();
        bus()->sendEvent(new TestEvent(ZirkoEvent::CacheFull, 1), &sender);
        QCOMPARE(TestEvent::alive.load(), 0);
        QCOMPARE(m_trace->take(), QStringList{
                     QStringLiteral("ZirkoEventManager::sendEvent : event type  ZirkoEvent::CacheFull")});
        deliver();
        QVERIFY(sender.types.isEmpty());
    }

    void registrationLines()
    {
        Receiver r(QStringLiteral("r"));
        const QString target = objectText(&r);
        bus()->registerReceiver(&r, Types{ZirkoEvent::SignIn, ZirkoEvent::UserApiData});
        bus()->registerReceiver(&r, ZirkoEvent::SignIn);
        QCOMPARE(m_trace->take(), (QStringList{
                     QStringLiteral("ZirkoEventManager::registerReceiver : target  %1  event  ZirkoEvent::SignIn").arg(target),
                     QStringLiteral("ZirkoEventManager::registerReceiver : target  %1  event  Zirko::UserApiData").arg(target),
                     QStringLiteral("ZirkoEventManager::registerReceiver : target  %1  event  ZirkoEvent::SignIn").arg(target),
                     QStringLiteral("ZirkoEventManager::registerReceiver : this object %1 already registered as handler for this event ZirkoEvent::SignIn").arg(target)}));

        // Still one entry, so one copy per event.
        QCOMPARE(bus()->receivers(ZirkoEvent::SignIn), QList<QObject *>{&r});
        bus()->sendEvent(new TestEvent(ZirkoEvent::SignIn, 5));
        deliver();
        QCOMPARE(r.values, QList<int>{5});
    }

    void removal_data()
    {
        QTest::addColumn<Types>("registered");
        QTest::addColumn<Types>("removed"); // empty: the whole receiver
        QTest::addColumn<QStringList>("lines"); // %1 is the receiver
        QTest::addColumn<Types>("left");

        const QString entry = QStringLiteral("ZirkoEventManager::removeReceiver : object  %1");
        const QString done = QStringLiteral("ZirkoEventManager::removeReceiver : object successfully removed!");
        const QString none = QStringLiteral("ZirkoEventManager::removeReceiver : no objects removed ...");
        QTest::newRow("one registered type")
            << Types{ZirkoEvent::Idle} << Types{ZirkoEvent::Idle} << QStringList{entry, done} << Types{};
        QTest::newRow("a type it is not registered for")
            << Types{ZirkoEvent::Idle} << Types{ZirkoEvent::SignIn} << QStringList{entry, none}
            << Types{ZirkoEvent::Idle};
        QTest::newRow("Null removes nothing")
            << Types{ZirkoEvent::Idle} << Types{ZirkoEvent::Null}
            << QStringList{entry, QStringLiteral("ZirkoEventManager::removeReceiver : Could not find key for receiver  %1")}
            << Types{ZirkoEvent::Idle};
        QTest::newRow("list in list order")
            << Types{ZirkoEvent::Idle, ZirkoEvent::Memo} << Types{ZirkoEvent::Memo, ZirkoEvent::SignIn, ZirkoEvent::Idle}
            << QStringList{entry, done, entry, none, entry, done} << Types{};
        QTest::newRow("whole receiver")
            << Types{ZirkoEvent::Idle, ZirkoEvent::Memo} << Types{}
            << QStringList{entry, done, entry, done} << Types{};
        QTest::newRow("whole receiver never registered")
            << Types{} << Types{}
            << QStringList{QStringLiteral("ZirkoEventManager::removeReceiver : seems like  %1  isn't registered as receiver")}
            << Types{};
    }
    void removal()
    {
        QFETCH(Types, registered);
        QFETCH(Types, removed);
        QFETCH(QStringList, lines);
        QFETCH(Types, left);
        Receiver r(QStringLiteral("r"));
        bus()->registerReceiver(&r, registered);
        m_trace->take();
        if (removed.isEmpty())
            bus()->removeReceiver(&r);
        else
            bus()->removeReceiver(&r, removed);
        for (QString &line : lines)
            line.replace(QLatin1String("%1"), objectText(&r));
        QCOMPARE(m_trace->take(), lines);
        for (ZirkoEvent::ZirkoType type : registered)
            QCOMPARE(bus()->receivers(type).contains(&r), left.contains(type));
    }

    void destroyedReceiverIsDropped()
    {
        auto *r = new Receiver(QStringLiteral("gone"));
        const Types types{ZirkoEvent::TimeTracking, ZirkoEvent::ExitRequest, ZirkoEvent::Maintenance};
        bus()->registerReceiver(r, types);
        m_trace->take();
        delete r;

        // One destruction notice per registration: the first removes all three
        // entries, the later ones find nothing.
        const QStringList lines = m_trace->take();
        QCOMPARE(lines.filter(QStringLiteral(": object successfully removed!")).size(), 3);
        QCOMPARE(lines.filter(QStringLiteral("isn't registered as receiver")).size(), 2);
        QCOMPARE(lines.size(), 8);
        for (ZirkoEvent::ZirkoType type : types) {
            QVERIFY(bus()->receivers(type).isEmpty());
            bus()->sendEvent(new TestEvent(type, 1));
        }
        QCOMPARE(m_trace->take().filter(QStringLiteral("send to")), QStringList());
    }

    void removedReceiverKeepsDestructionWatch()
    {
        auto *r = new Receiver(QStringLiteral("removed"));
        bus()->registerReceiver(r, ZirkoEvent::Idle);
        bus()->removeReceiver(r);
        m_trace->take();
        delete r;
        QCOMPARE(m_trace->take().filter(QStringLiteral("isn't registered as receiver")).size(), 1);
    }

    void pendingCopyOfDestroyedReceiverIsDiscarded()
    {
        QStringList deliveries;
        auto *doomed = new Receiver(QStringLiteral("doomed"), &deliveries);
        Receiver survivor(QStringLiteral("survivor"), &deliveries);
        bus()->registerReceiver(&survivor, ZirkoEvent::Idle);
        bus()->registerReceiver(doomed, ZirkoEvent::Idle);
        bus()->sendEvent(new TestEvent(ZirkoEvent::Idle, 1));
        QCOMPARE(TestEvent::alive.load(), 2);
        delete doomed;
        QCOMPARE(TestEvent::alive.load(), 1);
        deliver();
        QCOMPARE(deliveries, QStringList{"survivor"});
    }

    void copiesKeepAcceptedFlag_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("not accepted") << false;
    }
    void copiesKeepAcceptedFlag()
    {
        QFETCH(bool, accepted);
        struct Probe : QObject
        {
            QList<bool> flags;
            void customEvent(QEvent *event) override { flags.append(event->isAccepted()); }
        } probe;
        bus()->registerReceiver(&probe, ZirkoEvent::Snapshot);
        auto *event = new TestEvent(ZirkoEvent::Snapshot, 1);
        event->setAccepted(accepted);
        bus()->sendEvent(event);
        deliver();
        QCOMPARE(probe.flags, QList<bool>{accepted});
    }

    // Worker threads send while the GUI thread registers, removes and destroys
    // receivers, and receivers in another thread destroy themselves.
    void crossThreadSends()
    {
        const ZirkoEvent::ZirkoType type = ZirkoEvent::Idle;
        const int senderCount = 3;
        const int rounds = 200;

        Receiver stable(QStringLiteral("stable"));
        bus()->registerReceiver(&stable, type);

        QThread host;
        host.start();
        QList<QPointer<QObject>> hosted;

        std::atomic<bool> stop{false};
        std::atomic<int> sent{0};
        QList<QThread *> senders;
        for (int s = 0; s < senderCount; ++s) {
            senders.append(QThread::create([&stop, &sent, type] {
                // Capped so that the receivers' queues stay short.
                for (int n = 0; n < 2000 && !stop; ++n) {
                    bus()->sendEvent(new TestEvent(type, n));
                    ++sent;
                    QThread::yieldCurrentThread();
                }
            }));
            senders.last()->start();
        }

        // Churn until the senders have clearly been running alongside.
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; (round < rounds || sent < 2 * rounds) && clock.elapsed() < 20000; ++round) {
            auto *churn = new Receiver(QStringLiteral("churn"));
            bus()->registerReceiver(churn, Types{type, ZirkoEvent::Memo});
            QCoreApplication::processEvents();
            if (round % 2)
                bus()->removeReceiver(churn, type);
            delete churn;

            // Guarded before registration: it may be gone right after.
            auto *shortLived = new ShortLivedReceiver(1 + round % 3);
            hosted.append(shortLived);
            shortLived->moveToThread(&host);
            bus()->registerReceiver(shortLived, type);
        }
        const int sentWhileChurning = sent;
        stop = true;
        for (QThread *thread : senders) {
            QVERIFY(thread->wait(10000));
            delete thread;
        }

        deliver();

        // The survivors go in their own thread, where they may still be busy.
        QObject hostContext;
        hostContext.moveToThread(&host);
        QMetaObject::invokeMethod(&hostContext, [&hosted] { qDeleteAll(hosted); },
                                  Qt::BlockingQueuedConnection);
        host.quit();
        QVERIFY(host.wait(10000));

        QVERIFY(sentWhileChurning >= 2 * rounds);
        QCOMPARE(stable.values.size(), sent.load());
        QCOMPARE(bus()->receivers(type), QList<QObject *>{&stable});
        QCOMPARE(bus()->receivers(ZirkoEvent::Memo), QList<QObject *>());
    }
};

QTEST_GUILESS_MAIN(ZirkoEventManagerTest)
#include "tst_zirkoeventmanager.moc"
