#include <QtTest>

#include "core/startuphelpers.h"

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

    void eventTypesKeepTheirNumbers()
    {
        QStringList lines;
        static QStringList *sink = nullptr;
        sink = &lines;
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            sink->append(m);
        });
        registerEventTypes();
        qInstallMessageHandler(previous);
        QCOMPARE(lines.size(), 37);
        QCOMPARE(lines.first(), QStringLiteral("ZirkoEvent: register ChangeMemo event:  1000"));
        QCOMPARE(lines.at(23), QStringLiteral("ZirkoEvent: register DelayedSS event:  1024"));
        QCOMPARE(lines.at(24), QStringLiteral("ZirkoEvent: register SSClipboard event:  1023"));
        QCOMPARE(lines.at(34), QStringLiteral("ZirkoEvent: register ATevent:  1034"));
        QCOMPARE(lines.last(), QStringLiteral("ZirkoEvent: register Null event:  1100"));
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
