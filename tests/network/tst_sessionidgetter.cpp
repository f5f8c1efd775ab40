#include <QtTest>

#include "core/clogger.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "core/userinformationevent.h"
#include "core/zirkoeventmanager.h"
#include "network/csessionidgetter.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

static const char *const LoginPath = "/api/auth/v1/login";

static void setSetting(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.setValue(key, value);
}

static qint64 inSeconds(qint64 seconds)
{
    return QDateTime::currentSecsSinceEpoch() + seconds;
}

// The login answer: the session and the user's names sit in objects of
// their own, as the web API sends them.
static QJsonObject loginAnswer(const QJsonObject &session, const QJsonObject &user = QJsonObject(),
                               const QString &statusWord = QStringLiteral("S_OK"))
{
    QJsonObject response;
    if (!session.isEmpty())
        response.insert("session", session);
    if (!user.isEmpty())
        response.insert("auth_user", user);
    return QJsonObject{{"path", LoginPath}, {"status_word", statusWord}, {"response", response}};
}

// Application events the getter sends.
class EventReceiver : public QObject
{
public:
    QStringList names;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Type(ZirkoEvent::UserInformation)) {
            auto *info = static_cast<UserInformationEvent *>(event);
            names << info->firstName() + QLatin1Char(' ') + info->lastName();
        }
    }
};

// What one getter emitted.
struct Outcome
{
    QList<SessionId> sessionIds;
    QStringList userIds;
    QStringList names;
    QList<int> zirkoErrors;
    int networkErrors = 0;
    int timeouts = 0;
    int missing = 0;    // answers that brought no session id
    bool ended = false;  // the request was sent and what came back was handled

    void listen(CSessionIdGetter *getter)
    {
        QObject::connect(getter, &CSessionIdGetter::sessionIdIsAvailable, getter,
                         [this](const SessionId &id, const QString &uid) {
                             sessionIds << id;
                             userIds << uid;
                         });
        QObject::connect(getter, &CSessionIdGetter::userInformation, getter,
                         [this](const QString &first, const QString &last) { names << first + ' ' + last; });
        QObject::connect(getter, &CSessionIdGetter::zirkoError, getter,
                         [this](const CZirkoNetworkError &error) { zirkoErrors << error.code(); });
        QObject::connect(getter, &CSessionIdGetter::networkError, getter, [this] { ++networkErrors; });
        QObject::connect(getter, &CSessionIdGetter::timeoutExpired, getter, [this] { ++timeouts; });
        QObject::connect(getter, &CSessionIdGetter::sessionIdMissing, getter, [this] { ++missing; });
    }
    int signalCount() const { return sessionIds.size() + names.size() + zirkoErrors.size(); }
};

class SessionIdGetterTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;
    QTemporaryDir m_logDir;

    // Runs one loadSessionId; with a request expected, waits for it and for
    // the connection to end.
    Outcome load(bool requestExpected, int *requestsSent = nullptr)
    {
        Outcome outcome;
        CSessionIdGetter getter;
        outcome.listen(&getter);
        const int before = m_server.requests().size();
        getter.loadSessionId(QStringLiteral("alice@example.com"), QStringLiteral("pa55word"));
        if (requestExpected) {
            // Whatever follows the answer has time to come as well.
            outcome.ended = m_server.waitForRequests(before + 1) && QTest::qWaitFor([&] {
                return outcome.signalCount() + outcome.networkErrors + outcome.timeouts + outcome.missing > 0;
            }, 3000);
            QTest::qWait(300);
        } else {
            QTest::qWait(200);
        }
        if (requestsSent)
            *requestsSent = m_server.requests().size() - before;
        return outcome;
    }

