#include <QtTest>

#include "network/jsonparser.h"

// A typed, order-independent text form of a parse result.
static QString describe(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("null");
    switch (v.userType()) {
    case QMetaType::QVariantHash: {
        const QVariantHash hash = v.toHash();
        QStringList keys = hash.keys();
        keys.sort();
        QStringList parts;
        for (const QString &key : qAsConst(keys))
            parts << key + QLatin1Char('=') + describe(hash.value(key));
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &item : v.toList())
            parts << describe(item);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case QMetaType::QString:
        return v.toString().isNull() ? QStringLiteral("s:<null>") : QStringLiteral("s:") + v.toString();
    case QMetaType::Bool:
        return QStringLiteral("b:") + (v.toBool() ? "true" : "false");
    case QMetaType::LongLong:
        return QStringLiteral("i:") + QString::number(v.toLongLong());
    case QMetaType::ULongLong:
        return QStringLiteral("u:") + QString::number(v.toULongLong());
    case QMetaType::Double:
        return QStringLiteral("d:") + QString::number(v.toDouble(), 'g', 17);
    }
    return QStringLiteral("?") + v.typeName();
}

static QStringList g_messages;
static void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

class JsonParserTest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("error");

        // Values and their kinds.
        QTest::newRow("empty array") << "[]" << "null" << "No error";
        QTest::newRow("empty object") << "{}" << "null" << "No error";
        QTest::newRow("one element") << "[1]" << "[u:1]" << "No error";
        QTest::newRow("nested") << " [[1, 2], {\"k\": true}] " << "[[u:1,u:2],{k=b:true}]" << "No error";
        QTest::newRow("empty string member") << "{\"a\":\"\"}" << "{a=s:<null>}" << "No error";
        QTest::newRow("null member kept") << "{\"a\":null}" << "{a=null}" << "No error";
        QTest::newRow("signed") << "-12" << "i:-12" << "No error";
        QTest::newRow("point makes a double") << "12.0" << "d:12" << "No error";
        QTest::newRow("exponent with point") << "1.5e3" << "d:1500" << "No error";
        QTest::newRow("exponent without point") << "1e5" << "u:0" << "No error";
        QTest::newRow("largest unsigned") << "18446744073709551615" << "u:18446744073709551615" << "No error";
        QTest::newRow("leading zeros") << "007" << "u:7" << "No error";
        QTest::newRow("lone minus") << "-" << "i:0" << "No error";
        QTest::newRow("smallest signed") << "-9223372036854775808" << "i:-9223372036854775808" << "No error";
        QTest::newRow("below smallest signed") << "-9223372036854775809" << "i:0" << "No error";
        QTest::newRow("above largest unsigned") << "18446744073709551616" << "u:0" << "No error";
        QTest::newRow("short fraction") << "0.1" << "d:0.10000000000000001" << "No error";
        QTest::newRow("negative fraction") << "-2.5" << "d:-2.5" << "No error";
        QTest::newRow("many digits with point") << "1234567890123456.5" << "d:1234567890123456.5" << "No error";
        QTest::newRow("point at the end") << "5." << "d:5" << "No error";
        QTest::newRow("two points") << "1.2.3" << "d:0" << "No error";
        QTest::newRow("plus is no number") << "+1" << "null" << "Wrong value 0";
        QTest::newRow("true at end") << "true" << "b:true" << "No error";
        QTest::newRow("false at end") << "false" << "b:false" << "No error";
        QTest::newRow("null at end") << "null" << "null" << "No error";
        QTest::newRow("keyword as prefix") << "truex" << "b:true" << "No error";
        QTest::newRow("tru cut") << "tru" << "null" << "Wrong value 0";
        QTest::newRow("fals cut") << "fals" << "null" << "Wrong value 0";
        QTest::newRow("f cut") << "f" << "null" << "Wrong value 0";
        QTest::newRow("upper-case keyword") << "TRUE" << "null" << "Wrong value 0";
        QTest::newRow("empty text") << "" << "null" << "Wrong value 0";
        QTest::newRow("blank text") << "  \n\t" << "null" << "Wrong value 0";
        QTest::newRow("text after value ignored") << "{\"a\":1}   garbage ]" << "{a=u:1}" << "No error";

        // Strings.
        QTest::newRow("unicode escape") << "\"\\u00e9\"" << QString("s:") + QChar(0xe9) << "No error";
        QTest::newRow("surrogate escapes")
            << "\"\\ud83d\\ude00\"" << QString("s:") + QChar(0xd83d) + QChar(0xde00) << "No error";
        QTest::newRow("simple escapes") << "\"a\\\"\\\\\\/\\n\\t\"" << "s:a\"\\/\n\t" << "No error";
        QTest::newRow("escapes between plain runs")
            << "\"ab\\ncd\\u0041e\"" << "s:ab\ncdAe" << "No error";
        QTest::newRow("upper-case hex escape") << "\"\\u00C9\"" << QString("s:") + QChar(0xc9) << "No error";
        QTest::newRow("short unicode escape inside") << "\"a\\u12\"" << "null" << "Unterminated string 4";
        QTest::newRow("unknown escape dropped") << "\"a\\qb\"" << "s:ab" << "No error";
        QTest::newRow("unterminated string") << "\"abc" << "null" << "Unterminated string 4";
        QTest::newRow("short unicode escape") << "\"\\u00e" << "null" << "Unterminated string 3";
        QTest::newRow("backslash last") << "\"ab\\" << "null" << "Unterminated string 4";

        // Arrays.
        QTest::newRow("comma after bracket skipped") << "[,1]" << "[u:1]" << "No error";
        QTest::newRow("comma before bracket") << "[1,]" << "null" << "Wrong value 3";
        QTest::newRow("two commas") << "[1,,2]" << "null" << "Wrong value 3";
        QTest::newRow("missing comma") << "[1 2]" << "null" << "Missing value separator 2";
        QTest::newRow("array cut after element") << "[1" << "null" << "Missing value separator 2";
        QTest::newRow("array of blanks") << "[   " << "null" << "Unterminated array, position 1";
        QTest::newRow("array cut after comma") << "[1," << "null" << "Unterminated array, position 3";
        QTest::newRow("array cut in string") << "[\"ab" << "null" << "Missing value separator 4";

        // Objects, including the lenient ends.
        QTest::newRow("last duplicate wins") << "{\"a\":1,\"a\":2}" << "{a=u:2}" << "No error";
        QTest::newRow("members without comma") << "{\"a\":1 \"b\":2}" << "{a=u:1,b=u:2}" << "No error";
        QTest::newRow("value without colon") << "{\"a\" 1}" << "null" << "Missing name separator 4";
        QTest::newRow("cut after member") << "{\"a\":1" << "{a=u:1}" << "No error";
        QTest::newRow("cut after comma") << "{\"a\":1," << "{a=u:1}" << "No error";
        QTest::newRow("cut after key") << "{\"a\":1,\"b\"" << "{a=u:1}" << "Missing name separator 10";
        QTest::newRow("cut inside key") << "{\"a\":1,\"b" << "null" << "Unterminated string 9";
        QTest::newRow("cut after brace") << "{" << "null" << "Wrong value 1";
        QTest::newRow("cut inside value left out") << "{\"a\":1,\"b\":\"xy" << "{a=u:1}" << "Unterminated string 14";
        QTest::newRow("cut nested object kept") << "{\"r\":{\"s\":\"ok\"" << "{r={s=s:ok}}" << "No error";
        QTest::newRow("cut array member left out") << "{\"a\":1,\"b\":[1,2" << "{a=u:1}" << "Missing value separator 15";
        QTest::newRow("bad member inside") << "{\"a\":[1 2],\"b\":1}" << "null" << "Missing value separator 7";
        QTest::newRow("comma before brace") << "{\"a\":1,}" << "null" << "Wrong value 7";
        QTest::newRow("bare word key") << "{a:1}" << "null" << "Wrong value 1";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(QString, error);

        Json::Parser parser(text);
        Json::ParseError record;
        record.code = 99;
        const QVariant value = parser.parse(&record);
        QCOMPARE(describe(value), result);
        QCOMPARE(record.message(), error);
        QCOMPARE(value.isNull(), result == QLatin1String("null") || result == QLatin1String("s:<null>"));
        // Parsing again starts afresh.
        QCOMPARE(describe(parser.parse()), result);
        QCOMPARE(parser.error().message(), error);
    }

    void freshParserHasNoError()
    {
        Json::Parser parser(QStringLiteral("[1"));
        QCOMPARE(parser.error().code, 0);
        QCOMPARE(parser.error().position, -1);
        Json::ParseError unknown;
        unknown.code = 42;
        QCOMPARE(unknown.message(), QString());
    }

    void deepNesting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const int limit = Json::Parser::MaxDepth;
        QTest::newRow("arrays at the limit")
            << QString(limit, '[') + "1" + QString(limit, ']') << true;
        QTest::newRow("arrays past the limit")
            << QString(limit + 1, '[') + "1" + QString(limit + 1, ']') << false;
        QTest::newRow("open arrays") << QString(200000, '[') << false;
        QTest::newRow("open objects") << QString("{\"a\":").repeated(200000) << false;
        QTest::newRow("deep object cut at the end")
            << QString("{\"ok\":1,\"a\":") + QString("{\"a\":").repeated(100000) + "1" << false;
        QTest::newRow("mixed") << QString("[{\"a\":").repeated(100000) << false;
    }
    void deepNesting()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Json::ParseError error;
        const QVariant value = Json::Parser(text).parse(&error);
        QCOMPARE(value.isNull(), !accepted);
        QCOMPARE(error.code == Json::ParseError::NestingTooDeep, !accepted);
        if (!accepted)
            QVERIFY(error.message().startsWith(QLatin1String("Nesting too deep ")));
    }

    // Answers carry the web-API session id: the trace shows their shape only.
    void traceLeavesTextOut()
    {
        g_messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        const QVariant value = Json::Parser(QStringLiteral(
            "{\"response\":{\"session\":{\"session_id\":\"s3cr3t-id\"}}}")).parse();
        qInstallMessageHandler(previous);
        QVERIFY(!value.isNull());
        QCOMPARE(g_messages.size(), 1);
        QVERIFY(g_messages.first().startsWith(QLatin1String("Parser: No error")));
        QVERIFY(!g_messages.first().contains(QLatin1String("s3cr3t")));
    }
};

QTEST_GUILESS_MAIN(JsonParserTest)
#include "tst_jsonparser.moc"
