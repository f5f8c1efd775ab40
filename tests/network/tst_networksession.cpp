#include <QtTest>

#include <unistd.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "core/ateventevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cdiskcache.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworksession.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

namespace {

// Everything a session says, in order, as short words.
class SignalLog : public QObject
{
public:
    explicit SignalLog(CNetworkSession *session)
    {
        connect(session, &CNetworkSession::lastRequestStatus, this, [this](const QString &s) { log << "status:" + s; });
        connect(session, &CNetworkSession::finished, this, [this] { log << "finished"; });
        connect(session, &CNetworkSession::responseAvailable, this, [this](const CNetworkResponse &r) {
            log << QStringLiteral("responseAvailable:%1").arg(r.httpStatusCode());
        });
        connect(session, &CNetworkSession::networkError, this, [this] { log << "networkError"; });
        connect(session, &CNetworkSession::timeoutExpired, this, [this] { log << "timeoutExpired"; });
        connect(session, &CNetworkSession::cached, this, [this](int level) { log << QStringLiteral("cached:%1").arg(level); });
        connect(session, &CNetworkSession::cacheFull, this, [this] { log << "cacheFull"; });
        connect(session, &CNetworkSession::accepted, this, [this] { log << "accepted"; });
        connect(session, &CNetworkSession::rejected, this, [this] { log << "rejected"; });
    }
    QStringList log;
};

// The automation runner's side of the bus.
class AutomationLog : public QObject
{
public:
    AutomationLog() { ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ATevent); }
    QList<QStringList> reports;
    QStringList names() const
    {
        QStringList result;
        for (const QStringList &report : reports)
            result << report.value(1);
        return result;
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Type(ZirkoEvent::ATevent))
            reports << static_cast<ATeventEvent *>(event)->report();
    }
};

const QString Path = QStringLiteral("/session");
// The pipe's time-out in these tests, and when a late answer comes.
const int TimeoutMs = 1000;
const int LateMs = 2000;

} // namespace

class TestNetworkSession : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;
    QTemporaryDir m_root;
    AutomationLog *m_automation = nullptr;
    int m_round = 0;
    int m_requestsBefore = 0;

    CNetworkRequest snapshotRequest(const QUrl &url, int size = 30) const;
    QStringList cacheFiles() const;
    int requestsFor(const QString &path) const;
    bool clientClosed(const QString &path) const;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void outcomes_data();
    void outcomes();
    void fillLevel_data();
    void fillLevel();
    void cachedTimeoutClosesConnection();
    void refusedEmptyPost();
    void getSendsPlainGet();
    void snapshotSentReport();
    void beforeFirstTransmission();
    void resetSwitchesCachingOff();
    void cacheAfterServerAnswer();
    void acceptAndReject();
    void destroyedWhileRunning();
    void fileChangedWhileSentIsCached();
    void cacheWriteFails_data();
    void cacheWriteFails();
    void replacedWhileRunning_data();
    void replacedWhileRunning();
};

void TestNetworkSession::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_server.trustCa();
    m_automation = new AutomationLog;
    CNetworkConfig::setTimeout(TimeoutMs);
}

void TestNetworkSession::cleanupTestCase()
{
    delete m_automation;
    CNetworkConfig::setTimeout(0);
}

void TestNetworkSession::init()
{
    QVERIFY(m_root.isValid());
    CDiskCache::setCacheDirectory(m_root.path() + QStringLiteral("/cache%1").arg(++m_round));
    CDiskCache::setCapacity(120);
    CDiskCache::cacheFiles();
    QVERIFY(m_server.clearRules());
    m_requestsBefore = m_server.requests().size();
    QCoreApplication::processEvents();
    m_automation->reports.clear();
}

CNetworkRequest TestNetworkSession::snapshotRequest(const QUrl &url, int size) const
{
    CNetworkRequest request(url, CNetworkRequest::Post);
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
    request.setParameter(QStringLiteral("user"), QStringLiteral("jdoe"));
    request.setParameter(QStringLiteral("password"), QStringLiteral("secret"));
    request.setParameter(QStringLiteral("timestamp"), QDateTime::fromSecsSinceEpoch(1700000000 + m_round, Qt::UTC));
    request.setRequestId(QStringLiteral("snapshot"));
    request.setSize(size);
    return request;
}

QStringList TestNetworkSession::cacheFiles() const
{
    return QDir(CDiskCache::cacheDirectory()).entryList(QDir::Files);
}

