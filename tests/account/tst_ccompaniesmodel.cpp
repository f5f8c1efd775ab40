#include <QtTest>

#include "account/ccompaniesmodel.h"
#include "account/cteamsparser.h"
#include "support/tracecapture.h"

Q_DECLARE_METATYPE(QList<CTeam>)

namespace {

QStringList names(const CCompaniesModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.data(model.index(row, 0), Qt::DisplayRole).toString();
    return result;
}

} // namespace

class CCompaniesModelTest : public QObject
{
    Q_OBJECT
private slots:
    void sortsByLocaleAndDropsTeamsWithoutId()
    {
        CCompaniesModel model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setCompanies({CTeam("2", "beta"), CTeam("", "no id"), CTeam("1", "Alpha"),
                            CTeam("3", "alpha"), CTeam("4", "Beta")});
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 4);
        const QStringList got = names(model);
        // Letter case decides nothing before the letters do: no "Beta" before "alpha".
        QVERIFY(got.indexOf("alpha") < got.indexOf("Beta"));
        QVERIFY(got.indexOf("Alpha") < got.indexOf("beta"));
        QVERIFY(!got.contains("no id"));
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.columnCount(), 1);
    }

    void roles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("display") << 0 << QVariant("Acme");
        QTest::newRow("tool tip") << 3 << QVariant("Acme");
        QTest::newRow("id") << 53 << QVariant("42");
        QTest::newRow("decoration") << 1 << QVariant();
        QTest::newRow("user role") << int(Qt::UserRole) << QVariant();
    }
    void roles()
    {
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        CCompaniesModel model;
        model.setCompanies({CTeam("42", "Acme")});
        QCOMPARE(model.data(model.index(0, 0), role), expected);
    }

    void outOfRangeIndex()
    {
        CCompaniesModel model;
        model.setCompanies({CTeam("42", "Acme")});
        TraceCapture trace;
        QCOMPARE(model.data(model.index(1, 0), 0), QVariant());
        QCOMPARE(model.data(QModelIndex(), 0), QVariant());
        QVERIFY(trace.contains("out of range"));
        QCOMPARE(model.team(QModelIndex()).id(), QString());
        QCOMPARE(model.id(model.index(0, 0)), QString("42"));
        QCOMPARE(model.name(model.index(0, 0)), QString("Acme"));
        QVERIFY(!model.isNullElement(QModelIndex()));
    }

    void nullElement()
    {
        CCompaniesModel model;
        model.setCompanies({CTeam("2", "Beta"), CTeam("1", "Alpha")});
        model.setNullElement("Choose a team");
        QCOMPARE(names(model), (QStringList{"Choose a team", "Alpha", "Beta"}));
        QCOMPARE(model.data(model.index(0, 0), 53).toString(), QString());
        QVERIFY(model.isNullElement(0));
        QVERIFY(model.isNullElement(model.index(0, 0)));
        QVERIFY(!model.isNullElement(1));
        QVERIFY(!model.indexOf("").isValid());
        QCOMPARE(model.indexOf("2").row(), 2);

        model.removeNullElement();
        QCOMPARE(names(model), (QStringList{"Alpha", "Beta"}));
        model.removeNullElement(); // none left: nothing happens
        QCOMPARE(model.rowCount(), 2);

        model.setNullElement("one");
        model.setNullElement("two");
        QCOMPARE(model.rowCount(), 4);
        model.setCompanies({CTeam("3", "Gamma")});
        QCOMPARE(names(model), QStringList{"Gamma"});
        model.removeNullElement();
        QCOMPARE(model.rowCount(), 1);

        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void at_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("id");
        QTest::newRow("first") << 0 << true << "1";
        QTest::newRow("last") << 1 << true << "2";
        QTest::newRow("minus one") << -1 << false << "";
        QTest::newRow("row count") << 2 << false << "";
    }
    void at()
    {
        QFETCH(int, row);
        CCompaniesModel model;
        model.setCompanies({CTeam("1", "A", true), CTeam("2", "B")});
        bool ok = !QTest::currentDataTag(); // anything but the expected value
        const CTeam team = model.at(row, &ok);
        QTEST(ok, "ok");
        QTEST(team.id(), "id");
        if (!ok) {
            QCOMPARE(team.name(), QString());
            QVERIFY(!team.isPaused());
            QVERIFY(model.isNullElement(row));
        }
        model.at(row); // no flag asked for
    }

    void indexOf()
    {
        CCompaniesModel model;
        model.setCompanies({CTeam("1", "A"), CTeam("2", "B")});
        QCOMPARE(model.indexOf("2").row(), 1);
        QCOMPARE(model.indexOf("2").column(), 0);
        QVERIFY(!model.indexOf("3").isValid());
        QVERIFY(!model.indexOf("").isValid());
        QVERIFY(!model.indexOf("a").isValid() || model.indexOf("a") != model.indexOf("1"));
    }

    void parser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty") << "" << QStringList() << QStringList();
        QTest::newRow("two entries") << "\"Acme\":42,\"Beta team\":7"
                                     << QStringList{"42", "7"} << QStringList{"Acme", "Beta team"};
        QTest::newRow("closing comma") << "\"Acme\":42," << QStringList{"42"} << QStringList{"Acme"};
        QTest::newRow("doubled quote") << "\"Say \"\"hi\"\"\":1" << QStringList{"1"}
                                       << QStringList{"Say \"hi\""};
        QTest::newRow("empty name takes the id") << "\"\":5" << QStringList{"5"} << QStringList{"5"};
        QTest::newRow("unfinished entry dropped") << "\"A\":1,\"B" << QStringList{"1"} << QStringList{"A"};
        QTest::newRow("quote then other dropped") << "\"A\"x\":3" << QStringList{"3"} << QStringList{"Ax"};
    }
    void parser()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, names);
        const QList<CTeam> teams = CTeamsParser().parse(text);
        QStringList gotIds, gotNames;
        for (const CTeam &team : teams) {
            gotIds << team.id();
            gotNames << team.name();
            QVERIFY(!team.isPaused());
        }
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotNames, names);
    }

    void parserStateNames()
    {
        QString out;
        QDebug(&out) << CTeamsParser::TeamNameStart << CTeamsParser::TeamName << CTeamsParser::TeamNameEnd
                     << CTeamsParser::TeamId << CTeamsParser::State(9);
        QCOMPARE(out, QString("CTeamsParser::TeamNameStart CTeamsParser::TeamName CTeamsParser::TeamNameEnd "
                              "CTeamsParser::TeamId CTeamsParser::TeamNameStart "));
    }
};

int main(int argc, char **argv)
{
    // Locale-aware order as a user of that locale sees it.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    setlocale(LC_ALL, "");
    QCoreApplication app(argc, argv);
    CCompaniesModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ccompaniesmodel.moc"
