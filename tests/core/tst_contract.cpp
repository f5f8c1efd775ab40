#include <QtTest>

#include "core/contract.h"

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