int TestNetworkSession::requestsFor(const QString &path) const
{
    int count = 0;
    for (const QJsonObject &request : m_server.requests().mid(m_requestsBefore))
        count += request.value(QStringLiteral("path")).toString() == path;
    return count;
}

bool TestNetworkSession::clientClosed(const QString &path) const
{
    for (const QJsonObject &event : m_server.events()) {
        if (event.value(QStringLiteral("event")).toString() == QLatin1String("client-closed")
            && event.value(QStringLiteral("path")).toString() == path)
            return true;
    }
    return false;
}

void TestNetworkSession::outcomes_data()
{
    QTest::addColumn<QJsonObject>("answer");      // empty: nobody listens
    QTest::addColumn<bool>("usingCache");
    QTest::addColumn<int>("accessibility");
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("files");
    QTest::addColumn<QStringList>("automation");

    const QJsonObject ok{{"status_word", "S_OK"}};
    const QJsonObject late{{"status_word", "S_OK"}, {"delay_ms", LateMs}};
    const QJsonObject none;
    const QJsonObject closed{{"cut_at", 0}};
    const QJsonObject serverFault{{"status", 500}, {"body", "oops"}};
    const int unknown = CNetworkSession::UnknownAccessibility;
    const int off = CNetworkSession::NotAccessible;
    const QStringList sent{"snapshot_sent"};
    const QStringList sentCached{"snapshot_sent", "snapshot_cached"};
    const QStringList sentFull{"snapshot_sent", "cache_full"};

    // The server closes the connection after each answer; nothing of that
    // follows a complete answer.
    QTest::newRow("S_OK") << ok << false << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "status:Ok", "responseAvailable:200", "finished"} << 0 << sent;
    QTest::newRow("S_OK, caching on") << ok << true << int(CNetworkSession::Accessible) << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "status:Ok", "responseAvailable:200", "finished"} << 0 << sent;
    QTest::newRow("server word is an error") << QJsonObject{{"status_word", "S_AUTHERR"}} << true << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "status:Failed", "responseAvailable:200", "finished"}
        << 0 << sent;
    QTest::newRow("S_SLEEP is for the caller to cache") << QJsonObject{{"status_word", "S_SLEEP"}} << true << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "status:Failed", "responseAvailable:200", "finished"}
        << 0 << sent;

    QTest::newRow("time-out, late answer") << late << false << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "timeoutExpired", "finished", "status:Failed",
                       "status:Ok", "responseAvailable:200", "finished"} << 0 << sent;
    QTest::newRow("time-out, cached, late answer ignored") << late << true << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "cached:25", "status:Cached", "timeoutExpired", "finished"}
        << 1 << sentCached;
    QTest::newRow("time-out, cache full") << late << true << unknown << qint64(0)
        << QStringList{"status:Unknown", "status:Sending", "cacheFull", "timeoutExpired", "finished",
                       "status:Ok", "responseAvailable:200", "finished"} << 0 << sentFull;

    // Nobody listens: the error comes first, its pipe's time-out never.
    QTest::newRow("unreachable") << none << false << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "networkError", "finished", "status:Failed"} << 0 << sent;
    QTest::newRow("unreachable, cached") << none << true << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "cached:25", "status:Cached", "networkError", "finished"}
        << 1 << sentCached;
    QTest::newRow("unreachable, cache full") << none << true << unknown << qint64(0)
        << QStringList{"status:Unknown", "status:Sending", "cacheFull", "networkError", "finished"} << 0 << sentFull;
    QTest::newRow("closed without an answer, cached") << closed << true << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "cached:25", "status:Cached", "networkError", "finished"}
        << 1 << sentCached;
    // An error status line: the error first, then its answer without a body.
    // It is an answer: not cached.
    QTest::newRow("HTTP error") << serverFault << false << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "networkError", "status:Failed",
                       "status:Failed", "responseAvailable:500", "finished"} << 0 << sent;
    QTest::newRow("HTTP error, caching on: an answer, not cached") << serverFault << true << unknown << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "networkError", "status:Failed", "responseAvailable:500",
                       "finished"} << 0 << sent;
    // Cut after its status line: the server has answered, so the request is
    // not cached and sent again.
    QTest::newRow("200 cut at body byte 10, caching on") << QJsonObject{{"status_word", "S_OK"}, {"cut_body_at", 10}}
        << true << unknown << qint64(120) << QStringList{"status:Unknown", "status:Sending", "networkError"} << 0 << sent;

    QTest::newRow("not accessible, caching off: tries") << ok << false << off << qint64(120)
        << QStringList{"status:Unknown", "status:Sending", "status:Ok", "responseAvailable:200", "finished"} << 0 << sent;
    QTest::newRow("not accessible: straight to the cache") << ok << true << off << qint64(120)
        << QStringList{"status:Unknown", "cached:25", "status:Cached"} << 1 << QStringList{"snapshot_cached"};
    QTest::newRow("not accessible, cache full") << ok << true << off << qint64(-1)
        << QStringList{"status:Unknown", "cacheFull"} << 0 << QStringList{"cache_full"};
}

