#include <QtTest>

#include "shared/csslerrormodel.h"
#include "support/testcertificates.h"

#include <QAbstractItemModelTester>
#include <QTranslator>

Q_DECLARE_METATYPE(QList<QSslError::SslError>)

// A translation that turns the toolkit's "No error" into an empty text.
class EmptyingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QSslSocket") == 0 && qstrcmp(sourceText, "No error") == 0)
            return QStringLiteral("");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

class CSslErrorModelTest : public QObject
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

    void startsEmpty()
    {
        CSslErrorModel model;
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 1);
        QVERIFY(!model.data(model.index(0, 0)).isValid());
        QVERIFY(model.certificate(model.index(0, 0)).isNull());
    }

    void rows_data()
    {
        QTest::addColumn<QList<QSslError::SslError>>("kinds");
        QTest::newRow("none") << QList<QSslError::SslError>();
        QTest::newRow("one") << QList<QSslError::SslError>{QSslError::SelfSignedCertificate};
        QTest::newRow("chain problems") << QList<QSslError::SslError>{
            QSslError::UnableToGetLocalIssuerCertificate, QSslError::HostNameMismatch,
            QSslError::CertificateExpired};
    }
    void rows()
    {
        QFETCH(QList<QSslError::SslError>, kinds);
        QList<QSslError> errors;
        for (int i = 0; i < kinds.size(); ++i)
            errors << QSslError(kinds.at(i), m_chain.at(i % m_chain.size()));

        CSslErrorModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setModelData(errors);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), errors.size());
        for (int row = 0; row < errors.size(); ++row) {
            const QModelIndex index = model.index(row, 0);
            QCOMPARE(model.data(index).toString(), errors.at(row).errorString());
            QVERIFY(!model.data(index).toString().isEmpty());
            QCOMPARE(model.certificate(index), errors.at(row).certificate());
            QVERIFY(!model.data(index, Qt::DecorationRole).isValid());
            QCOMPARE(model.rowCount(index), 0);
            QCOMPARE(model.columnCount(index), 0);
        }
        // Past the end and invalid indexes give nothing.
        QVERIFY(!model.index(errors.size(), 0).isValid());
        QVERIFY(!model.data(QModelIndex()).isValid());
        QVERIFY(model.certificate(QModelIndex()).isNull());

        // New data replaces the old.
        model.setModelData({QSslError(QSslError::CertificateRevoked)});
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.certificate(model.index(0, 0)).isNull());
    }

    void emptyErrorTextIsShownAsPlaceholder()
    {
        EmptyingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const QSslError silent(QSslError::NoError);
        QVERIFY(silent.errorString().isEmpty());

        CSslErrorModel model;
        model.setModelData({silent, QSslError(QSslError::HostNameMismatch)});
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("<error>"));
        QVERIFY(model.data(model.index(1, 0)).toString() != QStringLiteral("<error>"));
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(model.data(model.index(0, 0)).toString() != QStringLiteral("<error>"));
    }
};

QTEST_GUILESS_MAIN(CSslErrorModelTest)
#include "tst_csslerrormodel.moc"
