#include <QtTest>

#include "network/csslerror.h"
#include "support/testcertificates.h"

// Receives a problem through a queued call, as the main window does.
class Receiver : public QObject
{
    Q_OBJECT
public:
    CSslError received;
public slots:
    void take(const CSslError &error) { received = error; }
};

class CSslErrorTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QList<QSslCertificate> m_chain;

private slots:
    void initTestCase()
    {
        const TestSupport::CertificateChain chain = TestSupport::makeCertificateChain(m_dir.path());
        QVERIFY2(chain.isValid(), qPrintable(chain.error));
        m_chain = chain.chain();
        QCOMPARE(m_chain.size(), 3);
    }

    void defaultValueIsNull()
    {
        const CSslError error;
        QVERIFY(error.isNull());
        QVERIFY(error.errors().isEmpty());
        QVERIFY(error.hostName().isEmpty());
        QVERIFY(error.configuration().isNull());
        QVERIFY(error.certificates().isEmpty());
        QVERIFY(QMetaType::type("CSslError") != QMetaType::UnknownType);
    }

    void isNull_data()
    {
        QTest::addColumn<bool>("withConfiguration");
        QTest::addColumn<int>("errorCount");
        QTest::addColumn<bool>("null");
        QTest::newRow("nothing") << false << 0 << true;
        QTest::newRow("errors only") << false << 1 << false;
        QTest::newRow("configuration only") << true << 0 << false;
        QTest::newRow("both") << true << 2 << false;
    }
    void isNull()
    {
        QFETCH(bool, withConfiguration);
        QFETCH(int, errorCount);
        QFETCH(bool, null);
        QList<QSslError> errors;
        for (int i = 0; i < errorCount; ++i)
            errors << QSslError(QSslError::SelfSignedCertificate, m_chain.value(i));
        const QSslConfiguration configuration =
            withConfiguration ? QSslConfiguration::defaultConfiguration() : QSslConfiguration();
        QCOMPARE(CSslError(configuration, errors, QStringLiteral("host")).isNull(), null);
    }

    void keepsItsParts()
    {
        const QList<QSslError> errors = {
            QSslError(QSslError::UnableToGetLocalIssuerCertificate, m_chain.at(0)),
            QSslError(QSslError::HostNameMismatch),
            QSslError(QSslError::CertificateUntrusted, m_chain.at(1)),
        };
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setPeerVerifyDepth(7);
        const CSslError error(configuration, errors, QStringLiteral("api.example.com"));
        QCOMPARE(error.hostName(), QStringLiteral("api.example.com"));
        QCOMPARE(error.errors(), errors);
        QCOMPARE(error.configuration().peerVerifyDepth(), 7);
        // One certificate per error in the errors' order, the null one kept.
        const QList<QSslCertificate> certificates = error.certificates();
        QCOMPARE(certificates.size(), 3);
        QCOMPARE(certificates.at(0), m_chain.at(0));
        QVERIFY(certificates.at(1).isNull());
        QCOMPARE(certificates.at(2), m_chain.at(1));
    }

    void copiesAreIndependent()
    {
        const CSslError first(QSslConfiguration::defaultConfiguration(),
                              {QSslError(QSslError::SelfSignedCertificate, m_chain.at(0))},
                              QStringLiteral("first.example.com"));
        CSslError copy(first);
        QCOMPARE(copy.hostName(), first.hostName());
        copy = CSslError(QSslConfiguration(), {}, QStringLiteral("second.example.com"));
        QCOMPARE(first.hostName(), QStringLiteral("first.example.com"));
        QCOMPARE(first.errors().size(), 1);
        QVERIFY(!first.isNull());
        QVERIFY(copy.isNull());

        CSslError assigned;
        assigned = first;
        assigned = assigned; // self-assignment keeps the value
        QCOMPARE(assigned.hostName(), first.hostName());
        QCOMPARE(assigned.errors(), first.errors());
    }

    void travelsInQueuedCallsAndVariants()
    {
        const CSslError error(QSslConfiguration::defaultConfiguration(),
                              {QSslError(QSslError::CertificateExpired, m_chain.at(2))},
                              QStringLiteral("chat.example.com"));
        const QVariant variant = QVariant::fromValue(error);
        QCOMPARE(variant.userType(), QMetaType::type("CSslError"));
        QCOMPARE(variant.value<CSslError>().hostName(), QStringLiteral("chat.example.com"));

        Receiver receiver;
        bool invoked = false;
        QScopedPointer<QThread> thread(QThread::create([&] {
            invoked = QMetaObject::invokeMethod(&receiver, "take", Qt::QueuedConnection,
                                                Q_ARG(CSslError, error));
        }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QVERIFY(invoked);
        QTRY_COMPARE(receiver.received.hostName(), QStringLiteral("chat.example.com"));
        QCOMPARE(receiver.received.errors(), error.errors());
    }
};

QTEST_GUILESS_MAIN(CSslErrorTest)
#include "tst_csslerror.moc"
