#include <QtTest>

#include "core/cpassword.h"
#include "support/tracecapture.h"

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

    // Stored texts that must keep reading back after any change of the code:
    // every saved password of an earlier install is one of them. Each row
    // gives the password, its stored text and whether this build writes that
    // very text (it does for its own; the older client's filler differs).
    void knownPairs_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("writtenHere");
        QTest::newRow("word") << "s3cret"
                              << "72736752757680589a7f9bd4bfc8161c1c0205ff88af66dcdd9cf2cb7a782e8c0198" << true;
        QTest::newRow("with a blank") << "Secr3t pass"
                                      << "522567522376a078603377204099bf97f5efceb6041fc209ded8a9c6c4de5cfeea2a"
                                      << true;
        QTest::newRow("latin-1") << QString::fromUtf8("pässwörd")
                                 << "71a4775367f4f26c01109f1f8ff62fc29754196211dd18a5e794d8fce6e9ea72afc4" << true;
        QTest::newRow("34 characters, no end marker")
            << QString(34, 'x') << "79387c58687af87079387c58687af87079387c58687af87079387c58687af8707938" << true;
        // As the older client stored "B0b pass": the same block and masks,
        // with filler bytes of its own (0x5a here; restoring stops at the end
        // marker and never reads them). Derived by hand from the scheme: the
        // password's bytes, a zero byte, the filler, each byte k with the bit
        // of mask (k + 4) mod 8 flipped, written as lower-case hexadecimal.
        QTest::newRow("older client") << "B0b pass"
                                      << "437066006063f37b011a5e7a4a58da525b1a5e7a4a58da525b1a5e7a4a58da525b1a"
                                      << false;
    }
    void knownPairs()
    {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QFETCH(bool, writtenHere);
        QCOMPARE(CPassword(stored).decrypted(CPassword::Tovani), password);
        if (writtenHere)
            QCOMPARE(CPassword(password).encrypted(CPassword::Tovani), stored);
        else
            QVERIFY(CPassword(password).encrypted(CPassword::Tovani) != stored);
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
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("algorithm"));
        QTest::ignoreMessage(QtDebugMsg, "CPassword: unknown crypto algorithm");
        QCOMPARE(CPassword(CPassword("plain").encrypted(CPassword::Tovani)).decrypted(CPassword::CryptoAlgorithm(2)),
                 QString());
    }

    // How odd stored texts are read: each row gives a text and another one
    // that must restore to the same password.
    void restoringOddTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sameAs");
        const QString stored = CPassword("s3cret").encrypted(CPassword::Tovani);
        QTest::newRow("33 characters: missing digits count as 0")
            << stored.left(33) << stored.left(33) + QString(35, '0');
        QTest::newRow("67 characters") << stored.left(67) << stored.left(67) + "0";
        QTest::newRow("longer than 68: the rest is ignored") << stored + "ffff" << stored;
        QTest::newRow("other characters count as their low four bits")
            << "g" + stored.mid(1) << "7" + stored.mid(1);
        // 32 or fewer characters are the block's own bytes, not hexadecimal.
        const QString plain = "plain";
        const QByteArray block = plain.toLatin1() + QByteArray(34 - plain.size(), '\0');
        QTest::newRow("short text taken as raw bytes") << plain << QString::fromLatin1(block.toHex());
        const QString raw32(32, 'k');
        QTest::newRow("32 characters taken as raw bytes")
            << raw32 << QString::fromLatin1((raw32.toLatin1() + QByteArray(2, '\0')).toHex());
    }
    void restoringOddTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, sameAs);
        QCOMPARE(CPassword(text).decrypted(CPassword::Tovani), CPassword(sameAs).decrypted(CPassword::Tovani));
    }

    void algorithmDebugText_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QString>("text");
        QTest::newRow("Tovani") << 0 << "CPassword::Tovani";
        QTest::newRow("none") << 1 << "CPassword::NoAlgorithm";
        QTest::newRow("unknown") << 2 << "CPassword::Tovani";
    }
    void algorithmDebugText()
    {
        QFETCH(int, algorithm);
        QString out;
        QDebug(&out).nospace() << CPassword::CryptoAlgorithm(algorithm);
        QTEST(out, "text");
    }

    // The trace names the operation and the algorithm, never the texts.
    void traceShowsNoSecret()
    {
        TraceCapture trace;
        const QString stored = CPassword("hunter22").encrypted(CPassword::Tovani);
        CPassword(stored).decrypted(CPassword::Tovani);
        const QString all = trace.lines().join('\n');
        QVERIFY(all.contains(": algorithm == CPassword::Tovani"));
        QVERIFY(!all.contains("hunter22"));
        QVERIFY(!all.contains(stored));
    }
};

QTEST_GUILESS_MAIN(CPasswordTest)
#include "tst_cpassword.moc"