private slots:
    void initTestCase()
    {
        SessionId::registerMetaType();
        ConfigV2::set_path2files(TestSupport::configDir());
        QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        setSetting("ZirkoServerTemplates/SessionIdPath", m_server.url(LoginPath).toString());
        // Everything traced goes to a log file that the test reads.
        CLogger *logger = CLogger::instance();
        logger->setLogFilePath(m_logDir.filePath("zirko.log"));
        logger->setType(0);
        logger->installMsgHanlder();
    }
    void init()
    {
        setSetting("UserSettings/userId", "alice");
        SessionId().save();
        QVERIFY(m_server.clearRules());
    }

    void fetchedOnceThenReused()
    {
        EventReceiver receiver;
        ZirkoEventManager::instance()->registerReceiver(&receiver, ZirkoEvent::UserInformation);
        const qint64 till = inSeconds(3600);
        QVERIFY(m_server.setRules({loginAnswer({{"session_id", "S3cr3t-Sess10n"}, {"valid_till", QString::number(till)},
                                                {"uid", "alice"}},
                                               {{"first_name", "Ann"}, {"last_name", "Lee"}})}));
        int sent = 0;
        const Outcome first = load(true, &sent);
        QVERIFY(first.ended);
        QCOMPARE(sent, 1);
        // A complete answer is not followed by a network error.
        QCOMPARE(first.networkErrors, 0);
        QCOMPARE(first.sessionIds.size(), 1);
        QCOMPARE(first.sessionIds.first().id(), QStringLiteral("S3cr3t-Sess10n"));
        QCOMPARE(first.sessionIds.first().validTill(), QDateTime::fromSecsSinceEpoch(till));
        QCOMPARE(first.userIds, QStringList{"alice"});
        QCOMPARE(first.names, QStringList{"Ann Lee"});
        QTRY_COMPARE(receiver.names, QStringList{"Ann Lee"});

        const QJsonObject request = m_server.requests().last();
        QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(request.value("path").toString(), QString(LoginPath));
        QCOMPARE(request.value("field_order").toArray(), QJsonArray({"password", "username", "version"}));
        const QJsonObject fields = request.value("fields").toObject();
        QCOMPARE(fields.value("username").toString(), QStringLiteral("alice@example.com"));
        QCOMPARE(fields.value("password").toString(), QStringLiteral("pa55word"));
        QCOMPARE(fields.value("version").toString(), QStringLiteral("Linux/3.12.19"));

        // Stored, so the next getter hands it out at once without a request.
        QCOMPARE(SessionId::load().id(), QStringLiteral("S3cr3t-Sess10n"));
        const Outcome second = load(false, &sent);
        QCOMPARE(sent, 0);
        QCOMPARE(second.sessionIds.size(), 1);
        QCOMPARE(second.sessionIds.first().id(), QStringLiteral("S3cr3t-Sess10n"));
        QCOMPARE(second.userIds, QStringList{"alice"});
        QVERIFY(second.names.isEmpty());

        // Neither the id nor the password ever reached the log.
        QFile log(m_logDir.filePath("zirko.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("CSessionIdGetter::loadSessionId : use current"));
        QVERIFY(text.contains("SessionId (**************"));
        QVERIFY(!text.contains("S3cr3t-Sess10n"));
        QVERIFY(!text.contains("pa55word"));
        // Names from the answer are traced by size only.
        QVERIFY(!text.contains("\"Ann\""));
        QVERIFY(!text.contains("\"Lee\""));
    }

    // A stored session id is reused while at least 61 seconds remain and it
    // belongs to the signed-in user; otherwise a new one is fetched.
    void reuseOrFetch_data()
    {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("an hour left") << qint64(3600) << "alice" << false;
        QTest::newRow("63 s left") << qint64(63) << "alice" << false;
        QTest::newRow("60 s left") << qint64(60) << "alice" << true;
        QTest::newRow("expired") << qint64(-10) << "alice" << true;
        QTest::newRow("other user") << qint64(3600) << "bob" << true;
    }
    void reuseOrFetch()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(QString, uid);
        QFETCH(bool, fetched);
        SessionId(QStringLiteral("old-id"), QDateTime::fromSecsSinceEpoch(inSeconds(secondsLeft)), uid).save();
        QVERIFY(m_server.setRules({loginAnswer(
            {{"session_id", "new-id"}, {"valid_till", QString::number(inSeconds(7200))}, {"uid", "alice"}})}));
        int sent = 0;
        const Outcome outcome = load(fetched, &sent);
        QCOMPARE(outcome.ended, fetched);
        QCOMPARE(sent, fetched ? 1 : 0);
        QCOMPARE(outcome.sessionIds.size(), 1);
        QCOMPARE(outcome.sessionIds.first().id(), fetched ? QStringLiteral("new-id") : QStringLiteral("old-id"));
        QCOMPARE(SessionId::load().id(), fetched ? QStringLiteral("new-id") : QStringLiteral("old-id"));
    }

    void answers_data()
    {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<int>("sessionIds");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("zirkoErrors");
        QTest::addColumn<QString>("stored");
        const QString later = QString::number(inSeconds(3600));
        QTest::newRow("without names")
            << loginAnswer({{"session_id", "id-1"}, {"valid_till", later}, {"uid", "alice"}}) << 1 << QStringList()
            << QList<int>() << "id-1";
        QTest::newRow("names without session id")
            << loginAnswer({{"uid", "alice"}}, {{"first_name", "Ann"}, {"last_name", "Lee"}}) << 0
            << QStringList{"Ann Lee"} << QList<int>() << "";
        QTest::newRow("only a first name")
            << loginAnswer({{"session_id", "id-2"}, {"valid_till", later}, {"uid", "alice"}}, {{"first_name", "Ann"}})
            << 1 << QStringList() << QList<int>() << "id-2";
        QTest::newRow("server says S_AUTHERR")
            << loginAnswer({{"session_id", "id-3"}, {"valid_till", later}, {"uid", "alice"}}, {}, "S_AUTHERR") << 0
            << QStringList() << QList<int>{int(CZirkoNetworkError::AuthenticationError)} << "";
        QTest::newRow("HTTP 500")
            << QJsonObject{{"path", LoginPath}, {"status", 500},
                           {"json", QJsonObject{{"response", QJsonObject{{"session_id", "id-4"}}}}}}
            << 0 << QStringList() << QList<int>() << "";
    }
    void answers()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(int, sessionIds);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, zirkoErrors);
        QFETCH(QString, stored);
        QVERIFY(m_server.setRules({rule}));
        const Outcome outcome = load(true);
        QVERIFY(outcome.ended);
        QCOMPARE(outcome.sessionIds.size(), sessionIds);
        QCOMPARE(outcome.names, names);
        QCOMPARE(outcome.zirkoErrors, zirkoErrors);
        QCOMPARE(SessionId::load().id(), stored);
        // An answer without a session id says so, so that a waiting caller can end.
        QCOMPARE(outcome.missing, sessionIds == 0 ? 1 : 0);
    }

    // A "valid_till" that is no number stores a session that has already
    // ended: the next call fetches a new one.
    void unreadableValidTill()
    {
        QVERIFY(m_server.setRules({loginAnswer({{"session_id", "id-5"}, {"valid_till", "soon"}, {"uid", "alice"}})}));
        int sent = 0;
        const Outcome outcome = load(true, &sent);
        QVERIFY(outcome.ended);
        QCOMPARE(outcome.sessionIds.size(), 1);
        QCOMPARE(SessionId::load().id(), QStringLiteral("id-5"));
        QVERIFY(!SessionId::load().isValid());
        QVERIFY(load(true, &sent).ended);
        QCOMPARE(sent, 1);
    }

    void transportFailure()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", LoginPath}, {"cut_at", 5}}}));
        const Outcome outcome = load(true);
        QVERIFY(outcome.ended);
        QCOMPARE(outcome.networkErrors, 1);
        QCOMPARE(outcome.signalCount(), 0);
        QCOMPARE(outcome.missing, 0);
    }
    // The stand-in's own account table, without scripted rules: a known
    // account gets a session for its login, an unknown one an empty id,
    // which the getter does not hand out.
    void accountTable_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("uid");
        QTest::newRow("known") << "carol" << "c4r0l pw" << "carol-7";
        QTest::newRow("wrong password") << "carol" << "c4r0l" << QString();
        QTest::newRow("unknown user") << "dave" << "c4r0l pw" << QString();
    }
    void accountTable()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, uid);
        QVERIFY(m_server.setAccounts({QJsonObject{{"user", "carol"}, {"password", "c4r0l pw"}, {"login", "carol-7"},
                                                  {"first_name", "Carol"}, {"last_name", "Diaz"}}}));
        Outcome outcome;
        CSessionIdGetter getter;
        outcome.listen(&getter);
        const int before = m_server.requests().size();
        getter.loadSessionId(user, password);
        QVERIFY(m_server.waitForRequests(before + 1));
        QCOMPARE(m_server.requests().last().value("answered_by").toString(), QStringLiteral("path table"));
        QTRY_COMPARE(outcome.signalCount() > 0, true);
        if (uid.isEmpty()) {
            QVERIFY(outcome.sessionIds.isEmpty());
            QCOMPARE(outcome.zirkoErrors, QList<int>{CZirkoNetworkError::AuthenticationError});
        } else {
            QTRY_COMPARE(outcome.sessionIds.size(), 1);
            QVERIFY(!outcome.sessionIds.first().id().isEmpty());
            QVERIFY(outcome.sessionIds.first().validTill() > QDateTime::currentDateTime().addSecs(3000));
            QCOMPARE(outcome.userIds, QStringList{uid});
            QCOMPARE(outcome.names, QStringList{"Carol Diaz"});
        }
    }
};

QTEST_MAIN(SessionIdGetterTest)
#include "tst_sessionidgetter.moc"
