#include <QtTest>

#include "hotkeys/ckeycomb.h"

// Key combinations: parsing the stored form, both text forms, equality.
class KeyCombTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("modifiers");
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("display");

        QTest::newRow("Ctrl+Alt+[L]") << "Ctrl+Alt+[L]" << 0x0Cu << 46u << "Ctrl+Alt+[L]" << "Ctrl+Alt+L";
        QTest::newRow("page up") << "Ctrl+Alt+<Page Up>" << 0x0Cu << 112u << "Ctrl+Alt+<Page Up>"
                                 << "Ctrl+Alt+Page Up";
        QTest::newRow("Alt+Shift+[L]") << "Alt+Shift+[L]" << 9u << 46u << "Alt+Shift+[L]" << "Alt+Shift+L";
        QTest::newRow("Meta") << "Meta+[F12]" << 0x40u << 96u << "Meta+[F12]" << "Meta+F12";
        QTest::newRow("keypad enter") << "Shift+[Enter(kp)]" << 1u << 104u << "Shift+[Enter(kp)]" << "Shift+Enter(kp)";
        QTest::newRow("quote key") << "Ctrl+[\"/']" << 4u << 48u << "Ctrl+[\"/']" << "Ctrl+\"/'";
        QTest::newRow("backslash key") << "[|/\\]" << 0u << 51u << "[|/\\]" << "|/\\";
        // No key: both forms empty, whatever the mask.
        QTest::newRow("modifiers only") << "Ctrl+Alt" << 4u << 0u << "" << "";
        QTest::newRow("prefixes out of order") << "Shift+Ctrl+[L]" << 1u << 0u << "" << "";
        QTest::newRow("a prefix twice") << "Ctrl+Ctrl+[A]" << 4u << 0u << "" << "";
        QTest::newRow("lower case") << "ctrl+alt+[l]" << 0u << 0u << "" << "";
        QTest::newRow("display form") << "Ctrl+Alt+L" << 0x0Cu << 0u << "" << "";
        QTest::newRow("no such key") << "Ctrl+Alt+[NoSuchKey]" << 0x0Cu << 0u << "" << "";
        QTest::newRow("not a number") << "{{x}}" << 0u << 0u << "" << "";
        QTest::newRow("empty") << "" << 0u << 0u << "" << "";
        // Keycodes without a name.
        QTest::newRow("{{65}}") << "{{65}}" << 0u << 65u << "{{65}}" << "{{65}}";
        QTest::newRow("Ctrl+{{200}}") << "Ctrl+{{200}}" << 4u << 200u << "Ctrl+{{200}}" << "Ctrl+{{200}}";
        QTest::newRow("{{999}}") << "{{999}}" << 0u << 999u << "{{999}}" << "{{999}}";
        QTest::newRow("named key by number") << "{{46}}" << 0u << 46u << "[L]" << "L";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(quint32, modifiers);
        QFETCH(quint32, keycode);
        QFETCH(QString, stored);
        QFETCH(QString, display);
        const CKeyComb comb(text);
        QCOMPARE(comb.modifiers(), modifiers);
        QCOMPARE(comb.keycode(), keycode);
        QCOMPARE(comb.isEmpty(), keycode == 0);
        QCOMPARE(comb.toString(false), stored);
        QCOMPARE(comb.toString(true), display);
        // The display form reads back as the same combination.
        if (!comb.isEmpty())
            QCOMPARE(CKeyComb::fromDisplayString(display).toString(false), stored);
    }

    void writeFromValues_data()
    {
        QTest::addColumn<quint32>("modifiers");
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("display");
        QTest::newRow("every named bit") << 0x4Du << 9u << "Ctrl+Meta+Alt+Shift+<Esc>" << "Ctrl+Meta+Alt+Shift+Esc";
        QTest::newRow("Num Lock left out") << 0x14u << 46u << "Ctrl+[L]" << "Ctrl+L";
        QTest::newRow("Caps Lock left out") << 0x0Eu << 26u << "Ctrl+Alt+[E]" << "Ctrl+Alt+E";
        QTest::newRow("empty keeps no mask") << 0x0Cu << 0u << "" << "";
        QTest::newRow("unnamed keycode") << 0x08u << 37u << "Alt+{{37}}" << "Alt+{{37}}";
    }
    void writeFromValues()
    {
        QFETCH(quint32, modifiers);
        QFETCH(quint32, keycode);
        QFETCH(QString, stored);
        QFETCH(QString, display);
        const CKeyComb comb(modifiers, keycode);
        QCOMPARE(comb.toString(false), stored);
        QCOMPARE(comb.toString(true), display);
        QCOMPARE(comb.modifiers(), modifiers);
    }

    void equality()
    {
        // Bits outside the named four do not count.
        QVERIFY(CKeyComb(0x14, 46) == CKeyComb(4, 46));
        QVERIFY(CKeyComb(0x0E, 46) == CKeyComb(QStringLiteral("Ctrl+Alt+[L]")));
        QVERIFY(CKeyComb(4, 46) != CKeyComb(5, 46));
        QVERIFY(CKeyComb(4, 46) != CKeyComb(4, 45));
        // Any two empty combinations are equal.
        QVERIFY(CKeyComb() == CKeyComb(4, 0));
        QVERIFY(CKeyComb() == CKeyComb(QStringLiteral("Ctrl+Alt")));
        // A keycode and the table's name for it are one key.
        QVERIFY(CKeyComb(QStringLiteral("{{46}}")) == CKeyComb(0, 46));
    }

    // The table: 90 rows in increasing keycode order, within 9 to 119, names
    // in brackets; every stored form of every named mask parses back into
    // the same value.
    void tableRoundTrip()
    {
        QCOMPARE(CKeyComb::keyNameCount(), 90);
        quint32 previous = 0;
        for (int row = 0; row < CKeyComb::keyNameCount(); ++row) {
            const quint32 keycode = CKeyComb::keyNameCode(row);
            const QString name = CKeyComb::keyName(row);
            QVERIFY2(keycode > previous && keycode >= 9 && keycode <= 119, qPrintable(name));
            QVERIFY2(name.size() > 2, qPrintable(name));
            QVERIFY2((name.startsWith('[') && name.endsWith(']')) || (name.startsWith('<') && name.endsWith('>')),
                     qPrintable(name));
            previous = keycode;
            for (quint32 modifiers = 0; modifiers <= 0x4D; ++modifiers) {
                if (modifiers & ~quint32(CKeyComb::NamedModifiers))
                    continue;
                const CKeyComb comb(modifiers, keycode);
                const CKeyComb parsed(comb.toString(false));
                QVERIFY2(parsed.modifiers() == modifiers && parsed.keycode() == keycode,
                         qPrintable(comb.toString(false)));
                QVERIFY2(CKeyComb::fromDisplayString(comb.toString(true)).keycode() == keycode,
                         qPrintable(comb.toString(true)));
            }
        }
        // Keycodes 9 to 119 without a row: the lock, modifier and space keys
        // among them.
        const QList<quint32> unnamed{37, 50, 62, 64, 65, 66, 77, 78, 92, 93, 94, 97, 98, 99, 100, 101, 102, 103, 105, 108, 109};
        for (quint32 keycode : unnamed)
            QCOMPARE(CKeyComb(0, keycode).toString(false), QStringLiteral("{{%1}}").arg(keycode));
        QCOMPARE(CKeyComb::keyName(CKeyComb::keyNameCount()), QString());
    }

    void validKeycodes()
    {
        QVERIFY(CKeyComb(QStringLiteral("Ctrl+Alt+[L]")).isValid());
        QVERIFY(CKeyComb(QStringLiteral("{{8}}")).isValid());
        QVERIFY(CKeyComb(QStringLiteral("{{255}}")).isValid());
        QVERIFY(!CKeyComb(QStringLiteral("{{256}}")).isValid());
        QVERIFY(!CKeyComb(QStringLiteral("{{7}}")).isValid());
        QVERIFY(!CKeyComb().isValid());
    }
};

QTEST_APPLESS_MAIN(KeyCombTest)
#include "tst_ckeycomb.moc"
