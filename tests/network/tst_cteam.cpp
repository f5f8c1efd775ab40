#include <QtTest>

#include "network/cteam.h"

class CTeamTest : public QObject
{
    Q_OBJECT
private slots:
    void validityAndEquality()
    {
        QVERIFY(!CTeam().isValid());
        QVERIFY(CTeam().isNull());
        QVERIFY(CTeam("7").isValid());
        QVERIFY(CTeam("7", "Acme") == CTeam("7", "Other", true));
        QVERIFY(CTeam("7", "Acme") != CTeam("8", "Acme"));
    }

    void streamRoundTrip_data()
    {
        QTest::addColumn<CTeam>("team");
        QTest::newRow("paused") << CTeam("42", "Acme", true);
        QTest::newRow("not paused") << CTeam("42", "Acme", false);
        QTest::newRow("empty") << CTeam();
    }
    void streamRoundTrip()
    {
        QFETCH(CTeam, team);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << team;
        }
        // The framed form: "{", id, name, paused, "}".
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << QString("{") << team.id() << team.name() << team.isPaused() << QString("}");
        }
        QCOMPARE(bytes, expected);

        CTeam back("x", "y", !team.isPaused());
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_5);
        in >> back;
        QVERIFY(in.atEnd());
        QCOMPARE(back.id(), team.id());
        QCOMPARE(back.name(), team.name());
        QCOMPARE(back.isPaused(), team.isPaused());
    }

    void readsTwoFieldForm()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << QString("42") << QString("Acme");
        }
        CTeam back("x", "y", true);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_5);
        in >> back;
        QCOMPARE(back.id(), QString("42"));
        QCOMPARE(back.name(), QString("Acme"));
        QVERIFY(!back.isPaused());
    }

    void debugForm()
    {
        QString out;
        QDebug(&out).nospace() << CTeam("42", "Acme");
        QCOMPARE(out, QString("CTeam( \"42\":\"Acme\")"));
    }
};

QTEST_GUILESS_MAIN(CTeamTest)
#include "tst_cteam.moc"
