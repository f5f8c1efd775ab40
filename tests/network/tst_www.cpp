#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/cmultipartbody.h"
#include "network/cnetworkreply.h"
#include "network/cnetworkrequest.h"
#include "network/cwww.h"
#include "network/cxmlflattener.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

using Headers = QList<QPair<QByteArray, QByteArray>>;
Q_DECLARE_METATYPE(Headers)

// What one request through CWww produced, in the order the reply said it.
struct Outcome
{
    QStringList events;  // "finished", "error <code>"
    QStringList errorTexts;
    QByteArray body;     // taken at finished(), as the request pipe does
    QVariant status;
    QList<bool> maintenance;
    QList<qint64> progressSent;
    QList<qint64> progressTotal;
    QList<qint64> progressMs;
    qint64 finishedMs = -1;
    QList<QSslError> sslErrors;
    QSslCertificate peerCertificate;
    bool runningAtFinish = true;
    bool runningAtEnd = true;
};

static void setUrlSuffix(const QString &suffix)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    settings.setValue(QStringLiteral("AutomatedTestURLSuffix"), suffix);
    settings.endGroup();
}

static QStringList captured;
static void captureMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured << message;
}

// AddressSanitizer keeps freed blocks in quarantine (256 MB by default), so
// there the bound only has to stay below the 400 MB the hostile peers send.
#if defined(__SANITIZE_ADDRESS__)
static const qint64 kGrowthBoundKiB = 300 * 1024;
#else
static const qint64 kGrowthBoundKiB = 100 * 1024;
#endif

// This process's resident memory in KiB.
static qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

static void setMaxAnswerSize(const QVariant &bytes)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Connection"));
    settings.setValue(QStringLiteral("maxAnswerSize"), bytes);
}

class WwwTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;
    WebApiStandIn m_wrongName;

    // Sends one request and waits until it has ended: the answer is
    // complete (the reply is then finished and reports nothing more) or the
    // connection failed.
    Outcome send(const QByteArray &method, const QUrl &url, const QByteArray &body = QByteArray(),
                 const Headers &headers = Headers(), int kbps = 0, bool ignoreSsl = false,
                 bool abortAtOnce = false, QIODevice *bodyDevice = nullptr,
                 const std::function<void()> &atFirstProgress = {})
    {
        Outcome out;
        CWww www;
        connect(&www, &CWww::serverMaintenance, this, [&](bool on) { out.maintenance << on; });
        if (kbps)
            www.setUploadSpeedLimit(kbps);
        QNetworkRequest request(url);
        for (const auto &header : headers)
            request.setRawHeader(header.first, header.second);
        CNetworkReply *reply = method == "GET" ? www.get(request)
            : bodyDevice                         ? www.post(request, bodyDevice)
                                                 : www.post(request, body);
        QElapsedTimer clock;
        clock.start();
        bool socketEnded = false;
        connect(reply, &QNetworkReply::finished, this, [&] {
            out.events << QStringLiteral("finished");
            out.runningAtFinish = reply->isRunning();
            socketEnded = true;
            out.finishedMs = clock.elapsed();
            out.body = reply->takeData();
            out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        });
        connect(reply, &QNetworkReply::errorOccurred, this, [&](QNetworkReply::NetworkError code) {
            out.events << QStringLiteral("error %1").arg(int(code));
            out.errorTexts << reply->errorString();
            if (out.status.isNull())
                out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Codes below 200 are the connection's own (network and proxy),
            // 399 a refused answer.
            socketEnded |= int(code) < 200 || code == QNetworkReply::ProtocolFailure;
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [&](qint64 sent, qint64 total) {
            out.progressSent << sent;
            out.progressTotal << total;
            out.progressMs << clock.elapsed();
            if (out.progressSent.size() == 1 && atFirstProgress)
                atFirstProgress();
        });
        connect(reply, &QNetworkReply::sslErrors, this, [&](const QList<QSslError> &errors) {
            out.sslErrors = errors;
            if (ignoreSsl)
                reply->ignoreSslErrors();
        });
        if (abortAtOnce)
            reply->abort();
        QDeadlineTimer deadline(30000);
        while (!socketEnded && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (!socketEnded)
            out.events << QStringLiteral("still open");
        out.peerCertificate = reply->sslConfiguration().peerCertificate();
        out.runningAtEnd = reply->isRunning();
        // Anything that would still come after the end.
        QTest::qWait(100);
        return out;
    }

    QByteArray expectedHead(const QByteArray &lines) const
    {
        QByteArray head = lines;
        head.replace("PORT", QByteArray::number(m_server.port()));
        return head;
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QVERIFY2(m_wrongName.start({QStringLiteral("wrong.example.com")}), qPrintable(m_wrongName.errorString()));
        m_server.trustCa();
        m_wrongName.trustCa();
    }

    void requestBytes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("head");

        const QByteArray body = "--x\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\nC_PING\r\n--x--";
        const Headers postHeaders{{"Content-Type", "multipart/form-data; boundary=x"},
                                  {"Content-Length", QByteArray::number(body.size())},
                                  {"Accept", "*/*"}};
        QTest::newRow("GET with query") << QByteArray("GET") << "/api/x?a=1&b=x y" << Headers() << QByteArray()
                                        << QByteArray("GET /api/x?a=1&b=x%20y HTTP/1.0\r\nHost: localhost:PORT\r\n"
                                                      "Connection: close\r\n\r\n");
        QTest::newRow("GET without query") << QByteArray("GET") << "/api/x" << Headers() << QByteArray()
                                           << QByteArray("GET /api/x HTTP/1.0\r\nHost: localhost:PORT\r\n"
                                                         "Connection: close\r\n\r\n");
        QTest::newRow("POST drops the query")
            << QByteArray("POST") << "/client/receiver/?sid=secret" << postHeaders << body
            << QByteArray("POST /client/receiver/ HTTP/1.1\r\nHost: localhost:PORT\r\n"
                          "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 67\r\n"
                          "Accept: */*\r\nConnection: close\r\n\r\n");
        QTest::newRow("own Connection header")
            << QByteArray("GET") << "/api/x" << Headers{{"Connection", "keep-alive"}} << QByteArray()
            << QByteArray("GET /api/x HTTP/1.0\r\nHost: localhost:PORT\r\nConnection: keep-alive\r\n\r\n");
        QTest::newRow("lower-case connection header is not ours")
            << QByteArray("GET") << "/api/x" << Headers{{"connection", "keep-alive"}} << QByteArray()
            << QByteArray("GET /api/x HTTP/1.0\r\nHost: localhost:PORT\r\nconnection: keep-alive\r\n"
                          "Connection: close\r\n\r\n");
    }
    void requestBytes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(Headers, headers);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, head);
        QVERIFY(m_server.clearRules());
        const int before = m_server.requests().size();

        send(method, m_server.url(target), body, headers);

        QVERIFY(m_server.waitForRequests(before + 1));
        const QJsonObject logged = m_server.requests().last();
        QCOMPARE(logged.value("head").toString().toLatin1(), expectedHead(head));
        QCOMPARE(WebApiStandIn::body(logged), body);
        QCOMPARE(logged.value("sni").toString(), QStringLiteral("localhost"));
    }

    void framing_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("maintenance");

        const QString json = QStringLiteral("{\"status\":\"S_OK\",\"errmsg\":\"\",\"hours\":[1,2,3]}");
        const int firstMember = json.indexOf(QLatin1Char(',')) + 1;  // after "status":"S_OK",
        const QStringList whole{"finished"};
        const QStringList closed{"error 2"};
        const QJsonObject jsonOpen{{"body", json}, {"content_type", "application/json"},
                                   {"framing", "none"}, {"keep_open_ms", 600}};
        auto with = [](QJsonObject answer, const QString &key, const QJsonValue &value) {
            answer.insert(key, value);
            return answer;
        };
        const QString ok = QStringLiteral("HTTP/1.1 200 OK\r\n");

        QTest::newRow("content length")
            << QJsonObject{{"body", json}, {"content_type", "application/json"}} << whole << json.toUtf8() << 200 << false;
        QTest::newRow("content length in pieces")
            << QJsonObject{{"body", json}, {"split_body_at", QJsonArray{4, 20}}} << whole << json.toUtf8() << 200 << false;
        // Pieces end inside a size line, after it, and one byte short of a chunk's end.
        QTest::newRow("chunked in delayed pieces")
            << QJsonObject{{"body", "hello world!"}, {"framing", "chunked"}, {"chunks", QJsonArray{5, 7}},
                           {"split_body_at", QJsonArray{1, 3, 9, 14}}, {"piece_delay_ms", 150}}
            << whole << QByteArray("hello world!") << 200 << false;
        QTest::newRow("chunked wins over length")
            << QJsonObject{{"raw", ok + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n5\r\nhello\r\n0\r\n\r\n"}}
            << whole << QByteArray("hello") << 200 << false;
        QTest::newRow("chunk extension")
            << QJsonObject{{"raw", ok + "Transfer-Encoding: chunked\r\n\r\n5;v=1\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"}}
            << whole << QByteArray("hello world") << 200 << false;
        QTest::newRow("malformed chunk size is an error")
            << QJsonObject{{"raw", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"}}
            << QStringList{"error 399"} << QByteArray() << 200 << false;
        QTest::newRow("length wins over json")
            << QJsonObject{{"raw", ok + "Content-Type: application/json\r\nContent-Length: 5\r\n\r\n{\"a\":1}"}}
            << whole << QByteArray("{\"a\":") << 200 << false;
        QTest::newRow("malformed length reads as empty")
            << QJsonObject{{"raw", ok + "Content-Length: abc\r\n\r\nhello"}} << whole << QByteArray() << 200 << false;
        QTest::newRow("lower-case length selects nothing")
            << QJsonObject{{"raw", ok + "content-length: 5\r\n\r\nhello"}} << closed << QByteArray() << 200 << false;
        QTest::newRow("no rule: ends only by close")
            << QJsonObject{{"body", "<p>hi</p>"}, {"content_type", "text/html"}, {"framing", "none"}}
            << closed << QByteArray() << 200 << false;
        QTest::newRow("json complete before close") << jsonOpen << whole << json.toUtf8() << 200 << false;
        QTest::newRow("json with a character set")
            << with(jsonOpen, "content_type", "application/json; charset=utf-8") << whole << json.toUtf8() << 200 << false;
        QTest::newRow("json object waits after its first member")
            << with(with(jsonOpen, "split_body_at", QJsonArray{firstMember}), "piece_delay_ms", 300)
            << whole << json.toUtf8() << 200 << false;
        QTest::newRow("json object cut after its first member")
            << with(jsonOpen, "cut_body_at", firstMember) << closed << QByteArray() << 200 << false;
        QTest::newRow("json object cut inside a value")
            << with(jsonOpen, "cut_body_at", json.indexOf(QLatin1String("2,3"))) << closed << QByteArray() << 200 << false;
        QTest::newRow("json array in pieces")
            << with(with(jsonOpen, "body", "[1,[2],3]"), "split_body_at", QJsonArray{3, 6})
            << whole << QByteArray("[1,[2],3]") << 200 << false;
        const QString tricky = QStringLiteral("{\"a\":\"}]{\",\"b\":\"x\\\"}\",\"c\":{\"d\":[]}}");
        QTest::newRow("json brackets inside strings")
            << with(with(jsonOpen, "body", tricky), "split_body_at", QJsonArray{8, 19, 24})
            << whole << tricky.toUtf8() << 200 << false;
        const QJsonObject xml{{"body", "<r><status>S_OK</status></r>"}, {"content_type", "text/xml"},
                              {"framing", "none"}, {"keep_open_ms", 600}};
        QTest::newRow("xml complete before close")
            << with(xml, "split_body_at", QJsonArray{10}) << whole << QByteArray("<r><status>S_OK</status></r>") << 200 << false;
        QTest::newRow("xml cut") << with(xml, "cut_body_at", 10) << closed << QByteArray() << 200 << false;
        QTest::newRow("503 maintenance")
            << QJsonObject{{"status", 503}, {"body", "<html>down for maintenance</html>"},
                           {"content_type", "text/html"}, {"split_body_at", QJsonArray{5, 12}}}
            << QStringList{"error 299", "finished"} << QByteArray() << 503 << true;
        QTest::newRow("401") << QJsonObject{{"status", 401}, {"body", "no"}}
                             << QStringList{"error 201", "finished"} << QByteArray() << 401 << false;
        QTest::newRow("404") << QJsonObject{{"status", 404}, {"body", "no"}}
                             << QStringList{"error 203", "finished"} << QByteArray() << 404 << false;
        QTest::newRow("status line without code")
            << QJsonObject{{"raw", "HTTP/1.1\r\nContent-Length: 0\r\n\r\n"}}
            << QStringList{"error 299", "finished"} << QByteArray() << 0 << false;
    }
    void framing()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, events);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, maintenance);
        answer.insert("path", "/f");
        QVERIFY(m_server.setRules({answer}));

        const Outcome out = send("GET", m_server.url("/f"));

        QCOMPARE(out.events, events);
        QCOMPARE(out.body, body);
        QCOMPARE(out.status.toInt(), status);
        QVERIFY(!out.maintenance.isEmpty());
        QCOMPARE(out.maintenance.first(), maintenance);
        // Read once, however many pieces it came in.
        QCOMPARE(out.maintenance.size(), 1);
        if (events.contains(QStringLiteral("finished"))) {
            QVERIFY(!out.runningAtFinish);
            QVERIFY(!out.runningAtEnd);
        } else if (events == QStringList{"error 2"}) {
            QCOMPARE(out.errorTexts.last(), QStringLiteral("Remote host closed"));
        }
    }

    void jsonCompletesBeforeClose()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/f"}, {"body", "{\"status\":\"S_OK\"}"},
                                               {"content_type", "application/json"},
                                               {"framing", "none"}, {"keep_open_ms", 1500}}}));
        const Outcome out = send("GET", m_server.url("/f"));
        QCOMPARE(out.events, (QStringList{"finished"}));
        QVERIFY2(out.finishedMs < 1000, qPrintable(QString::number(out.finishedMs)));
    }

    // A hostile or broken server: the answer ends (or is refused) at a bound,
    // nothing past it is read, and the client's memory stays small.
    void hostileAnswers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QByteArray>("body");
        const QString ok = QStringLiteral("HTTP/1.1 200 OK\r\n");
        QString deepXml;
        for (int i = 0; i < 100000; ++i)
            deepXml += QLatin1String("<a>");
        for (int i = 0; i < 100000; ++i)
            deepXml += QLatin1String("</a>");
        QTest::newRow("400 MB after a complete answer")
            << QJsonObject{{"body", "hello"}, {"trailing_bytes", 400 * 1024 * 1024}} << QStringList{"finished"}
            << QByteArray("hello");
        QTest::newRow("endless chunked answer")
            << QJsonObject{{"raw", ok + "Transfer-Encoding: chunked\r\n\r\n"}, {"endless_chunks", 65536}}
            << QStringList{"error 399"} << QByteArray();
        QTest::newRow("Content-Length 2000000000")
            << QJsonObject{{"raw", ok + "Content-Length: 2000000000\r\n\r\n"}, {"trailing_bytes", 400 * 1024 * 1024}}
            << QStringList{"error 399"} << QByteArray();
        QTest::newRow("header block without end")
            << QJsonObject{{"raw", ok + "X-Filler: "}, {"trailing_bytes", 100 * 1024 * 1024}}
            << QStringList{"error 399"} << QByteArray();
        QTest::newRow("chunk size line without end")
            << QJsonObject{{"raw", ok + "Transfer-Encoding: chunked\r\n\r\n1"}, {"trailing_bytes", 10 * 1024 * 1024}}
            << QStringList{"error 399"} << QByteArray();
        QTest::newRow("XML 100000 deep without length")
            << QJsonObject{{"body", deepXml}, {"content_type", "text/xml"}, {"framing", "none"}, {"keep_open_ms", -1}}
            << QStringList{"error 399"} << QByteArray();
        QTest::newRow("JSON 100000 deep without length")
            << QJsonObject{{"body", QString(100000, QLatin1Char('['))}, {"content_type", "application/json"},
                           {"framing", "none"}, {"keep_open_ms", -1}}
            << QStringList{"error 399"} << QByteArray();
        QTest::newRow("endless JSON string without length")
            << QJsonObject{{"raw", ok + "Content-Type: application/json\r\n\r\n[\""}, {"trailing_bytes", 400 * 1024 * 1024}}
            << QStringList{"error 399"} << QByteArray();
    }
    void hostileAnswers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, events);
        QFETCH(QByteArray, body);
        answer.insert("path", "/hostile");
        QVERIFY(m_server.setRules({answer}));
        const qint64 before = residentKiB();

        // A bound of 8 MiB keeps the endless rows short under the sanitizers;
        // the default's own value is pinned by bodyBound.
        setMaxAnswerSize(8 * 1024 * 1024);
        const Outcome out = send("GET", m_server.url("/hostile"));
        setMaxAnswerSize(QVariant());

        QCOMPARE(out.events, events);
        QCOMPARE(out.body, body);
        QVERIFY(!out.runningAtEnd);
        const qint64 grown = residentKiB() - before;
        QVERIFY2(grown < kGrowthBoundKiB, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    }

    // The body bound is a setting; a bad value falls back to 64 MiB.
    void bodyBound_data()
    {
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("events");
        const QString body(2000, QLatin1Char('x'));
        const QString json = QStringLiteral("[\"%1\"]").arg(body);
        QTest::newRow("length within") << QVariant(2000) << QJsonObject{{"body", body}} << QStringList{"finished"};
        QTest::newRow("length beyond") << QVariant(1999) << QJsonObject{{"body", body}} << QStringList{"error 399"};
        QTest::newRow("chunked beyond")
            << QVariant(1000) << QJsonObject{{"body", body}, {"framing", "chunked"}, {"chunks", QJsonArray{500, 500, 500}}}
            << QStringList{"error 399"};
        QTest::newRow("chunked within")
            << QVariant(2000) << QJsonObject{{"body", body}, {"framing", "chunked"}, {"chunks", QJsonArray{500, 500, 500}}}
            << QStringList{"finished"};
        QTest::newRow("json without length beyond")
            << QVariant(1000) << QJsonObject{{"body", json}, {"content_type", "application/json"}, {"framing", "none"},
                                             {"keep_open_ms", -1}}
            << QStringList{"error 399"};
        QTest::newRow("not a number: default") << QVariant("lots") << QJsonObject{{"body", body}} << QStringList{"finished"};
    }
    void bodyBound()
    {
        QFETCH(QVariant, bound);
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, events);
        setMaxAnswerSize(bound);
        answer.insert("path", "/bound");
        QVERIFY(m_server.setRules({answer}));
        const Outcome out = send("GET", m_server.url("/bound"));
        setMaxAnswerSize(QVariant());
        QCOMPARE(out.events, events);
        if (events.contains("error 399"))
            QCOMPARE(out.errorTexts.size(), 1);
    }

    // A 4 MB JSON answer without length in 4 KB pieces arrives whole, once.
    void jsonInManyPieces()
    {
        QJsonArray offsets;
        for (int offset = 4096; offset < 4 * 1024 * 1024; offset += 4096)
            offsets << offset;
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/big"}, {"json_array_bytes", 4 * 1024 * 1024},
                                               {"framing", "none"}, {"split_body_at", offsets},
                                               {"piece_delay_ms", 0}, {"keep_open_ms", -1}}}));
        const Outcome out = send("GET", m_server.url("/big"));
        QCOMPARE(out.events, QStringList{"finished"});
        QVERIFY(out.body.size() > 4 * 1024 * 1024 - 64);
        QVERIFY(out.body.endsWith("\"end\"]"));
        QVERIFY(!out.runningAtEnd);
    }

    // The XML check is the response parser's bounded one: at the bound an
    // answer is delivered, one level deeper it is refused.
    void xmlDepthBound_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("at the bound") << int(CXmlFlattener::MaxDepth) << QStringList{"finished"};
        QTest::newRow("beyond") << int(CXmlFlattener::MaxDepth) + 1 << QStringList{"error 399"};
    }
    void xmlDepthBound()
    {
        QFETCH(int, depth);
        QFETCH(QStringList, events);
        QString xml;
        for (int i = 0; i < depth; ++i)
            xml += QLatin1String("<a>");
        for (int i = 0; i < depth; ++i)
            xml += QLatin1String("</a>");
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/xml"}, {"body", xml}, {"content_type", "text/xml"},
                                               {"framing", "none"}, {"keep_open_ms", -1}}}));
        const Outcome out = send("GET", m_server.url("/xml"));
        QCOMPARE(out.events, events);
    }

    void progress_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("kbps");
        QTest::addColumn<QList<qint64>>("sent");
        QTest::addColumn<QList<qint64>>("atMs");  // after the first report; -1: not checked

        QTest::newRow("no limit") << QByteArray("POST") << 2500 << 0 << QList<qint64>{1024, 2048, 2500}
                                  << QList<qint64>{-1, -1, -1};
        QTest::newRow("8 kbit/s") << QByteArray("POST") << 3072 << 8 << QList<qint64>{1024, 2048, 3072}
                                  << QList<qint64>{0, 1000, 2000};
        // Written in larger pieces, told as 1024-byte pieces would be: the
        // first, then about every 5 %, the last with the whole size.
        const int large = 3 * 1024 * 1024 + 100;
        QList<qint64> largeSent;
        for (qint64 pos = 1024, count = 0; pos < large + 1024; pos += 1024) {
            const qint64 at = qMin<qint64>(pos, large);
            if (double(at) / large >= qMin(1.0, count * 0.05)) {
                largeSent << at;
                ++count;
            }
        }
        QList<qint64> unchecked;
        for (int i = 0; i < largeSent.size(); ++i)
            unchecked << -1;
        QTest::newRow("no limit, large body") << QByteArray("POST") << large << 0 << largeSent << unchecked;
        QTest::newRow("empty body") << QByteArray("POST") << 0 << 8 << QList<qint64>() << QList<qint64>();
        QTest::newRow("GET") << QByteArray("GET") << 0 << 0 << QList<qint64>() << QList<qint64>();
    }
    void progress()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, size);
        QFETCH(int, kbps);
        QFETCH(QList<qint64>, sent);
        QFETCH(QList<qint64>, atMs);
        QVERIFY(m_server.clearRules());
        const int before = m_server.requests().size();
        const QByteArray body(size, 'z');

        const Outcome out = send(method, m_server.url("/client/receiver/"), body,
                                 Headers{{"Content-Length", QByteArray::number(size)}}, kbps);

        QCOMPARE(out.progressSent, sent);
        for (qint64 total : out.progressTotal)
            QCOMPARE(total, qint64(size));
        QVERIFY(m_server.waitForRequests(before + 1));
        const QJsonObject logged = m_server.requests().last();
        QCOMPARE(WebApiStandIn::body(logged), body);
        const QJsonArray arrivals = logged.value("body_arrivals").toArray();
        for (int i = 0; i < atMs.size(); ++i) {
            if (atMs.at(i) < 0) {
                // Unpaced: the whole body goes out at once. The bound only
                // tells "not paced" from paced (3 MB at even 1 Mbit/s takes
                // 25 s); a sanitized build on a loaded machine needs a
                // second or more.
                QVERIFY2(out.progressMs.at(i) - out.progressMs.first() < 5000,
                         qPrintable(QString::number(out.progressMs.at(i) - out.progressMs.first())));
                continue;
            }
            const qint64 clientMs = out.progressMs.at(i) - out.progressMs.first();
            QVERIFY2(qAbs(clientMs - atMs.at(i)) < 400, qPrintable(QString::number(clientMs)));
            // The server sees each piece arrive on the same schedule.
            bool seen = false;
            for (const QJsonValue &arrival : arrivals) {
                const QJsonArray pair = arrival.toArray();
                if (pair.at(1).toInt() == sent.at(i)) {
                    seen = true;
                    QVERIFY2(qAbs(pair.at(0).toInt() - atMs.at(i)) < 400, qPrintable(QString::number(pair.at(0).toInt())));
                }
            }
            QVERIFY2(seen, qPrintable(QJsonDocument(arrivals).toJson(QJsonDocument::Compact)));
        }
    }

    // A file part that changes while it is paced out ends the request with
    // an error naming the file, before its announced length is complete.
    void fileChangesWhileSent()
    {
        QVERIFY(m_server.clearRules());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("shot.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1500, 'f'));
        file.close();
        CNetworkRequest request;
        request.addFile(QStringLiteral("attachment"), file.fileName());
        auto *body = new CMultipartBody(request);
        const Headers headers{{"Content-Length", QByteArray::number(body->size())}};

        const Outcome out = send("POST", m_server.url("/client/receiver/"), QByteArray(), headers, 8, false, false,
                                 body, [&file] { QVERIFY(file.resize(100)); });

        QCOMPARE(out.progressSent, QList<qint64>{1024});
        QCOMPARE(out.events, QStringList{QStringLiteral("error %1").arg(int(QNetworkReply::ProtocolFailure))});
        QVERIFY2(out.errorTexts.value(0).contains(file.fileName()), qPrintable(out.errorTexts.join(' ')));
    }

    void speedWarning_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("kbps");
        QTest::addColumn<QString>("warning");
        const QString text = QStringLiteral("WARNING: upload speed limit %1 kbit/s is too few. "
                                            "Set the speed at at least %2 kbit/s");
        QTest::newRow("exactly 180 s") << 180 * 1280 << 10 << text.arg(10).arg(10);
        QTest::newRow("300000 bytes at 10 kbit/s") << 300000 << 10 << text.arg(10).arg(14);
        QTest::newRow("just under 180 s") << 180 * 1280 - 1 << 10 << QString();
        QTest::newRow("no limit") << 300000 << 0 << QString();
    }
    void speedWarning()
    {
        QFETCH(int, size);
        QFETCH(int, kbps);
        QFETCH(QString, warning);
        QVERIFY(m_server.clearRules());
        captured.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
        {
            CWww www;
            www.setUploadSpeedLimit(kbps);
            CNetworkReply *reply = www.post(QNetworkRequest(m_server.url("/client/receiver/")), QByteArray(size, 'z'));
            QSignalSpy progress(reply, &QNetworkReply::uploadProgress);
            QVERIFY(progress.wait(5000));  // the header block has been written
        }
        qInstallMessageHandler(previous);
        const QStringList warnings = captured.filter(QStringLiteral("WARNING: upload speed limit"));
        if (warning.isEmpty()) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().endsWith(warning), qPrintable(warnings.first()));
        }
    }

    void wrongCertificateName_data()
    {
        QTest::addColumn<bool>("ignore");
        QTest::newRow("refused") << false;
        QTest::newRow("ignored by the receiver") << true;
    }
    void wrongCertificateName()
    {
        QFETCH(bool, ignore);
        QVERIFY(m_wrongName.setRules({QJsonObject{{"path", "/f"}, {"body", "ok"}}}));
        const int before = m_wrongName.requests().size();
        auto brokenHandshakes = [this] {
            int count = 0;
            for (const QJsonObject &event : m_wrongName.events())
                count += event.value("event").toString() == QLatin1String("handshake-failed");
            return count;
        };
        const int broken = brokenHandshakes();

        const Outcome out = send("GET", m_wrongName.url("/f"), QByteArray(), Headers(), 0, ignore);

        bool mismatch = false;
        for (const QSslError &error : out.sslErrors)
            mismatch |= error.error() == QSslError::HostNameMismatch;
        QVERIFY(mismatch);
        if (ignore) {
            QCOMPARE(out.events, (QStringList{"finished"}));
            QCOMPARE(out.body, QByteArray("ok"));
            QCOMPARE(out.peerCertificate.subjectInfo(QSslCertificate::CommonName),
                     QStringList{"wrong.example.com"});
            QVERIFY(m_wrongName.waitForRequests(before + 1));
        } else {
            QCOMPARE(out.events, QStringList{"error 6"});
            QCOMPARE(out.errorTexts, QStringList{"SSL handshake failed"});
            QTest::qWait(200);
            QCOMPARE(m_wrongName.requests().size(), before);  // not one byte of the request
            QTRY_COMPARE(brokenHandshakes(), broken + 1);
        }
    }

    void hostSuffix()
    {
        QVERIFY(m_server.clearRules());
        const int before = m_server.requests().size();
        setUrlSuffix(QStringLiteral(".nonexisting"));
        const Outcome blocked = send("GET", m_server.url("/client/receiver/"));
        setUrlSuffix(QString());
        QCOMPARE(blocked.events, QStringList{"error 3"});
        QCOMPARE(blocked.errorTexts, QStringList{"Host not found"});
        QCOMPARE(m_server.requests().size(), before);

        const Outcome open = send("GET", m_server.url("/client/receiver/"));
        QCOMPARE(open.events, (QStringList{"finished"}));
        QVERIFY(m_server.waitForRequests(before + 1));
        QVERIFY(m_server.requests().last().value("head").toString().contains(
            QStringLiteral("\r\nHost: localhost:%1\r\n").arg(m_server.port())));
    }

    void connectionRefused()
    {
        QUrl url = m_server.url("/x");
        url.setPort(TestSupport::freePort());
        const Outcome out = send("GET", url);
        QCOMPARE(out.events, QStringList{"error 1"});
        QCOMPARE(out.errorTexts, QStringList{"Connection refused"});
    }

    void socketErrorTable_data()
    {
        QTest::addColumn<int>("socketError");
        QTest::addColumn<int>("replyError");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << 0 << 1 << "Connection refused";
        QTest::newRow("closed") << 1 << 2 << "Remote host closed";
        QTest::newRow("not found") << 2 << 3 << "Host not found";
        QTest::newRow("access") << 3 << 99 << "Socket access error";
        QTest::newRow("resource") << 4 << 99 << "Socket resource error";
        QTest::newRow("timeout") << 5 << 99 << "Socket timeout error";
        QTest::newRow("datagram") << 6 << 99 << "Datagram too large";
        QTest::newRow("network") << 7 << 99 << "Unknown network error";
        QTest::newRow("address in use") << 8 << 99 << "Address in use";
        QTest::newRow("address not available") << 9 << 99 << "Socket address is not available";
        QTest::newRow("unsupported, leading blank") << 10 << 99 << " Unsupported socket operation";
        QTest::newRow("unfinished") << 11 << 99 << "Unfinished socket operation";
        QTest::newRow("proxy authentication") << 12 << 105 << "Proxy authentication required";
        QTest::newRow("handshake") << 13 << 6 << "SSL handshake failed";
        QTest::newRow("proxy refused") << 14 << 101 << "Proxy connection refused";
        QTest::newRow("proxy closed") << 15 << 102 << "Proxy connection closed";
        QTest::newRow("proxy timeout") << 16 << 104 << "Proxy connection timeout";
        QTest::newRow("proxy not found") << 17 << 199 << "Proxy not found";
        QTest::newRow("proxy protocol") << 18 << 199 << "Proxy protocol error";
        QTest::newRow("unknown") << -1 << 99 << "Unknown socket error";
    }
    void socketErrorTable()
    {
        QFETCH(int, socketError);
        QFETCH(int, replyError);
        QFETCH(QString, text);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/quiet"}, {"silence", true}}}));
        CWww www;
        CNetworkReply *reply = www.get(QNetworkRequest(m_server.url("/quiet")));
        QSignalSpy errors(reply, &QNetworkReply::errorOccurred);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        www.handle_ssl_error(QAbstractSocket::SocketError(socketError));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), replyError);
        QCOMPARE(int(reply->error()), replyError);
        QCOMPARE(reply->errorString(), text);
        QCOMPARE(finished.count(), 0);
    }

    void abortStopsNothing()
    {
        QVERIFY(m_server.clearRules());
        const Outcome out = send("GET", m_server.url("/client/receiver/"), QByteArray(), Headers(), 0, false, true);
        QCOMPARE(out.events, (QStringList{"finished"}));
        QVERIFY(out.body.contains("S_OK"));
    }

    void defaultPort()
    {
        WebApiStandIn server;
        if (!server.start(WebApiStandIn::defaultNames(), false, 443))
            QSKIP("port 443 is not available here");
        server.trustCa();
        const Outcome out = send("GET", QUrl("https://localhost/client/receiver/"));
        QCOMPARE(out.events, (QStringList{"finished"}));
        QVERIFY(server.waitForRequests(1));
        QVERIFY(server.requests().first().value("head").toString().contains("\r\nHost: localhost:443\r\n"));
    }

    // "localhost" may name ::1 as well as 127.0.0.1 (a stock /etc/hosts has
    // both; a proxy may pick either): the stand-in answers on both.
    void standInOnBothLoopbacks_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1");
        QTest::newRow("::1") << QStringLiteral("::1");
    }
    void standInOnBothLoopbacks()
    {
        QFETCH(QString, host);
        WebApiStandIn server;
        QVERIFY2(server.start(WebApiStandIn::defaultNames(), true), qPrintable(server.errorString()));
        const Outcome out = send("GET", server.url("/client/receiver/", host));
        QCOMPARE(out.events, (QStringList{"finished"}));
        QVERIFY(out.body.contains("S_OK"));
    }

    void plainHttp()
    {
        WebApiStandIn server;
        QVERIFY2(server.start(WebApiStandIn::defaultNames(), true), qPrintable(server.errorString()));
        const Outcome out = send("GET", server.url("/client/receiver/"));
        QCOMPARE(out.events, (QStringList{"finished"}));
        QVERIFY(out.body.contains("S_OK"));
    }
};

QTEST_GUILESS_MAIN(WwwTest)
#include "tst_www.moc"
