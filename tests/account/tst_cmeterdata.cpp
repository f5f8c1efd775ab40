#include <QtTest>

#include "account/cmeterdata.h"

class CMeterDataTest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("meter");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QStringList>("figures"); // hours today, money today, hours week, money week
        QTest::newRow("empty string") << "" << true << QStringList{"", "", "", ""};
        QTest::newRow("five commas") << ",,,,," << false << QStringList{"", "", "", ""};
        QTest::newRow("six figures") << "1:30,12:00,40:00,25.5,200,800" << false
                                     << QStringList{"1:30", "25.5", "12:00", "200"};
        QTest::newRow("blanks kept") << " 1 , 2,x, 3 ,4 ,y" << false << QStringList{" 1 ", " 3 ", " 2", "4 "};
        QTest::newRow("five parts") << "1,2,3,4,5" << true << QStringList{"", "", "", ""};
        QTest::newRow("seven parts") << "1,2,3,4,5,6,7" << true << QStringList{"", "", "", ""};
    }
    void parse()
    {
        QFETCH(QString, meter);
        QFETCH(bool, warned);
        QFETCH(QStringList, figures);
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, "CMeterData: meter string is empty");
        const CMeterData data(meter);
        QCOMPARE((QStringList{data.hoursToday, data.moneyToday, data.hoursThisWeek, data.moneyThisWeek}),
                 figures);
        QCOMPARE(data.isEmpty(), figures.join(QString()).isEmpty());
    }

    void badStringKeepsOldFigures_data()
    {
        QTest::addColumn<QString>("meter");
        QTest::newRow("five parts") << "9,9,9,9,9";
        QTest::newRow("seven parts") << "9,9,9,9,9,9,9";
        QTest::newRow("empty") << "";
    }
    void badStringKeepsOldFigures()
    {
        QFETCH(QString, meter);
        CMeterData data("1,2,3,4,5,6");
        QTest::ignoreMessage(QtWarningMsg, "CMeterData: meter string is empty");
        data.parse(meter);
        QCOMPARE(data.hoursToday, QString("1"));
        QCOMPARE(data.hoursThisWeek, QString("2"));
        QCOMPARE(data.moneyToday, QString("4"));
        QCOMPARE(data.moneyThisWeek, QString("5"));
    }

    void monthFiguresLeaveNoTrace()
    {
        const CMeterData data("a,b,MONTH-H,c,d,MONTH-M");
        const QString all = data.hoursToday + data.moneyToday + data.hoursThisWeek + data.moneyThisWeek;
        QVERIFY(!all.contains("MONTH"));
    }

    void valueAndMetaType()
    {
        CMeterData data("1,2,3,4,5,6");
        CMeterData copy = data;
        QCOMPARE(copy.moneyThisWeek, QString("5"));
        QTest::ignoreMessage(QtWarningMsg, "CMeterData: meter string is empty");
        CMeterData assigned;
        assigned = data;
        QCOMPARE(assigned.hoursToday, QString("1"));
        copy.clear();
        QVERIFY(copy.isEmpty());
        QVERIFY(!data.isEmpty());
        QVERIFY(QMetaType::type("CMeterData") != QMetaType::UnknownType);
        const QVariant variant = QVariant::fromValue(data);
        QCOMPARE(variant.value<CMeterData>().moneyToday, QString("4"));
    }
};

QTEST_GUILESS_MAIN(CMeterDataTest)
#include "tst_cmeterdata.moc"
