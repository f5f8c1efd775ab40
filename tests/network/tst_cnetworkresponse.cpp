#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/cnetworkresponse.h"
#include "network/cxmlflattener.h"
#include "support/testsupport.h"

Q_DECLARE_METATYPE(CZirkoNetworkError::Code)

static QString describe(const CNetworkResponse &response, const QStringList &keys)
{
    QStringList parts;
    for (const QString &key : keys) {
        if (response.contains(key))
            parts << key + QLatin1Char('=') + response.value(key);
    }
    return parts.join(QLatin1Char('|'));
}

// In sorted order.
static const QStringList kKeys = {
    "a", "auth_user", "c", "cache_size", "dbl", "errmsg", "f", "g", "id", "items", "level",
    "login", "n", "name", "neg", "novalue", "other", "response", "session_id", "status", "t",
    "ticket", "uid", "user", "v", "valid_till", "x", "zirkometer",
};

static CNetworkResponse parsed(const QString &contentType, const QByteArray &body,
                               const QString &requestId = QString())
{
    CNetworkResponse response;
    response.setFormat(contentType);
    response.setHttpStatusCode(200);
    response.setRawData(body);
    if (!requestId.isNull())
        response.setRequestId(requestId);
    response.parseAccording2DetectedFormat();
    return response;
}

static QStringList g_messages;
static void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

static QStringList taskIds(const CTaskList &list)
{
    QStringList ids;
    for (const CTask &task : list.tasks())
        ids << task.id();
    return ids;
}

class CNetworkResponseTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ConfigV2::set_path2files(TestSupport::configDir()); }

    void emptyValue()
    {
        const CNetworkResponse response;
        QCOMPARE(response.format(), int(CNetworkResponse::UnknownFormat));
        QVERIFY(response.rawData().isEmpty());
        QCOMPARE(response.serverError().code(), CZirkoNetworkError::NoError);
        QCOMPARE(response.serverError().message(), QString("No error"));
        QVERIFY(!response.isOk());
        QCOMPARE(response.action(), CNetworkResponse::NoAction);
        QVERIFY(QMetaType::type("CNetworkResponse") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("CZirkoNetworkError") != QMetaType::UnknownType);
    }

    void format_data()
    {
        QTest::addColumn<QVariant>("contentType");
        QTest::addColumn<int>("format");
        QTest::newRow("json with charset") << QVariant("application/json; charset=utf-8") << 3;
        QTest::newRow("html with charset") << QVariant("text/html; charset=UTF-8") << 0;
        QTest::newRow("text xml") << QVariant("text/xml") << 2;
        QTest::newRow("application xml") << QVariant("application/xml; charset=ISO-8859-1") << 2;
        QTest::newRow("json wins by order") << QVariant("text/html, application/json") << 3;
        QTest::newRow("plain text") << QVariant("text/plain") << 4;
        QTest::newRow("other letter case") << QVariant("Application/JSON") << 4;
        QTest::newRow("absent header") << QVariant() << 4;
    }
    void format()
    {
        QFETCH(QVariant, contentType);
        QFETCH(int, format);
        CNetworkResponse response;
        response.setFormat(contentType);
        QCOMPARE(response.format(), format);
    }

    void formatKeptWhenNothingMatches()
    {
        CNetworkResponse response;
        response.setFormat(QStringLiteral("application/json"));
        response.setFormat(QStringLiteral("text/plain"));
        QCOMPARE(response.format(), int(CNetworkResponse::JsonFormat));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("values");
        QTest::addColumn<CZirkoNetworkError::Code>("code");
        QTest::addColumn<QString>("message");

        const QString text = "text/html";
        const QString xml = "text/xml";
        const QString json = "application/json";

        // key=value lines
        QTest::newRow("text three lines") << text << QByteArray("status=S_OK\nerrmsg=\ncache_size=30")
            << "cache_size=30|errmsg=|status=S_OK" << CZirkoNetworkError::NoError << "";
        QTest::newRow("text CRLF trimmed")
            << text << QByteArray("status=S_PAUSE\r\nerrmsg=Paused\r\ncache_size=30\r\n")
            << "cache_size=30|errmsg=Paused|status=S_PAUSE" << CZirkoNetworkError::PausedContractError
            << "Paused";
        QTest::newRow("text CR on last line") << text << QByteArray("errmsg=x\nstatus=S_END\r")
            << "errmsg=x|status=S_END" << CZirkoNetworkError::EndError << "x";
        QTest::newRow("text odd lines") << text << QByteArray("=5\nnovalue\na=b=c\n\n")
            << "a=b" << CZirkoNetworkError::NoError << "";
        QTest::newRow("text later line wins") << text << QByteArray("a=1\na=2")
            << "a=2" << CZirkoNetworkError::NoError << "";
        QTest::newRow("text unknown word") << text << QByteArray("status=S_WHAT\nerrmsg=hm")
            << "errmsg=hm|status=S_WHAT" << CZirkoNetworkError::NoError << "hm";
        QTest::newRow("text without pairs") << text << QByteArray("<html>oops</html>")
            << "" << CZirkoNetworkError::NoError << "";

        // XML
        QTest::newRow("xml status")
            << xml << QByteArray("<r><status>S_AUTHERR</status><errmsg>bad</errmsg></r>")
            << "errmsg=bad|status=S_AUTHERR" << CZirkoNetworkError::AuthenticationError << "bad";
        QTest::newRow("xml nested text joins")
            << xml << QByteArray("<?xml version=\"1.0\"?><r><user><name>A</name><id>7</id></user></r>")
            << "id=7|name=A|user=A7" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml deeper tag first")
            << xml << QByteArray("<r><a><v>1</v></a><v>2</v></r>")
            << "a=1|v=2" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml deeper tag last")
            << xml << QByteArray("<r><v>2</v><a><v>1</v></a></r>")
            << "a=1|v=1" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml attributes, comments, empty elements")
            << xml << QByteArray("<r x='1'><!-- c --><e/><f a='b'></f><?pi x?><g>t</g></r>")
            << "g=t" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml cdata") << xml << QByteArray("<r><c><![CDATA[x<y]]></c></r>")
            << "c=x<y" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml root only") << xml << QByteArray("<status>S_END</status>")
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml malformed") << xml << QByteArray("<r><status>S_END</status>")
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml empty") << xml << QByteArray() << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml nested too deep")
            << xml << QByteArray("<r><status>S_END</status>") + QByteArray("<a>").repeated(100000)
                   + QByteArray("</a>").repeated(100000) + "</r>"
            << "" << CZirkoNetworkError::NoError << "";
        // The depth scan used to stop at the stream reader's first error and
        // let the more lenient DOM recurse once per level.
        const QByteArray deep = QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000);
        QTest::newRow("xml deep after undeclared entity")
            << xml << QByteArray("<r><status>S_END</status>&x;") + deep + "</r>"
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml deep after version 2.0")
            << xml << QByteArray("<?xml version=\"2.0\"?><r><status>S_END</status>") + deep + "</r>"
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml deep after control character")
            << xml << QByteArray("<r><status>S_END\x01</status>") + deep + "</r>"
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml undeclared entity refused")
            << xml << QByteArray("<r><status>S_END</status>&x;</r>")
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml declared entity")
            << xml << QByteArray("<!DOCTYPE r [<!ENTITY e \"<x>t</x>u\">]><r><a>&e;v</a></r>")
            << "a=tuv|x=t" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml prefixes without namespaces")
            << xml << QByteArray("<r><p:status>S_END</p:status><v>1<w>2</w>3</v></r>")
            << "v=123" << CZirkoNetworkError::NoError << "";
        QTest::newRow("xml empty element does not replace")
            << xml << QByteArray("<r><v>1</v><a><v/></a></r>")
            << "v=1" << CZirkoNetworkError::NoError << "";

        // Unknown format: nothing parsed, default status kept.
        QTest::newRow("unknown format") << "text/plain" << QByteArray("status=S_END")
            << "" << CZirkoNetworkError::NoError << "No error";

        // JSON
        QTest::newRow("json response object")
            << json << QByteArray("{\"response\":{\"status\":\"S_PAUSE\",\"errmsg\":\"Paused by client\",\"cache_size\":30}}")
            << "cache_size=30|errmsg=Paused by client|status=S_PAUSE"
            << CZirkoNetworkError::PausedContractError << "Paused by client";
        QTest::newRow("json without response")
            << json << QByteArray("{\"status\":\"S_AUTHERR\",\"errmsg\":\"x\"}")
            << "errmsg=x|status=S_AUTHERR" << CZirkoNetworkError::AuthenticationError << "x";
        QTest::newRow("json empty response object")
            << json << QByteArray("{\"response\":{},\"status\":\"S_OK\",\"cache_size\":5}")
            << "cache_size=5|status=S_OK" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json null response")
            << json << QByteArray("{\"response\":null,\"status\":\"S_END\"}")
            << "status=S_END" << CZirkoNetworkError::EndError << "";
        QTest::newRow("json response not an object")
            << json << QByteArray("{\"response\":\"text\",\"status\":\"S_END\"}")
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json kinds")
            << json << QByteArray("{\"response\":{\"neg\":-5,\"dbl\":1.5,\"t\":true,\"f\":false,\"n\":null,\"x\":\"\"}}")
            << "f=false|t=true|x=" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json meter partial")
            << json << QByteArray("{\"response\":{\"meter\":{\"hours_today\":\"1:30\"}}}")
            << "zirkometer=1:30,0,0,0,0,0" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json meter full")
            << json << QByteArray("{\"response\":{\"meter\":{\"money_this_month\":\"6\",\"hours_today\":\"1\","
                                  "\"hours_this_week\":\"2\",\"hours_this_month\":\"3\",\"money_today\":\"4\","
                                  "\"money_this_week\":\"5\",\"extra\":\"9\"}}}")
            << "zirkometer=1,2,3,4,5,6" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json session")
            << json << QByteArray("{\"response\":{\"session\":{\"session_id\":\"abc\",\"uid\":\"u1\","
                                  "\"valid_till\":1700000000,\"flag\":true,\"neg\":-1}}}")
            << "session_id=abc|uid=u1|valid_till=1700000000" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json auth_user")
            << json << QByteArray("{\"response\":{\"auth_user\":{\"login\":\"joe\",\"level\":3,"
                                  "\"name\":{\"first\":\"J\"},\"items\":[1]}}}")
            << "level=3|login=joe" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json ticket and unknown objects")
            << json << QByteArray("{\"response\":{\"ticket\":{\"id\":\"1\"},\"other\":{\"x\":\"y\"},"
                                  "\"items\":[\"a\"],\"status\":\"S_OK\"}}")
            << "status=S_OK" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json cut after a member")
            << json << QByteArray("{\"response\":{\"status\":\"S_END\",\"errmsg\":\"over\",")
            << "errmsg=over|status=S_END" << CZirkoNetworkError::EndError << "over";
        QTest::newRow("json cut inside a name")
            << json << QByteArray("{\"response\":{\"status\":\"S_END\",\"errmsg\":\"over\",\"cache_")
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json top-level array") << json << QByteArray("[1,2]")
            << "" << CZirkoNetworkError::NoError << "";
        QTest::newRow("json not json") << json << QByteArray("<html>") << ""
            << CZirkoNetworkError::NoError << "";
        QTest::newRow("json empty object") << json << QByteArray("{}") << ""
            << CZirkoNetworkError::NoError << "";
        QTest::newRow("json nested too deep")
            << json << QByteArray("{\"status\":\"S_END\",\"a\":") + QByteArray("[").repeated(200000)
            << "" << CZirkoNetworkError::NoError << "";
    }
    void parse()
    {
        QFETCH(QString, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, values);
        QFETCH(CZirkoNetworkError::Code, code);
        QFETCH(QString, message);

        CNetworkResponse response = parsed(contentType, body);
        QCOMPARE(describe(response, kKeys), values);
        QCOMPARE(response.serverError().code(), code);
        QCOMPARE(response.serverError().message(), message);
        QCOMPARE(response.serverError().isError(), code != CZirkoNetworkError::NoError);

        // A second parse of the same value gives the same result.
        response.parseAccording2DetectedFormat();
        QCOMPARE(describe(response, kKeys), values);
        QCOMPARE(response.serverError().code(), code);
    }

    void xmlDepthBound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("within");
        const int max = CXmlFlattener::MaxDepth;
        QTest::newRow("at the bound") << QString("<a>").repeated(max) + QString("</a>").repeated(max) << true;
        QTest::newRow("one deeper")
            << QString("<a>").repeated(max + 1) + QString("</a>").repeated(max + 1) << false;
        QTest::newRow("prefix without namespace") << QString("<p:a>t</p:a>") << true;
        QTest::newRow("declared entity") << QString("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>") << true;
        QTest::newRow("undeclared entity") << QString("<a>&e;</a>") << false;
        QTest::newRow("version 2.0") << QString("<?xml version=\"2.0\"?><a/>") << false;
        QTest::newRow("control character") << QString("<a>\x01</a>") << false;
        QTest::newRow("cut") << QString("<a><b>") << false;
    }
    void xmlDepthBound()
    {
        QFETCH(QString, text);
        QFETCH(bool, within);
        QCOMPARE(CXmlFlattener::depthWithinBound(text), within);
    }

    void xmlBodyReserialised()
    {
        const QString name = QString::fromUtf8("Zo\xc3\xab \xe6\x9d\xb1\xe4\xba\xac");
        const CNetworkResponse response =
            parsed("application/xml", "<r>\n<name>" + name.toUtf8() + "</name>\n</r>");
        QCOMPARE(response.value("name"), name);
        QCOMPARE(response.rawContent(), QString("<r>\n <name>%1</name>\n</r>\n").arg(name));
    }

    // A malformed answer still counts as an answer that arrived.
    void malformedXmlKeepsBody()
    {
        const QByteArray body("<r><status>S_END</status>");
        const CNetworkResponse response = parsed("text/xml", body);
        QCOMPARE(response.rawData(), body);
    }

    void statusWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<CZirkoNetworkError::Code>("code");
        QTest::newRow("S_OK") << "S_OK" << CZirkoNetworkError::NoError;
        QTest::newRow("S_AUTHERR") << "S_AUTHERR" << CZirkoNetworkError::AuthenticationError;
        QTest::newRow("S_AUTHZERR") << "S_AUTHZERR" << CZirkoNetworkError::AuthorizationError;
        QTest::newRow("S_VERERR") << "S_VERERR" << CZirkoNetworkError::VersionError;
        QTest::newRow("S_SLEEP") << "S_SLEEP" << CZirkoNetworkError::SleepError;
        QTest::newRow("S_END") << "S_END" << CZirkoNetworkError::EndError;
        QTest::newRow("S_PAUSE") << "S_PAUSE" << CZirkoNetworkError::PausedContractError;
        QTest::newRow("S_INVALID") << "S_INVALID" << CZirkoNetworkError::UnknownError;
        QTest::newRow("empty") << "" << CZirkoNetworkError::NoError;
        QTest::newRow("lower case") << "s_pause" << CZirkoNetworkError::NoError;
        QTest::newRow("not whole") << "S_PAUSED" << CZirkoNetworkError::NoError;
        QTest::newRow("prefix") << "S_AUTH" << CZirkoNetworkError::NoError;
    }
    void statusWords()
    {
        QFETCH(QString, word);
        QFETCH(CZirkoNetworkError::Code, code);
        const CZirkoNetworkError error(word, QStringLiteral("msg"));
        QCOMPARE(error.code(), code);
        QCOMPARE(error.message(), QString("msg"));
        QCOMPARE(CZirkoNetworkError(word).message(), QString("No error"));
    }

    void codeDebugName_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "CZirkoNetworkError::NoError";
        QTest::newRow("3") << 3 << "CZirkoNetworkError::VersionError";
        QTest::newRow("6") << 6 << "CZirkoNetworkError::PausedContractError";
        QTest::newRow("7") << 7 << "CZirkoNetworkError::UnknownError";
        QTest::newRow("8") << 8 << "CZirkoNetworkError::NoError";
        QTest::newRow("-1") << -1 << "CZirkoNetworkError::NoError";
    }
    void codeDebugName()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QString out;
        QDebug(&out) << CZirkoNetworkError::Code(code);
        QCOMPARE(out.trimmed(), name);
    }

    void action_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("action");
        QTest::newRow("SYNC_TIME") << QByteArray("action=SYNC_TIME") << 1;
        QTest::newRow("Redo") << QByteArray("action=Redo") << 2;
        QTest::newRow("redo with CRLF") << QByteArray("action=redo\r\n") << 2;
        QTest::newRow("missing") << QByteArray("status=S_OK") << 0;
        QTest::newRow("other") << QByteArray("action=sync") << 0;
    }
    void action()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, action);
        QCOMPARE(int(parsed("text/html", body).action()), action);
    }

    void isOk_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ok");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("201") << 201 << false;
        QTest::newRow("204") << 204 << false;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }
    void isOk()
    {
        QFETCH(int, code);
        QFETCH(bool, ok);
        CNetworkResponse response;
        response.setHttpStatusCode(code);
        QCOMPARE(response.isOk(), ok);
    }

    void contracts()
    {
        const QByteArray body(
            "{\"response\":{\"contracts\":["
            "{\"name\":\"First\",\"title\":\"T1\",\"id\":5,\"team_id\":\"tm\",\"contract_id\":\"c1\","
            "\"minutes_worked_today\":30,\"minutes_worked_this_week\":\"600\",\"minutes_weekly_limit\":2400,"
            "\"paused\":true},"
            "{\"name\":\"No id\"},"
            "{\"contract_id\":123},"
            "\"not an object\"]}}");
        CNetworkResponse response = parsed("application/json", body);
        const QList<Contract> list = response.contracts();
        QCOMPARE(list.size(), 4);
        const Contract &first = list.at(0);
        QCOMPARE(first.name(), QString("First"));
        QCOMPARE(first.title(), QString("T1"));
        QCOMPARE(first.id(), QString("5"));
        QCOMPARE(first.teamId(), QString("tm"));
        QCOMPARE(first.contractId(), QString("c1"));
        QCOMPARE(first.minutesWorkedToday(), 30u);
        QCOMPARE(first.minutesWorkedThisWeek(), 600u);
        QCOMPARE(first.minutesWeeklyLimit(), 2400u);
        QVERIFY(first.isPaused());
        QCOMPARE(list.at(1).name(), QString("No id"));
        QVERIFY(list.at(1).isNull());
        QVERIFY(!list.at(1).isPaused());
        QCOMPARE(list.at(2).contractId(), QString("123"));
        QVERIFY(list.at(3).name().isEmpty());
        QCOMPARE(list.at(3).minutesWeeklyLimit(), 0u);
        QVERIFY(!list.at(3).isPaused());

        // An empty array is no array to the reader: the list stays.
        response.setRawData("{\"response\":{\"contracts\":[]}}");
        response.parseAccording2DetectedFormat();
        QCOMPARE(response.contracts().size(), 4);
        // A new array replaces it.
        response.setRawData("{\"response\":{\"contracts\":[{\"contract_id\":\"z\"}]}}");
        response.parseAccording2DetectedFormat();
        QCOMPARE(response.contracts().size(), 1);
        QCOMPARE(response.contracts().first().contractId(), QString("z"));
    }

    void teams()
    {
        const CNetworkResponse response = parsed(
            "application/json",
            "{\"teams\":[{\"id\":\"1\",\"name\":\"Acme\",\"paused\":true},{\"name\":\"No id\"},{\"id\":2}]}");
        const QList<CTeam> teams = response.teams();
        QCOMPARE(teams.size(), 3);
        QCOMPARE(teams.at(0).id(), QString("1"));
        QCOMPARE(teams.at(0).name(), QString("Acme"));
        QVERIFY(!teams.at(0).isPaused());
        QVERIFY(!teams.at(1).isValid());
        QCOMPARE(teams.at(2).id(), QString("2"));
    }

    void taskSets()
    {
        {
            CSettingsV2RW settings;
            settings.beginGroup(QStringLiteral("UserSettings"));
            settings.setValue(QStringLiteral("userId_received"), QStringLiteral("joe"));
        }
        const QByteArray body(
            "{\"response\":{\"task_sets\":{"
            "\"set1\":{\"hash\":\"h1\",\"type\":\"kind\",\"tasks\":{"
            "  \"task\":[{\"id\":\"1\",\"description\":\"d1\",\"url\":\"https://example.com/t/1\",\"code\":\"C1\"},"
            "            {\"id\":\"1\",\"description\":\"again\"},{\"id\":\"2\"},{\"description\":\"no id\"}],"
            "  \"more\":[{\"id\":\"3\"}],\"junk\":\"x\"}},"
            "\"set2\":{\"one\":{\"task\":{\"id\":\"9\",\"description\":\"single\"}},"
            "          \"noid\":{\"task\":{\"description\":\"none\"}}}}}}");
        const CNetworkResponse response = parsed("application/json", body, "contract-7");
        const CTaskList list = response.taskList();
        QStringList ids = taskIds(list);
        ids.sort();
        QCOMPARE(ids, QStringList({"1", "2", "3", "9"}));
        QCOMPARE(list.contractId(), QString("contract-7"));
        QCOMPARE(list.hash(), QString("h1"));
        QCOMPARE(response.taskSetHash(), QString("h1"));
        QVERIFY(list.url().isEmpty());
        for (const CTask &task : list.tasks()) {
            if (task.id() == "1") {
                QCOMPARE(task.description(), QString("d1"));
                QCOMPARE(task.url(), QUrl("https://example.com/t/1"));
                QCOMPARE(task.code(), QString("C1"));
            }
            QCOMPARE(task.type(), task.id() == "9" ? QString() : QString("kind"));
            QCOMPARE(task.userId(), QString("joe"));
        }
    }

    void taskListContractIdFromLateRequestId()
    {
        CNetworkResponse response = parsed(
            "application/json", "{\"task_sets\":{\"s\":{\"a\":{\"task\":{\"id\":\"1\"}}}}}");
        QCOMPARE(response.taskList().contractId(), QString());
        response.setRequestId("c9");
        QCOMPARE(response.taskList().contractId(), QString("c9"));
        QCOMPARE(response.requestId(), QString("c9"));

        CNetworkResponse none = parsed("application/json", "{\"status\":\"S_OK\"}");
        none.setRequestId("c9");
        QVERIFY(none.taskList().isEmpty());
        QCOMPARE(none.taskList().contractId(), QString());
    }

    void copiesAreComplete()
    {
        const QByteArray body(
            "{\"response\":{\"status\":\"S_OK\",\"teams\":[{\"id\":\"1\",\"name\":\"A\"}],"
            "\"contracts\":[{\"contract_id\":\"c1\"},{\"contract_id\":\"c2\"}],"
            "\"task_sets\":{\"s\":{\"hash\":\"h\",\"a\":{\"task\":{\"id\":\"t1\"}}}}}}");
        const CNetworkResponse original = parsed("application/json", body, "c1");
        CNetworkResponse copy(original);
        CNetworkResponse assigned;
        assigned = original;
        for (CNetworkResponse *r : {&copy, &assigned}) {
            for (int pass = 0; pass < 2; ++pass) {
                QCOMPARE(r->rawData(), original.rawData());
                QCOMPARE(r->format(), original.format());
                QCOMPARE(r->teams().size(), 1);
                QCOMPARE(r->teams().first().name(), QString("A"));
                QCOMPARE(r->contracts(), original.contracts());
                QCOMPARE(taskIds(r->taskList()), QStringList({"t1"}));
                QCOMPARE(r->taskList().contractId(), QString("c1"));
                QCOMPARE(r->taskSetHash(), QString("h"));
                QCOMPARE(r->requestId(), QString("c1"));
                QCOMPARE(r->value("status"), QString("S_OK"));
                QVERIFY(r->isOk());
                r->parseAccording2DetectedFormat();
            }
        }
    }

    // Answers carry the web-API session id: it reaches the log only masked.
    void traceKeepsSessionIdOut()
    {
        g_messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        const CNetworkResponse response = parsed(
            "application/json",
            "{\"response\":{\"session\":{\"session_id\":\"s3cr3t\",\"uid\":\"u\"},\"session_id\":\"s3cr3t\"}}");
        qInstallMessageHandler(previous);
        QCOMPARE(response.value("session_id"), QString("s3cr3t"));
        QVERIFY(!g_messages.isEmpty());
        for (const QString &line : qAsConst(g_messages))
            QVERIFY2(!line.contains(QLatin1String("s3cr3t")), qPrintable(line));
        QVERIFY(g_messages.join('\n').contains(QLatin1String("******")));
    }
};

QTEST_GUILESS_MAIN(CNetworkResponseTest)
#include "tst_cnetworkresponse.moc"
