#include "core/cinifilecheck.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The settings file check reads values the way the toolkit does; each
// unescaping row is also read by the toolkit itself, so the two cannot drift.
class tst_IniFileCheck : public QObject
{
    Q_OBJECT

private slots:
    void unescapedValue_data();
    void unescapedValue();
    void refusedLines_data();
    void refusedLines();
    void withoutRefusedLines();

private:
    QTemporaryDir m_dir;
};

void tst_IniFileCheck::unescapedValue_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QStringList>("elements");
    QTest::newRow("plain") << QByteArray("abc") << QStringList{"abc"};
    QTest::newRow("spaces around") << QByteArray("  abc  ") << QStringList{"abc"};
    QTest::newRow("quoted spaces") << QByteArray("\" a \"") << QStringList{" a "};
    QTest::newRow("quoted comma") << QByteArray("\"a,b\"") << QStringList{"a,b"};
    QTest::newRow("list") << QByteArray("a, b ,c") << QStringList{"a", "b", "c"};
    QTest::newRow("empty list element") << QByteArray("a,,b") << QStringList{"a", "", "b"};
    QTest::newRow("escapes") << QByteArray("\\t\\n\\\\\\\"") << QStringList{"\t\n\\\""};
    QTest::newRow("hex is greedy") << QByteArray("\\x41\\x4142") << QStringList{QString("A") + QChar(0x4142)};
    QTest::newRow("octal") << QByteArray("\\101\\0B") << QStringList{QString("A") + QChar(0) + "B"};
    QTest::newRow("unknown escape dropped") << QByteArray("a\\qb") << QStringList{"ab"};
    QTest::newRow("variant in a list") << QByteArray("a, \"@Variant(\\0\\0\\0\\t)\"")
                                      << QStringList{"a", QString("@Variant(") + QChar(0) + QChar(0) + QChar(0) + "\t)"};
}

void tst_IniFileCheck::unescapedValue()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, elements);
    QCOMPARE(CIniFileCheck::unescapedValue(raw), elements);

    // The toolkit reads the same; "@" values are its own forms, so only
    // plain ones are compared.
    if (raw.contains('@'))
        return;
    const QString path = m_dir.filePath(QString("%1.ini").arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[g]\nk=" + raw + "\n");
    file.close();
    const QVariant read = QSettings(path, QSettings::IniFormat).value("g/k");
    if (elements.size() > 1)
        QCOMPARE(read.toStringList(), elements);
    else
        QCOMPARE(read.toString(), elements.first());
}

void tst_IniFileCheck::refusedLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("why");
    QTest::newRow("clean") << QByteArray("[a]\nb=c\n") << QList<int>{} << "";
    QTest::newRow("colour") << QByteArray("[a]\nc=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\0\\0\\0\\0\\0\\0\\0\\0)\n")
                            << QList<int>{} << "";
    QTest::newRow("type this process does not know") << QByteArray("t=@Variant(\\0\\0\\0\\x7f\\0\\0\\0 CAbstractReminder::ReminderType\\0\\0\\0\\0\\x1)\n")
                              << QList<int>{} << "";
    QTest::newRow("empty key") << QByteArray("=\n[a]\nb=c\n") << QList<int>{1} << "empty key";
    QTest::newRow("blank key in a section") << QByteArray("[a]\n  =x\n") << QList<int>{2} << "empty key";
    QTest::newRow("list") << QByteArray("[a]\nb=c\nd=@Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\n") << QList<int>{3} << "type 9";
    QTest::newRow("map") << QByteArray("d=@Variant(\\0\\0\\0\\b\\0\\0\\0\\0)\n") << QList<int>{1} << "type 8";
    QTest::newRow("polygon") << QByteArray("d=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\nQPolygonF\\0\\x7f\\xff\\xff\\xff)\n")
                             << QList<int>{1} << "QPolygonF";
    QTest::newRow("hidden by an escape") << QByteArray("d=\\x40Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\n") << QList<int>{1} << "type 9";
    QTest::newRow("quotes across lines")
        << QByteArray("d=\"x\n\", @Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\nb=c\n") << QList<int>{1} << "type 9";
    QTest::newRow("continued line") << QByteArray("d=a,\\\n@Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\n") << QList<int>{1} << "type 9";
    QTest::newRow("comment line") << QByteArray(";d=@Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\nb=c\n") << QList<int>{} << "";
}

void tst_IniFileCheck::refusedLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, lines);
    QFETCH(QString, why);
    const QList<CIniFileCheck::Line> refused = CIniFileCheck::refusedLines(content);
    QList<int> numbers;
    for (const CIniFileCheck::Line &line : refused) {
        numbers << line.number;
        QVERIFY2(line.why.contains(why), qPrintable(line.why));
    }
    QCOMPARE(numbers, lines);
}

void tst_IniFileCheck::withoutRefusedLines()
{
    const QByteArray content("[a]\nb=c\nd=@Variant(\\0\\0\\0\\t\\x10\\0\\0\\0)\ne=f\n");
    QCOMPARE(CIniFileCheck::without(content, CIniFileCheck::refusedLines(content)), QByteArray("[a]\nb=c\n\ne=f\n"));
}

QTEST_GUILESS_MAIN(tst_IniFileCheck)
#include "tst_inifilecheck.moc"
