#include <QtTest>

#include "account/ccredentialsverificator.h"
#include "core/configv2.h"
#include "account/contratslistevent.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "network/serverresponseevent.h"
#include "account/teamcache.h"
#include "account/teamlistevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cdiskcache.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworksession.h"
#include "network/sessionid.h"
#include "support/droppinglistener.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"

static const char *const ReceiverPath = "/client/receiver/";
static const char *const LoginPath = "/api/auth/v1/login";

using TestSupport::storeSetting;
using TestSupport::storedSetting;

// The log-in answer of the web API for a user without a chosen contract.
static QJsonObject loginAnswer(const QJsonObject &extra = QJsonObject(), const QString &word = "S_AUTHZERR",
                               int http = 200)
{
    QJsonObject response{{"first_name", "Alice"},
                         {"last_name", "Lee"},
                         {"login", "alice-id"},
                         {"cache_size", 300},
                         {"teams", QJsonArray{QJsonObject{{"id", "acme"}, {"name", "Acme"}}}},
                         {"contracts", QJsonArray{QJsonObject{{"name", "Logo"}, {"contract_id", "c1"},
                                                              {"team_id", "acme"}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        response.insert(it.key(), it.value());
    return QJsonObject{{"path", ReceiverPath}, {"status", http}, {"status_word", word}, {"response", response}};
}

// Everything one verificator said, in order, with what the settings held
// when it said it.
struct Record : public QObject
{
    QStringList said;
    QList<int> trustWhenSaid;
    QList<QString> idWhenSaid;
    QPointer<CCredentialsVerificator> v;

    explicit Record(CCredentialsVerificator *verificator)
        : v(verificator)
    {
        auto note = [this](const QString &what) {
            said << what;
            trustWhenSaid << storedSetting("UserSettings/trustLevel").toInt();
            idWhenSaid << storedSetting("UserSettings/userId_received").toString();
        };
        connect(v, &CCredentialsVerificator::sureCredentials, this,
                [note](const QString &user, const QString &id, const QString &) { note("sure " + user + " " + id); });
        connect(v, &CCredentialsVerificator::failed, this, [note] { note("failed"); });
        connect(v, &CCredentialsVerificator::error, this, [note](const QString &text) { note("error " + text); });
        connect(v, &CCredentialsVerificator::nearTheDestruction, this, [note] { note("near"); });
        connect(v, &CCredentialsVerificator::aborted, this, [note] { note("aborted"); });
        connect(v, &CCredentialsVerificator::cacheSize, this, [note](int n) { note("cache " + QString::number(n)); });
        connect(v, &CCredentialsVerificator::bang_start_xmpp, this,
                [note](const QString &id, const QString &) { note("xmpp " + id); });
        connect(v, &CCredentialsVerificator::networkIsDown, this, [this] { ++networkDown; });
    }
    int networkDown = 0;
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &s : said)
            n += s.startsWith(prefix);
        return n;
    }
};

// Application events the verificator sends.
class EventReceiver : public QObject
{
public:
    QStringList events;

protected:
    void customEvent(QEvent *event) override
    {
        switch (int(event->type())) {
        case ZirkoEvent::TeamList:
            events << QStringLiteral("teams %1").arg(static_cast<TeamListEvent *>(event)->teams().size());
            break;
        case ZirkoEvent::ContractsListLodaed:
            events << QStringLiteral("contracts %1").arg(static_cast<ContratsListEvent *>(event)->contracts().size());
            break;
        case ZirkoEvent::ServerResponseEvent:
            events << QStringLiteral("response %1")
                          .arg(static_cast<ServerResponseEvent *>(event)->response().serverError().code());
            break;
        default:
            break;
        }
    }
};

class CredentialsVerificatorTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;
    EventReceiver m_events;

    void pointAt(const QUrl &receiver, const QUrl &login)
    {
        storeSetting("ZirkoServerTemplates/SnapshotPath", receiver.toString());
        storeSetting("ZirkoServerTemplates/SessionIdPath", login.toString());
    }
    // Stored credentials that an earlier sign-in accepted.
    static void storeAccepted(const QString &user, const QString &password, int trust)
    {
        CUserData::setUserIdEntered(user);
        CUserData::setUserIdReceived(user + "-id");
        CUserData::savePassword(password);
        storeSetting("UserSettings/trustLevel", trust);
    }
    static CNetworkSession *loginSession(CCredentialsVerificator *v)
    {
        return v->findChild<CNetworkSession *>(QString(), Qt::FindDirectChildrenOnly);
    }

private slots:
    void initTestCase()
    {
        SessionId::registerMetaType();
        ConfigV2::set_path2files(TestSupport::configDir());
        QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        ZirkoEventManager::instance()->registerReceiver(
            &m_events, {ZirkoEvent::TeamList, ZirkoEvent::ContractsListLodaed, ZirkoEvent::ServerResponseEvent});
        CCredentialsVerificator::setNoCheckInterval(1000);
    }
    void init()
    {
        QFile::remove(TestSupport::configDir() + "/KVX.conf");
        QFile::remove(TestSupport::configDir() + "/KVX_passwords.conf");
        QFile::remove(TeamCache::fileName());
        CUserData::setPassword(QString());
        SessionId().save();
        QVERIFY(m_server.clearRules());
        pointAt(m_server.url(ReceiverPath), m_server.url(LoginPath));
        m_events.events.clear();
        CNetworkConfig::setTimeout(0);
    }

    void stateNames_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "aborted";
        QTest::newRow("1") << 1 << "init";
        QTest::newRow("2") << 2 << "wrong_password";
        QTest::newRow("3") << 3 << "in_progress";
        QTest::newRow("4") << 4 << "timeout";
        QTest::newRow("5") << 5 << "network_error";
        QTest::newRow("6") << 6 << "successful";
        QTest::newRow("7") << 7 << "invalid value=7";
        QTest::newRow("-1") << -1 << "invalid value=-1";
    }
    void stateNames()
    {
        QFETCH(int, state);
        QFETCH(QString, name);
        QCOMPARE(CCredentialsVerificator::credentialsStateName(state), name);
    }

    void productionNoCheckInterval()
    {
        CCredentialsVerificator::setNoCheckInterval(0);
        QCOMPARE(CCredentialsVerificator::noCheckInterval(), 15000);
        CCredentialsVerificator::setNoCheckInterval(1000);
    }

    // The stand-in's account table, both checks answered: the login request
    // carries the fields of a client log-in, the answer's lists travel as
    // events, and the verification stays alive, reporting each check.
    void acceptedByBothChecks()
    {
        auto *v = new CCredentialsVerificator;
        Record record(v);
        v->startVerification("alice", "Secr3t pass");
        QTRY_COMPARE(record.count("sure"), 2);
        QVERIFY(record.said.contains("cache 500"));
        QCOMPARE(record.count("near"), 0);
        QCOMPARE(record.said.count("sure alice alice"), 2);
        // Stored before the signal was emitted.
        const int first = record.said.indexOf("sure alice alice");
        QCOMPARE(record.trustWhenSaid.at(first), 1);
        QCOMPARE(record.idWhenSaid.at(first), QStringLiteral("alice"));
        QCOMPARE(v->trustLevel(), 2);
        QCOMPARE(CDiskCache::capacity(), qint64(500));
        QTRY_VERIFY(m_events.events.contains("teams 1"));
        QVERIFY(m_events.events.contains("contracts 1"));
        QCOMPARE(TeamCache::teamList().size(), 1);
        QCOMPARE(CUserData::userName(), QStringLiteral("Alice Lee"));

        const QList<QJsonObject> requests = m_server.requests();
        QJsonObject login;
        for (const QJsonObject &r : requests) {
            if (r.value("path").toString() == ReceiverPath)
                login = r;
        }
        const QJsonObject fields = login.value("fields").toObject();
        QCOMPARE(fields.value("status").toString(), QStringLiteral("C_LOGIN"));
        QCOMPARE(fields.value("user").toString(), QStringLiteral("alice"));
        QCOMPARE(fields.value("password").toString(), QStringLiteral("Secr3t pass"));
        QCOMPARE(fields.value("uid").toString(), CUserData::guid());
        QCOMPARE(fields.value("version").toString(), QStringLiteral("Linux/3.12.19"));
        QVERIFY(fields.value("os").toString().startsWith("Linux "));
        QVERIFY(!fields.value("computer").toString().isEmpty());
        const qint64 stamp = fields.value("timestamp").toString().toLongLong();
        QVERIFY(qAbs(stamp - QDateTime::currentSecsSinceEpoch()) < 60);
        QVERIFY(!fields.contains("contract_id"));
        delete v;
    }

    // One login answer decides while the session-id request stays silent.
    void loginAnswers_data()
    {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("events");
        const QStringList sure{"cache 300", "sure bob alice-id"};
        QTest::newRow("authorization error: accepted") << loginAnswer() << int(CredentialsState::successful) << sure
                                                       << QString() << QStringList{"contracts 1", "teams 1"};
        QTest::newRow("authentication error: rejected")
            << loginAnswer({}, "S_AUTHERR") << int(CredentialsState::wrong_password)
            << QStringList{"error Invalid username and/or password", "failed", "near"} << QString()
            << QStringList{"response 1"};
        // The request road turns another HTTP status into a network error.
        QTest::newRow("authorization error with HTTP 500")
            << loginAnswer({}, "S_AUTHZERR", 500) << int(CredentialsState::network_error) << QStringList()
            << QString() << QStringList();
        QTest::newRow("plain S_OK changes nothing")
            << loginAnswer({}, "S_OK") << int(CredentialsState::in_progress) << QStringList() << QString()
            << QStringList();
        QTest::newRow("version error changes nothing")
            << loginAnswer({}, "S_VERERR") << int(CredentialsState::in_progress) << QStringList() << QString()
            << QStringList();
        QTest::newRow("unreadable cache size")
            << loginAnswer({{"cache_size", "lots"}}) << int(CredentialsState::successful)
            << QStringList{"sure bob alice-id"} << "CCredentialsVerificator: error while parse cache size"
            << QStringList{"contracts 1", "teams 1"};
        QTest::newRow("cache size 0")
            << loginAnswer({{"cache_size", 0}}) << int(CredentialsState::successful)
            << QStringList{"sure bob alice-id"} << "CCredentialsVerificator: cache size 0 ignored"
            << QStringList{"contracts 1", "teams 1"};
        QTest::newRow("negative cache size")
            << loginAnswer({{"cache_size", "-5"}}) << int(CredentialsState::successful)
            << QStringList{"sure bob alice-id"} << "CCredentialsVerificator: cache size -5 ignored"
            << QStringList{"contracts 1", "teams 1"};
        QTest::newRow("empty lists: the teams event still goes")
            << loginAnswer({{"teams", QJsonArray()}, {"contracts", QJsonArray()}})
            << int(CredentialsState::successful) << sure << QString() << QStringList{"teams 0"};
    }
    void loginAnswers()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(int, state);
        QFETCH(QStringList, said);
        QFETCH(QString, warning);
        QFETCH(QStringList, events);
        CDiskCache::setCapacity(77);
        QVERIFY(m_server.setRules({rule, QJsonObject{{"path", LoginPath}, {"silence", true}}}));
        TraceCapture trace;
        auto *v = new CCredentialsVerificator;
        Record record(v);
        v->startVerification("bob", "pw-b0b");
        QVERIFY(m_server.waitForRequests(2));
        if (state == CredentialsState::network_error) {
            QTRY_VERIFY(trace.contains("initBackoffTimer : retry 1"));
        } else if (said.isEmpty()) {
            QTRY_VERIFY(trace.contains("answer changes nothing"));
        } else {
            QTRY_COMPARE(record.said, said);
        }
        QTest::qWait(200);
        QCOMPARE(record.said, said);
        if (record.v && state != CredentialsState::network_error)
            QCOMPARE(v->loginState(), state);
        if (!warning.isEmpty())
            QVERIFY(trace.contains(warning));
        QCOMPARE(CDiskCache::capacity(), qint64(record.count("cache") ? 300 : 77));
        QTRY_COMPARE(m_events.events, events);
        if (state == CredentialsState::wrong_password) {
            QCOMPARE(record.trustWhenSaid.at(record.said.indexOf("failed")), -1);
            QTRY_VERIFY(!record.v);
        } else if (state == CredentialsState::successful) {
            QCOMPARE(record.trustWhenSaid.last(), 1);
            QCOMPARE(record.idWhenSaid.last(), QStringLiteral("alice-id"));
        }
        // An empty team list is never written over the cached one.
        QCOMPARE(TeamCache::teamList().size(), events.contains("teams 1") ? 1 : 0);
        delete record.v.data();
    }

    // A time-out runs the decision twice: first as a network error, then as
    // a time-out; untrusted, each starts the login back-off timer.
    void timeoutDecidesTwice()
    {
        CNetworkConfig::setTimeout(600);
        // The session-id check gets an answer that decides nothing, so every
        // decision here comes from the login request.
        QVERIFY(m_server.setRules({QJsonObject{{"path", ReceiverPath}, {"silence", true}},
                                   QJsonObject{{"path", LoginPath}, {"status_word", "S_VERERR"}}}));
        TraceCapture trace([](const QString &line) { return line.contains("CCredentialsVerificator::"); });
        auto *v = new CCredentialsVerificator;
        Record record(v);
        v->startVerification("bob", "pw-b0b");
        QTRY_VERIFY(trace.contains("initBackoffTimer : retry 2"));
        const QStringList decisions = trace.matching("check_all_finished : at [0]");
        QVERIFY(decisions.size() >= 2);
        QVERIFY2(decisions.at(0).contains("login == network_error"), qPrintable(decisions.at(0)));
        QVERIFY2(decisions.at(1).contains("login == timeout"), qPrintable(decisions.at(1)));
        QVERIFY(record.networkDown >= 1);
        QCOMPARE(record.count("sure"), 0);
        delete v;
    }

    // The peer closing the connection after a complete answer is no failure;
    // before any answer it is one.
    void remoteHostClosed_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("after an answer") << true;
        QTest::newRow("before any answer") << false;
    }
    void remoteHostClosed()
    {
        QFETCH(bool, answered);
        QJsonObject rule = answered ? loginAnswer({}, "S_OK") : QJsonObject{{"path", ReceiverPath}, {"silence", true}};
        QVERIFY(m_server.setRules({rule, QJsonObject{{"path", LoginPath}, {"silence", true}}}));
        TraceCapture trace;
        auto *v = new CCredentialsVerificator;
        Record record(v);
        v->startVerification("bob", "pw-b0b");
        QVERIFY(m_server.waitForRequests(2));
        if (answered)
            QTRY_VERIFY(trace.contains("answer changes nothing"));
        CNetworkSession *session = loginSession(v);
        QVERIFY(session);
        emit session->networkError(CNetworkError(CNetworkError::RemoteHostClosedError, "closed"));
        QCOMPARE(v->loginState(), answered ? int(CredentialsState::in_progress) : int(CredentialsState::network_error));
        QCOMPARE(record.networkDown, answered ? 0 : 1);
        QCOMPARE(trace.contains("closed after the answer, ignored"), answered);
        delete v;
    }

    // Trusted stored credentials and a server that drops every connection:
    // no retry, accepted once the no-check interval has passed.
    void trustedAcceptedWithoutCheck()
    {
        storeAccepted("carol", "c4r0l", 1);
        DroppingListener listener;
        QVERIFY(listener.start());
        pointAt(listener.url(ReceiverPath), listener.url(LoginPath));
        auto *v = new CCredentialsVerificator;
        Record record(v);
        QElapsedTimer clock;
        clock.start();
        v->startVerification("carol", "c4r0l");
        QCOMPARE(v->trustLevel(), 1);
        QCOMPARE(record.said, QStringList{"xmpp carol-id"});
        QTRY_COMPARE_WITH_TIMEOUT(record.said, (QStringList{"xmpp carol-id", "sure carol carol-id", "near"}), 10000);
        QVERIFY(clock.elapsed() >= 1000);
        QCOMPARE(listener.count(), 2);
        QTRY_VERIFY(!record.v);
        QTest::qWait(300);
        QCOMPARE(listener.count(), 2);
    }

    // Untrusted, the same server is asked again and again at growing
    // intervals and the credentials are never accepted; a cancel ends it.
    void untrustedRetriedThenCancelled()
    {
        DroppingListener listener;
        QVERIFY(listener.start());
        pointAt(listener.url(ReceiverPath), listener.url(LoginPath));
        TraceCapture trace([](const QString &line) { return line.contains("initBackoffTimer"); });
        auto *v = new CCredentialsVerificator;
        Record record(v);
        v->startVerification("dave", "d4ve");
        // The first request of each check and three retries of the login.
        QTRY_VERIFY_WITH_TIMEOUT(listener.count() >= 5, 30000);
        QCOMPARE(record.count("sure"), 0);
        // The login timer's bound doubles with every start.
        const QStringList retries = trace.matching("initBackoffTimer : retry");
        QVERIFY(retries.size() >= 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(retries.at(i).endsWith(QStringLiteral("below %1 ms").arg(500 << i)), qPrintable(retries.at(i)));
        v->abort();
        QCOMPARE(record.said, (QStringList{"aborted", "near"}));
        QTRY_VERIFY(!record.v);
        const int after = listener.count();
        QTest::qWait(1000);
        QCOMPARE(listener.count(), after);
    }

    void abortWhileTrustedSaysNothing()
    {
        storeAccepted("carol", "c4r0l", 1);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "*"}, {"silence", true}}}));
        auto *v = new CCredentialsVerificator;
        Record record(v);
        v->startVerification("carol", "c4r0l");
        v->abort();
        QTest::qWait(1500);
        QCOMPARE(record.said, QStringList{"xmpp carol-id"});
        QVERIFY(record.v);
        delete v;
    }

    // Trust applies only to the stored user and password; an empty
    // argument keeps the previous value.
    void trustNeedsStoredCredentials_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("trust");
        QTest::newRow("same") << "carol" << "c4r0l" << 1 << 1;
        QTest::newRow("other password") << "carol" << "other" << 1 << 0;
        QTest::newRow("other user") << "erin" << "c4r0l" << 1 << 0;
        QTest::newRow("rejected before") << "carol" << "c4r0l" << -1 << -1;
    }
    void trustNeedsStoredCredentials()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, stored);
        QFETCH(int, trust);
        storeAccepted("carol", "c4r0l", stored);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "*"}, {"silence", true}}}));
        const int before = m_server.requests().size();
        QPointer<CCredentialsVerificator> v = new CCredentialsVerificator;
        v->startVerification(user, password);
        QCOMPARE(v->trustLevel(), trust);
        v->startVerification();
        QCOMPARE(v->trustLevel(), trust);
        QTRY_COMPARE(m_server.requests().size(), before + 4);
        for (const QJsonObject &request : m_server.requests().mid(before)) {
            const QJsonObject fields = request.value("fields").toObject();
            QCOMPARE(fields.value(fields.contains("user") ? "user" : "username").toString(), user);
            QCOMPARE(fields.value("password").toString(), password);
        }
        delete v.data();
    }

    // The chat check: an error only counts as a missing answer; success
    // accepts without storing the received id.
    void chatCheck_data()
    {
        QTest::addColumn<bool>("good");
        QTest::newRow("good") << true;
        QTest::newRow("bad") << false;
    }
    void chatCheck()
    {
        QFETCH(bool, good);
        storeAccepted("carol", "c4r0l", 1);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "*"}, {"silence", true}}}));
        auto *v = new CCredentialsVerificator;
        Record record(v);
        v->startVerification("carol", "c4r0l");
        QCOMPARE(v->chatState(), int(CredentialsState::in_progress));
        storeSetting("UserSettings/userId_received", "left alone");
        if (good)
            v->handle_xmpp_is_good();
        else
            v->handle_xmpp_is_bad();
        QCOMPARE(v->chatState(), good ? int(CredentialsState::successful) : int(CredentialsState::timeout));
        QCOMPARE(record.count("sure"), good ? 1 : 0);
        QCOMPARE(record.count("failed"), 0);
        if (good) {
            QCOMPARE(record.trustWhenSaid.last(), 1);
            QCOMPARE(record.idWhenSaid.last(), QStringLiteral("left alone"));
        }
        delete v;
    }
};

QTEST_MAIN(CredentialsVerificatorTest)
#include "tst_credentialsverificator.moc"
