#include <QtTest>

#include "core/cpassword.h"

class CPasswordTest : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("restored");
        QTest::newRow("one character") << "x" << "x";
        QTest::newRow("word") << "s3cret" << "s3cret";
        QTest::newRow("latin-1") << QString::fromUtf8("pässwörd") << QString::fromUtf8("pässwörd");
        QTest::newRow("33 characters") << QString(33, 'a') << QString(33, 'a');
        QTest::newRow("34 characters, no end marker") << QString(34, 'b') << QString(34, 'b');
        QTest::newRow("40 characters cut to 34") << QString(40, 'c') << QString(34, 'c');
        QTest::newRow("outside latin-1") << QString::fromUtf8("日本") << "??";
    }

    void roundTrip()
    {
        QFETCH(QString, password);
        QFETCH(QString, restored);
        const QString stored = CPassword(password).encrypted(CPassword::Tovani);
        QVERIFY(QRegularExpression("^[0-9a-f]{68}$").match(stored).hasMatch());
        QCOMPARE(CPassword(password).encrypted(CPassword::Tovani), stored);
        QCOMPARE(CPassword(stored).decrypted(CPassword::Tovani), restored);
        QCOMPARE(CPassword(stored.toUpper()).decrypted(CPassword::Tovani), restored);
    }

    void otherCases()
    {
        QCOMPARE(CPassword().encrypted(CPassword::Tovani), QString());
        QCOMPARE(CPassword().decrypted(CPassword::Tovani), QString());
        QCOMPARE(CPassword("plain").encrypted(CPassword::NoAlgorithm), QStringLiteral("plain"));
        QCOMPARE(CPassword("plain").decrypted(CPassword::NoAlgorithm), QStringLiteral("plain"));
        QVERIFY(CPassword("plain").decrypted(CPassword::Tovani) != QStringLiteral("plain"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("algorithm"));
        QTest::ignoreMessage(QtDebugMsg, "CPassword: unknown crypto algorithm");
        QCOMPARE(CPassword("plain").encrypted(CPassword::CryptoAlgorithm(2)), QString());
    }
};

QTEST_GUILESS_MAIN(CPasswordTest)
#include "tst_cpassword.moc"
