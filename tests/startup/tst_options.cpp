#include <QtTest>

#include "core/startup.h"

class OptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void optionValue_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        const QStringList chained{"zirko-team", "--config", "--log", "x"};
        QTest::newRow("value may look like an option") << chained << "--config" << "--log";
        QTest::newRow("following option") << chained << "--log" << "x";
        QTest::newRow("first occurrence counts")
            << QStringList{"z", "--config", "a", "--config", "b"} << "--config" << "a";
        QTest::newRow("last argument") << QStringList{"z", "--config"} << "--config" << "";
        QTest::newRow("absent") << QStringList{"z", "--gdb"} << "--style" << "";
        QTest::newRow("exact and case-sensitive") << QStringList{"z", "--Config", "a"} << "--config" << "";
    }
    void optionValue()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        QFETCH(QString, value);
        QCOMPARE(::optionValue(arguments, option), value);
    }

    void startupLine()
    {
        QCOMPARE(Startup::startupLine(0),
                 QStringLiteral("Application started [version 3.12.19] [revision 10459] [arch x86_64] oldType==0"));
        QVERIFY(Startup::startupLine(1).endsWith(QLatin1String("oldType==1")));
    }
};

QTEST_GUILESS_MAIN(OptionsTest)
#include "tst_options.moc"
