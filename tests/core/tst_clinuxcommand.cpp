#include <QtTest>

#include "core/clinuxcommand.h"

class CLinuxCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("program and arguments") << "/bin/tar -cvjf out.tar.bz2 a b" << "/bin/tar"
                                               << QStringList{"-cvjf", "out.tar.bz2", "a", "b"};
        QTest::newRow("program alone") << "/usr/bin/xdg-open" << "/usr/bin/xdg-open" << QStringList{};
        QTest::newRow("two blanks give an empty argument") << "/bin/tar -c  x" << "/bin/tar"
                                                           << QStringList{"-c", "", "x"};
        QTest::newRow("leading blank gives an empty program") << " /bin/tar -c" << ""
                                                              << QStringList{"/bin/tar", "-c"};
        QTest::newRow("empty line") << "" << "" << QStringList{};
        QTest::newRow("quotes are not special") << "/bin/echo \"a b\"" << "/bin/echo" << QStringList{"\"a", "b\""};
    }

    void parse()
    {
        QFETCH(QString, line);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const CLinuxCommand command(line);
        QCOMPARE(command.program(), program);
        QCOMPARE(command.arguments(), arguments);
        QCOMPARE(command.isEmpty(), program.isEmpty());
    }

    void equality()
    {
        const CLinuxCommand a("/bin/tar", {"-c", "x"});
        QVERIFY(a == CLinuxCommand("/bin/tar -c x"));
        QVERIFY(a != CLinuxCommand("/bin/tar", {"-c"}));
        QVERIFY(a != CLinuxCommand("/bin/gtar", {"-c", "x"}));
        CLinuxCommand copy(a);
        QVERIFY(copy == a);
        copy.clear();
        QVERIFY(copy.isEmpty());
        QVERIFY(copy.arguments().isEmpty());
    }

    void toString_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("single blanks") << "/bin/tar" << QStringList{"-c", "x"} << "/bin/tar -c x";
        QTest::newRow("no program") << "" << QStringList{"-c"} << "-c";
        QTest::newRow("empty last argument") << "/bin/tar" << QStringList{"-c", ""} << "/bin/tar -c";
    }

    void toString()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QCOMPARE(CLinuxCommand(program, arguments).toString(), text);
    }

    void fileChecks_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("executable");
        QTest::newRow("tar") << "/bin/tar" << true << true;
        QTest::newRow("missing") << "/nonexistent/tar" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    void fileChecks()
    {
        QFETCH(QString, program);
        QFETCH(bool, exists);
        QFETCH(bool, executable);
        const CLinuxCommand command(program, {});
        QCOMPARE(command.exists(), exists);
        QCOMPARE(command.isExecutable(), executable);
        QCOMPARE(command.isValid(), exists && executable);
    }

    void debugForm()
    {
        QString text;
        QDebug(&text) << CLinuxCommand("/bin/tar -c");
        QCOMPARE(text, QStringLiteral("CLinuxCommand ( \"/bin/tar\"   (\"-c\") ) "));
    }
};

QTEST_GUILESS_MAIN(CLinuxCommandTest)
#include "tst_clinuxcommand.moc"