void TestNetworkSession::outcomes()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, usingCache);
    QFETCH(int, accessibility);
    QFETCH(qint64, capacity);
    QFETCH(QStringList, expected);
    QFETCH(int, files);
    QFETCH(QStringList, automation);

    QUrl url = m_server.url(Path);
    if (answer.isEmpty())
        url.setPort(TestSupport::freePort());
    else {
        QJsonObject rule = answer;
        rule.insert(QStringLiteral("path"), Path);
        QVERIFY(m_server.addRule(rule));
    }
    CDiskCache::setCapacity(capacity);

    CNetworkSession session;
    SignalLog log(&session);
    const CNetworkRequest request = snapshotRequest(url);
    QElapsedTimer clock;
    clock.start();
    session.setRequest(request);
    session.setUsingCache(usingCache);
    session.setNetworkAccessibility(accessibility);
    session.startTransmission();

    // Then room for whatever may still come: past the pipe's time-out, and
    // past the late answer where there is one.
    const bool straight = usingCache && accessibility == CNetworkSession::NotAccessible;
    QTRY_VERIFY_WITH_TIMEOUT(log.log.size() >= expected.size(), 3 * LateMs);
    const int settle = straight ? 300 : expected.contains(QStringLiteral("timeoutExpired")) ? LateMs + 700 : TimeoutMs + 400;
    QTest::qWait(qMax<int>(100, settle - int(clock.elapsed())));

    QCOMPARE(log.log.join(", "), expected.join(", "));
    QCOMPARE(cacheFiles().size(), files);
    QCOMPARE(session.isCached(), files == 1);
    QCOMPARE(session.isTimeoutExpired(), expected.contains(QStringLiteral("timeoutExpired")));
    QCOMPARE(m_automation->names(), automation);
    if (!answer.isEmpty())
        QCOMPARE(requestsFor(Path), straight ? 0 : 1);
    if (files) {
        bool ok = false;
        const QList<CCacheInfo> entries = CDiskCache::cacheFiles(&ok);
        QVERIFY(ok);
        CNetworkRequest withoutPassword(request);
        withoutPassword.removeParameter(QStringLiteral("password"));
        QVERIFY(entries.first().request() == withoutPassword);
    }
}

void TestNetworkSession::fillLevel_data()
{
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("level");
    QTest::newRow("a quarter") << qint64(120) << 29 << 1 << 25;
    QTest::newRow("over the top is 100") << qint64(120) << 119 << 10 << 100;
    QTest::newRow("empty request size") << qint64(120) << 0 << 0 << 0;
    QTest::newRow("truncated, not rounded") << qint64(3) << 0 << 2 << 66;
}

void TestNetworkSession::fillLevel()
{
    QFETCH(qint64, capacity);
    QFETCH(int, before);
    QFETCH(int, size);
    QFETCH(int, level);

    CDiskCache::setCapacity(capacity);
    if (before) {
        CDiskCache cache;
        CNetworkRequest earlier = snapshotRequest(m_server.url(Path), before);
        earlier.setParameter(QStringLiteral("timestamp"), QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC));
        cache.insert(earlier);
        QCOMPARE(CDiskCache::size(), qint64(before));
    }
    CNetworkSession session;
    QSignalSpy cached(&session, &CNetworkSession::cached);
    session.setRequest(snapshotRequest(m_server.url(Path), size));
    session.setUsingCache(true);
    session.setNetworkAccessibility(CNetworkSession::NotAccessible);
    session.startTransmission();
    QCOMPARE(cached.count(), 1);
    QCOMPARE(cached.at(0).at(0).toInt(), level);
    QCOMPARE(CDiskCache::size(), qint64(before + size));
}

