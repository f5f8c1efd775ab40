#include <QtTest>

#include "network/cacceptedcertificates.h"

// Two different certificates for the same host name, and a null one.
static QSslCertificate certificate(const QString &name)
{
    if (name == QLatin1String("null"))
        return QSslCertificate();
    const QList<QSslCertificate> list =
        QSslCertificate::fromPath(QStringLiteral(ZIRKO_TEST_DATA "/data/cert-%1.pem").arg(name));
    return list.value(0);
}

class AcceptedCertificatesTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { CAcceptedCertificates::instance()->clear(); }

    void fixturesDiffer()
    {
        QVERIFY(!certificate("a").isNull());
        QVERIFY(certificate("a") != certificate("b"));
        QCOMPARE(certificate("a").subjectInfo(QSslCertificate::CommonName),
                 certificate("b").subjectInfo(QSslCertificate::CommonName));
    }

    // Each row runs its operations ("add a 2", "clear") on the process-wide
    // list and then looks up the decisions of both certificates.
    void decisions_data()
    {
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<int>("decisionA");
        QTest::addColumn<int>("decisionB");
        QTest::newRow("fresh list") << QStringList() << 0 << 0;
        QTest::newRow("accepted") << QStringList{"add a 1"} << 1 << 0;
        QTest::newRow("first decision stays") << QStringList{"add a 2", "add a 1"} << 2 << 0;
        QTest::newRow("same host, other certificate")
            << QStringList{"add a 1", "add b 2"} << 1 << 2;
        QTest::newRow("cleared") << QStringList{"add a 1", "add b 2", "clear"} << 0 << 0;
        QTest::newRow("decided anew after clear")
            << QStringList{"add a 2", "clear", "add a 1"} << 1 << 0;
        QTest::newRow("undecided is not stored") << QStringList{"add a 0", "add a 2"} << 2 << 0;
        QTest::newRow("null certificate is not stored") << QStringList{"add null 1"} << 0 << 0;
    }
    void decisions()
    {
        QFETCH(QStringList, operations);
        QFETCH(int, decisionA);
        QFETCH(int, decisionB);
        CAcceptedCertificates *list = CAcceptedCertificates::instance();
        for (const QString &operation : operations) {
            const QStringList words = operation.split(QLatin1Char(' '));
            if (words.at(0) == QLatin1String("clear"))
                list->clear();
            else
                list->add(certificate(words.at(1)), words.at(2).toInt());
        }
        QCOMPARE(list->decision(certificate("a")), decisionA);
        QCOMPARE(list->decision(certificate("b")), decisionB);
        QCOMPARE(list->decision(QSslCertificate()), 0);
    }

    void oneListPerProcess()
    {
        QCOMPARE(CAcceptedCertificates::instance(), CAcceptedCertificates::instance());
        CAcceptedCertificates *seen = nullptr;
        QThread *thread = QThread::create([&] {
            seen = CAcceptedCertificates::instance();
            seen->add(certificate("a"), CAcceptedCertificates::Rejected);
        });
        thread->start();
        QVERIFY(thread->wait(5000));
        delete thread;
        QCOMPARE(seen, CAcceptedCertificates::instance());
        QCOMPARE(CAcceptedCertificates::instance()->decision(certificate("a")), 2);
    }
};

QTEST_GUILESS_MAIN(AcceptedCertificatesTest)
#include "tst_acceptedcertificates.moc"
