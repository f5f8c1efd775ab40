#include <QtTest>

#include "network/contract.h"
#include "network/jsonparser.h"
#include "testpaths.h"

class ContractTest : public QObject
{
    Q_OBJECT
private slots:
    void defaultIsNullAndPaused()
    {
        Contract c;
        QVERIFY(c.isNull());
        QVERIFY(!c.isValid());
        QVERIFY(c.isPaused());
        QCOMPARE(c.minutesWorkedToday(), 0u);
        QCOMPARE(c.minutesWorkedThisWeek(), 0u);
        QCOMPARE(c.minutesWeeklyLimit(), 0u);
    }

    void onlyContractIdMakesItValid()
    {
        QVERIFY(Contract(QString(), QString(), QString(), QString(), "c1").isValid());
        QVERIFY(Contract("n", "t", "1", "team", QString(), 5, 6, 7, false).isNull());
    }

    void equality_data()
    {
        QTest::addColumn<Contract>("a");
        QTest::addColumn<Contract>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("differ in name, minutes, paused")
            << Contract("a", "t", "1", "tm", "c1", 1, 2, 3, false)
            << Contract("b", "t", "1", "tm", "c1", 9, 9, 9, true) << true;
        QTest::newRow("differ in contract id only")
            << Contract("a", "t", "1", "tm", "c1") << Contract("a", "t", "1", "tm", "c2") << false;
        QTest::newRow("two null contracts") << Contract() << Contract("x") << true;
    }
    void equality()
    {
        QFETCH(Contract, a);
        QFETCH(Contract, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
    }

    void streamRoundTrip_data()
    {
        QTest::addColumn<Contract>("contract");
        QTest::newRow("full") << Contract("Name é", "Title", "17", "team-1", "c-99", 30, 600, 2400, false);
        QTest::newRow("default") << Contract();
        QTest::newRow("empty not null texts")
            << Contract(QLatin1String(""), QLatin1String(""), QString(), QString(), "c", 0, 0, 0, true);
    }
    void streamRoundTrip()
    {
        QFETCH(Contract, contract);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << contract;
        }
        Contract back("junk", "junk", "junk", "junk", "junk", 1, 1, 1, false);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_5);
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QCOMPARE(back.name(), contract.name());
        QCOMPARE(back.name().isNull(), contract.name().isNull());
        QCOMPARE(back.title(), contract.title());
        QCOMPARE(back.title().isNull(), contract.title().isNull());
        QCOMPARE(back.id(), contract.id());
        QCOMPARE(back.teamId(), contract.teamId());
        QCOMPARE(back.contractId(), contract.contractId());
        QCOMPARE(back.minutesWorkedToday(), contract.minutesWorkedToday());
        QCOMPARE(back.minutesWorkedThisWeek(), contract.minutesWorkedThisWeek());
        QCOMPARE(back.minutesWeeklyLimit(), contract.minutesWeeklyLimit());
        QCOMPARE(back.isPaused(), contract.isPaused());
    }

    // Settings files written by earlier builds hold this exact layout.
    void streamLayout()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << Contract("N", "T", "I", "M", "C", 1, 2, 3, true);
        }
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << QString("C") << QString("I") << true << quint32(3) << quint32(2) << quint32(1)
                << QString("N") << QString("M") << QString("T");
        }
        QCOMPARE(bytes.toHex(), expected.toHex());
        QCOMPARE(bytes.mid(0, 6).toHex(), QByteArray("000000020043"));
    }

    // Contracts as earlier builds stored them: a full one, a default one
    // (null texts, paused) and one with empty, not null texts.
    void streamFixture()
    {
        QFile file(TestPaths::testData() + QStringLiteral("/data/contract/contracts.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QDataStream in(stored);
        in.setVersion(QDataStream::Qt_4_5);
        Contract full, empty, blank;
        in >> full >> empty >> blank;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());

        QCOMPARE(full.name(), QString::fromUtf8("Backend – Überstunden"));
        QCOMPARE(full.title(), QString("Senior dev"));
        QCOMPARE(full.id(), QString("4711"));
        QCOMPARE(full.teamId(), QString("team-9"));
        QCOMPARE(full.contractId(), QString("c-1234"));
        QCOMPARE(full.minutesWorkedToday(), 30u);
        QCOMPARE(full.minutesWorkedThisWeek(), 600u);
        QCOMPARE(full.minutesWeeklyLimit(), 2400u);
        QVERIFY(!full.isPaused());

        QVERIFY(empty.isNull());
        QVERIFY(empty.name().isNull());
        QVERIFY(empty.contractId().isNull());
        QVERIFY(empty.isPaused());

        QVERIFY(blank.isValid());
        QVERIFY(!blank.name().isNull());
        QVERIFY(blank.name().isEmpty());
        QCOMPARE(blank.minutesWorkedToday(), 1u);
        QCOMPARE(blank.minutesWeeklyLimit(), 3u);

        // Written back, byte for byte.
        QByteArray written;
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_5);
        out << full << empty << blank;
        QCOMPARE(written.toHex(), stored.toHex());
    }

    void json_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<Contract>("expected");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("weeklyLimit");
        QTest::newRow("full")
            << R"({"name":"N","title":"T","id":5,"team_id":"tm","contract_id":"c1","minutes_worked_today":30,)"
               R"("minutes_worked_this_week":"600","minutes_weekly_limit":2400,"paused":true})"
            << Contract("N", "T", "5", "tm", "c1") << true << "N" << 2400u;
        QTest::newRow("no paused key is not paused")
            << R"({"contract_id":"c2","name":"Two"})" << Contract(QString(), QString(), QString(), QString(), "c2")
            << false << "Two" << 0u;
        QTest::newRow("paused false") << R"({"contract_id":"c3","paused":false})"
                                      << Contract(QString(), QString(), QString(), QString(), "c3") << false << ""
                                      << 0u;
        QTest::newRow("numeric contract id") << R"({"contract_id":123})"
                                             << Contract(QString(), QString(), QString(), QString(), "123")
                                             << false << "" << 0u;
        QTest::newRow("no contract id is null") << R"({"name":"x","paused":true})" << Contract() << true << "x"
                                                << 0u;
        QTest::newRow("not an object") << R"("text")" << Contract() << false << "" << 0u;
        QTest::newRow("an array") << R"([1,2])" << Contract() << false << "" << 0u;
    }
    void json()
    {
        QFETCH(QString, element);
        QFETCH(Contract, expected);
        QFETCH(bool, paused);
        QFETCH(QString, name);
        QFETCH(uint, weeklyLimit);
        Json::Parser parser("[" + element + "]");
        Json::ParseError error;
        const QVariant list = parser.parse(&error);
        QCOMPARE(error.code, int(Json::ParseError::NoError));
        const Contract c = Contract::fromJson(list.toList().value(0));
        QCOMPARE(c, expected);
        QCOMPARE(c.contractId(), expected.contractId());
        QCOMPARE(c.isPaused(), paused);
        QCOMPARE(c.name(), name);
        QCOMPARE(c.minutesWeeklyLimit(), weeklyLimit);
    }

    void traceForm()
    {
        QString text;
        QDebug(&text) << Contract("N", "T", "5", "tm", "c1", 1, 2, 3, false);
        QCOMPARE(text, QString("Contract (\"N\" \"T\" \"5\" \"tm\" \"c1\" 1 2 3 false) "));
    }

    void variantThroughMetaType()
    {
        qRegisterMetaTypeStreamOperators<Contract>("Contract");
        QVariant v = QVariant::fromValue(Contract("n", "t", "i", "m", "c", 1, 2, 3, false));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << v;
        }
        QVariant back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(back.typeName(), "Contract");
        QCOMPARE(back.value<Contract>().minutesWeeklyLimit(), 3u);
    }
};

QTEST_GUILESS_MAIN(ContractTest)
#include "tst_contract.moc"