void TestNetworkSession::cachedTimeoutClosesConnection()
{
    const QString path = QStringLiteral("/silent");
    QVERIFY(m_server.addRule(QJsonObject{{"path", path}, {"silence", true}}));
    CNetworkSession session;
    SignalLog log(&session);
    session.setRequest(snapshotRequest(m_server.url(path)));
    session.setUsingCache(true);
    session.startTransmission();
    QTRY_VERIFY_WITH_TIMEOUT(log.log.contains(QStringLiteral("finished")), 5000);
    QVERIFY(!session.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(clientClosed(path), 5000);
    QCOMPARE(log.log.join(", "), QStringList({"status:Unknown", "status:Sending", "cached:25", "status:Cached", "timeoutExpired", "finished"}).join(", "));
    // Nothing of the dropped pipe is left to read.
    QVERIFY(!session.lastError().isError());
    QVERIFY(session.response().rawData().isEmpty());
}

void TestNetworkSession::refusedEmptyPost()
{
    CNetworkSession session;
    SignalLog log(&session);
    session.setRequest(CNetworkRequest(m_server.url(Path), CNetworkRequest::Post));
    session.setUsingCache(true);
    session.setNetworkAccessibility(CNetworkSession::NotAccessible);
    session.startTransmission();
    QVERIFY(!session.isRunning());
    QTest::qWait(200);
    QCOMPARE(log.log.join(", "), QStringList({"status:Unknown"}).join(", "));
    QVERIFY(m_automation->reports.isEmpty());
    QVERIFY(cacheFiles().isEmpty());
    QCOMPARE(requestsFor(Path), 0);
}

void TestNetworkSession::getSendsPlainGet()
{
    QVERIFY(m_server.addRule(QJsonObject{{"path", Path}, {"status_word", "S_OK"}}));
    CNetworkSession session;
    SignalLog log(&session);
    session.get(m_server.url(Path));
    QTRY_VERIFY_WITH_TIMEOUT(log.log.contains(QStringLiteral("finished")), 5000);
    QCOMPARE(log.log.mid(0, 5).join(", "),
             QStringList({"status:Unknown", "status:Sending", "status:Ok", "responseAvailable:200", "finished"}).join(", "));
    QVERIFY(m_server.waitForRequests(1));
    QCOMPARE(m_server.requests().constLast().value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    QCOMPARE(session.response().httpStatusCode(), 200);
    QVERIFY(!session.response().rawData().isEmpty());
}

void TestNetworkSession::snapshotSentReport()
{
    QVERIFY(m_server.addRule(QJsonObject{{"path", Path}, {"status_word", "S_OK"}}));
    CNetworkSession session;
    CNetworkRequest request = snapshotRequest(m_server.url(Path));
    request.setParameter(QStringLiteral("memo"), QStringLiteral("fixing the build"));
    request.setParameter(QStringLiteral("task_description"), QStringLiteral("Build"));
    session.setRequest(request); // no "trigger"
    session.startTransmission();
    QTRY_COMPARE(m_automation->reports.size(), 1);
    QCOMPARE(m_automation->reports.first(),
             (QStringList{"event", "snapshot_sent", "C_NORMAL", "", "fixing the build", "Build"}));
}

void TestNetworkSession::beforeFirstTransmission()
{
    CNetworkSession session;
    QCOMPARE(session.lastError().code(), int(CNetworkError::NoError));
    QCOMPARE(session.lastError().errorString(), QStringLiteral("No error"));
    QVERIFY(session.response().rawData().isEmpty());
    QVERIFY(!session.isRunning());
    QVERIFY(!session.isCached());
    QCOMPARE(session.networkAccessibility(), int(CNetworkSession::UnknownAccessibility));
}

void TestNetworkSession::resetSwitchesCachingOff()
{
    QUrl nowhere = m_server.url(Path);
    nowhere.setPort(TestSupport::freePort());
    CNetworkSession session;
    session.setRequest(snapshotRequest(nowhere));
    session.setUsingCache(true);
    session.setUploadSpeedLimit(64);
    session.setNetworkAccessibility(CNetworkSession::NotAccessible);
    session.startTransmission();
    QVERIFY(session.isCached());
    QCOMPARE(cacheFiles().size(), 1);

    session.reset();
    QVERIFY(!session.isCached());
    QVERIFY(!session.usingCache());
    QCOMPARE(session.uploadSpeedLimit(), 0);
    QCOMPARE(session.networkAccessibility(), int(CNetworkSession::UnknownAccessibility));
    QVERIFY(session.request().isEmpty());

    SignalLog log(&session);
    CNetworkRequest next = snapshotRequest(nowhere);
    next.setParameter(QStringLiteral("timestamp"), QDateTime::fromSecsSinceEpoch(1650000000, Qt::UTC));
    session.setRequest(next);
    session.startTransmission();
    QTRY_VERIFY_WITH_TIMEOUT(log.log.contains(QStringLiteral("finished")), 5000);
    QCOMPARE(log.log.join(", "), QStringList({"status:Unknown", "status:Sending", "networkError", "finished", "status:Failed"}).join(", "));
    QCOMPARE(cacheFiles().size(), 1);
    QVERIFY(session.lastError().isError());
}

void TestNetworkSession::cacheAfterServerAnswer()
{
    QVERIFY(m_server.addRule(QJsonObject{{"path", Path}, {"status_word", "S_INVALID"}}));
    CNetworkSession session;
    SignalLog log(&session);
    // What the tracker does with such an answer: the session caches it.
    connect(&session, &CNetworkSession::responseAvailable, &session, [&session](const CNetworkResponse &response) {
        if (response.serverError().code() == CZirkoNetworkError::UnknownError)
            session.cache();
    });
    session.setRequest(snapshotRequest(m_server.url(Path)));
    session.setUsingCache(true);
    session.startTransmission();
    QTRY_VERIFY_WITH_TIMEOUT(log.log.contains(QStringLiteral("finished")), 5000);
    QCOMPARE(log.log.mid(0, 7).join(", "), QStringList({"status:Unknown", "status:Sending", "status:Failed", "responseAvailable:200",
                                                         "cached:25", "status:Cached", "finished"}).join(", "));
    QCOMPARE(cacheFiles().size(), 1);
    session.cache(); // once is enough
    QCOMPARE(cacheFiles().size(), 1);
    // The answer stays readable.
    QCOMPARE(session.response().serverError().code(), int(CZirkoNetworkError::UnknownError));
}

void TestNetworkSession::acceptAndReject()
{
    QVERIFY(m_server.addRule(QJsonObject{{"path", Path}, {"status_word", "S_OK"}}));
    CNetworkSession session;
    SignalLog log(&session);
    session.setRequest(snapshotRequest(m_server.url(Path)));
    session.reject();
    QCOMPARE(log.log.join(", "), QStringList({"status:Unknown", "rejected"}).join(", "));
    session.accept();
    QCOMPARE(log.log.join(", "), QStringList({"status:Unknown", "rejected", "status:Sending", "accepted"}).join(", "));
    QTRY_VERIFY_WITH_TIMEOUT(log.log.contains(QStringLiteral("finished")), 5000);
    QCOMPARE(requestsFor(Path), 1);
}

void TestNetworkSession::destroyedWhileRunning()
{
    const QString path = QStringLiteral("/silent-destroyed");
    QVERIFY(m_server.addRule(QJsonObject{{"path", path}, {"silence", true}}));
    auto *session = new CNetworkSession;
    SignalLog log(session);
    session->setRequest(snapshotRequest(m_server.url(path)));
    session->setUsingCache(true);
    session->startTransmission();
    QTRY_VERIFY_WITH_TIMEOUT(requestsFor(path) == 1, 5000);
    QVERIFY(session->isRunning());
    delete session;
    QTRY_VERIFY_WITH_TIMEOUT(clientClosed(path), 5000);
    QTest::qWait(TimeoutMs + 200);
    QCOMPARE(log.log.join(", "), QStringList({"status:Unknown", "status:Sending"}).join(", "));
    QVERIFY(cacheFiles().isEmpty());
}

// A cache that cannot be written: the request is not reported as cached.
// A file part that shrinks while it is paced out fails the request before
// the server has it whole: nothing was answered, so the request is cached.
void TestNetworkSession::fileChangedWhileSentIsCached()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("shot.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 's'));
    file.close();
    QVERIFY(m_server.addRule(QJsonObject{{"path", Path}, {"status_word", "S_OK"}}));
    CNetworkRequest request = snapshotRequest(m_server.url(Path));
    request.addFile(QStringLiteral("attachment"), file.fileName());

    // The next paced piece comes a second later: past the short time-out.
    CNetworkConfig::setTimeout(30000);
    const auto restore = qScopeGuard([] { CNetworkConfig::setTimeout(TimeoutMs); });
    CNetworkSession session;
    SignalLog log(&session);
    bool shrunk = false;
    connect(&session, &CNetworkSession::uploadProgress, this, [&] {
        if (!shrunk)
            shrunk = file.resize(10);
    });
    session.setRequest(request);
    session.setUsingCache(true);
    session.setUploadSpeedLimit(8);
    session.startTransmission();

    QTRY_VERIFY_WITH_TIMEOUT(log.log.contains(QStringLiteral("finished")), 10000);
    QVERIFY(shrunk);
    QVERIFY2(log.log.contains(QStringLiteral("networkError")), qPrintable(log.log.join(", ")));
    QVERIFY2(log.log.contains(QStringLiteral("status:Cached")), qPrintable(log.log.join(", ")));
    QCOMPARE(cacheFiles().size(), 1);
    QVERIFY(!log.log.contains(QStringLiteral("responseAvailable:200")));
}

void TestNetworkSession::cacheWriteFails_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("folder cannot be made") << QStringLiteral("missing/cache");
    // Not writable even by root: nothing can be created in /proc.
    QTest::newRow("read-only folder") << (::geteuid() == 0 ? QStringLiteral("/proc/self") : QStringLiteral("readonly"));
}

void TestNetworkSession::cacheWriteFails()
{
    QFETCH(QString, folder);
    if (!folder.startsWith(QLatin1Char('/'))) {
        folder = m_root.path() + QLatin1Char('/') + folder + QString::number(m_round);
        if (folder.endsWith(QStringLiteral("readonly%1").arg(m_round))) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
    }
    CDiskCache::setCacheDirectory(folder);
    QUrl url = m_server.url(Path);
    url.setPort(TestSupport::freePort());
    CNetworkSession session;
    SignalLog log(&session);
    session.setRequest(snapshotRequest(url));
    session.setUsingCache(true);
    session.startTransmission();
    QTRY_VERIFY_WITH_TIMEOUT(log.log.contains(QStringLiteral("finished")), 5000);
    QTest::qWait(TimeoutMs + 200);
    QCOMPARE(log.log.join(", "),
             QStringList({"status:Unknown", "status:Sending", "status:Failed", "networkError", "finished"}).join(", "));
    QVERIFY(!session.isCached());
    QCOMPARE(m_automation->names(), QStringList{"snapshot_sent"});
}

// A transmission started while the previous one is still in flight: the
// earlier request is not dropped silently. It runs on; its answer goes
// nowhere, and when it fails with caching on it is cached.
void TestNetworkSession::replacedWhileRunning_data()
{
    QTest::addColumn<bool>("usingCache");
    QTest::addColumn<int>("files");
    QTest::newRow("caching on: the earlier one is cached") << true << 1;
    QTest::newRow("caching off: nothing cached") << false << 0;
}

void TestNetworkSession::replacedWhileRunning()
{
    QFETCH(bool, usingCache);
    QFETCH(int, files);
    const QString silent = QStringLiteral("/silent-replaced");
    QVERIFY(m_server.addRule(QJsonObject{{"path", silent}, {"silence", true}}));
    QVERIFY(m_server.addRule(QJsonObject{{"path", Path}, {"status_word", "S_OK"}}));
    CNetworkSession session;
    SignalLog log(&session);
    session.setRequest(snapshotRequest(m_server.url(silent)));
    session.setUsingCache(usingCache);
    session.startTransmission();
    QTRY_VERIFY_WITH_TIMEOUT(requestsFor(silent) == 1, 5000);

    CNetworkRequest second = snapshotRequest(m_server.url(Path));
    second.setParameter(QStringLiteral("timestamp"), QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC));
    session.setRequest(second);
    session.startTransmission();
    QTRY_VERIFY_WITH_TIMEOUT(log.log.contains(QStringLiteral("responseAvailable:200")), 5000);
    // Past the earlier pipe's time-out.
    QTest::qWait(TimeoutMs + 500);
    QCOMPARE(log.log.join(", "), QStringList({"status:Unknown", "status:Sending", "status:Unknown", "status:Sending",
                                              "status:Ok", "responseAvailable:200", "finished"})
                                     .join(", "));
    QCOMPARE(cacheFiles().size(), files);
    if (files)
        QCOMPARE(cacheFiles().first(), QStringLiteral("%1.zazevozar.cache").arg(1700000000 + m_round));
}

QTEST_MAIN(TestNetworkSession)
#include "tst_networksession.moc"
