#include <QtTest>

#include "network/cacceptedcertificates.h"
#include "testpaths.h"

// Two different certificates for the same host name, and a null one.
static QSslCertificate certificate(const QString &name)
{
    if (name == QLatin1String("null"))
        return QSslCertificate();
    const QList<QSslCertificate> list =
        QSslCertificate::fromPath(TestPaths::testData() + QStringLiteral("/data/cert-%1.pem").arg(name));
    return list.value(0);
}

static const QString host = QStringLiteral("api.example.com");

// Problems the way a socket reports them.
static QList<QSslError> problems(const QString &kinds, const QSslCertificate &certificate)
{
    QList<QSslError> list;
    if (kinds.contains(QLatin1Char('s')))
        list << QSslError(QSslError::SelfSignedCertificate, certificate);
    if (kinds.contains(QLatin1Char('h')))
        list << QSslError(QSslError::HostNameMismatch, certificate);
    if (kinds.contains(QLatin1Char('x')))
        list << QSslError(QSslError::CertificateExpired, certificate);
    return list;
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
    // list and then looks up the decisions of both certificates for the
    // same host and the same problem.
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
                list->add(certificate(words.at(1)), host, words.at(2).toInt(),
                          problems("s", certificate(words.at(1))));
        }
        QCOMPARE(list->decision(certificate("a"), host, problems("s", certificate("a"))), decisionA);
        QCOMPARE(list->decision(certificate("b"), host, problems("s", certificate("b"))), decisionB);
        QCOMPARE(list->decision(QSslCertificate(), host, {}), 0);
    }

    // A decision holds for the host name it was made for, and an acceptance
    // only for the problems the user saw.
    void hostAndProblems_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("askedHost");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<int>("expected");
        QTest::newRow("same host, same problem") << 1 << "s" << host << "s" << 1;
        QTest::newRow("host in other letter case") << 1 << "s" << "API.Example.com" << "s" << 1;
        QTest::newRow("other host, same certificate") << 1 << "s" << "127.0.0.1" << "s" << 0;
        QTest::newRow("fewer problems than shown") << 1 << "sh" << host << "h" << 1;
        QTest::newRow("a problem not shown") << 1 << "s" << host << "sx" << 0;
        QTest::newRow("rejected stays rejected") << 2 << "s" << host << "sx" << 2;
        QTest::newRow("rejected for other host") << 2 << "s" << "localhost" << "s" << 0;
    }
    void hostAndProblems()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(QString, askedHost);
        QFETCH(QString, reported);
        QFETCH(int, expected);
        const QSslCertificate a = certificate("a");
        CAcceptedCertificates *list = CAcceptedCertificates::instance();
        list->add(a, host, stored, problems(shown, a));
        QCOMPARE(list->decision(a, askedHost, problems(reported, a)), expected);
    }

    // Accepting again after new problems were shown covers those too.
    void acceptanceWidens()
    {
        const QSslCertificate a = certificate("a");
        CAcceptedCertificates *list = CAcceptedCertificates::instance();
        list->add(a, host, 1, problems("s", a));
        QCOMPARE(list->decision(a, host, problems("sx", a)), 0);
        list->add(a, host, 1, problems("sx", a));
        QCOMPARE(list->decision(a, host, problems("sx", a)), 1);
    }

    void oneListPerProcess()
    {
        QCOMPARE(CAcceptedCertificates::instance(), CAcceptedCertificates::instance());
        CAcceptedCertificates *seen = nullptr;
        QThread *thread = QThread::create([&] {
            seen = CAcceptedCertificates::instance();
            seen->add(certificate("a"), host, CAcceptedCertificates::Rejected, {});
        });
        thread->start();
        QVERIFY(thread->wait(5000));
        delete thread;
        QCOMPARE(seen, CAcceptedCertificates::instance());
        QCOMPARE(CAcceptedCertificates::instance()->decision(certificate("a"), host, {}), 2);
    }
};

QTEST_GUILESS_MAIN(AcceptedCertificatesTest)
#include "tst_acceptedcertificates.moc"
