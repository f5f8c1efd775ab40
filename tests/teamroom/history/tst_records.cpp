// The record decoder that the history engine and the search share: both
// record kinds, mixed, and cut or damaged files.
#include <QtTest>

#include "historyfixture.h"
#include "teamroom/history/chistoryrecorddecoder.h"

using namespace HistoryFixture;

namespace {

const QChar Out(u'>');
const QChar In(u'<');

// What the decoder gives until the end: records as "time first direction
// second message|name" ("-" for no name, "<null>" for a null string), and
// the status that ended it.
QStringList decodeAll(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CHistoryRecordDecoder decoder(&buffer);
    QStringList result;
    HistoryRecord record;
    for (int guard = 0; guard < 1000; ++guard) {
        switch (decoder.next(&record)) {
        case CHistoryRecordDecoder::Record:
            result << QStringLiteral("%1 %2%3%4 %5|%6")
                          .arg(record.time)
                          .arg(record.firstSeparator)
                          .arg(record.direction)
                          .arg(record.secondSeparator)
                          .arg(record.message.isNull() ? QStringLiteral("<null>") : record.message)
                          .arg(!record.hasUserName ? QStringLiteral("-")
                                                   : record.userName.isNull() ? QStringLiteral("<null>")
                                                                              : record.userName);
            continue;
        case CHistoryRecordDecoder::CorruptMessage:
            result << QStringLiteral("corrupt");
            continue;
        case CHistoryRecordDecoder::AtEnd:
            return result << QStringLiteral("end");
        case CHistoryRecordDecoder::Truncated:
            return result << QStringLiteral("truncated at %1").arg(decoder.position());
        case CHistoryRecordDecoder::ReadFailed:
            return result << QStringLiteral("read failed");
        }
    }
    return result << QStringLiteral("no end");
}

QByteArray header(quint32 time, quint32 length)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << time << QChar(u':') << QChar(u'>') << QChar(u':') << length;
    return bytes;
}

} // namespace

class RecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const quint32 now = 1700000000;
        const QByteArray a = record(10, Out, "a");
        QTest::newRow("empty file") << QByteArray() << QStringList{"end"};
        QTest::newRow("with names") << a + record(11, In, "b", "Bo")
                                    << QStringList{"10 :>: a|Bo", "11 :<: b|Bo", "end"};
        QTest::newRow("without names") << nameless(now, Out, "a") + nameless(now + 1, In, "b")
                                       << QStringList{"1700000000 :>: a|-", "1700000001 :<: b|-", "end"};
        QTest::newRow("mixed") << nameless(now, Out, "a") + record(now, In, "b") + nameless(now + 2, In, "c")
                                      + record(now + 3, Out, "d")
                               << QStringList{"1700000000 :>: a|-", "1700000000 :<: b|Bo", "1700000002 :<: c|-",
                                              "1700000003 :>: d|Bo", "end"};
        // Small times read as a name length would fit in the file.
        QTest::newRow("mixed, small times") << nameless(10, Out, "a") + record(10, In, "b") + nameless(12, In, "cc")
                                                   + record(2, Out, "d")
                                            << QStringList{"10 :>: a|-", "10 :<: b|Bo", "12 :<: cc|-", "2 :>: d|Bo",
                                                           "end"};
        QTest::newRow("empty and null texts") << record(10, Out, "", QString()) + record(11, In, QString(), "")
                                              << QStringList{"10 :>: |<null>", "11 :<: <null>|", "end"};
        QTest::newRow("separators as stored") << record(10, Out, "a", "Bo", true, QLatin1Char(';'))
                                              << QStringList{"10 ;>: a|Bo", "end"};
        QTest::newRow("cut last record") << a + record(11, In, "bcd").left(18)
                                         << QStringList{"10 :>: a|Bo", "truncated at 24"};
        QTest::newRow("cut in the header") << a + record(11, In, "b").left(7)
                                           << QStringList{"10 :>: a|Bo", "truncated at 24"};
        QTest::newRow("message length past the end") << a + header(11, 1000) + "abcd"
                                                     << QStringList{"10 :>: a|Bo", "truncated at 24"};
        QTest::newRow("huge message length past the end") << a + header(11, 0xfffffffe) + "abcd"
                                                          << QStringList{"10 :>: a|Bo", "truncated at 24"};
        // The message is whole; the cut name is left for the next call.
        QTest::newRow("cut name") << a + record(11, In, "b", "Bobby").chopped(4)
                                  << QStringList{"10 :>: a|Bo", "11 :<: b|-", "truncated at 40"};
        QTest::newRow("odd message length") << a + header(11, 3) + record(12, In, "b")
                                             << QStringList{"10 :>: a|Bo", "corrupt", "12 :<: b|Bo", "end"};
    }

    void records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(decodeAll(bytes), expected);
    }

    // Over 1 MiB a text is read cut, with "…", and the rest is skipped.
    void longMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const int kept = int(CHistoryRecordDecoder::MaxTextBytes / 2);
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("at the bound") << QString(kept, 'x') << QString(kept, 'x');
        QTest::newRow("one character over") << QString(kept + 1, 'x') << QString(kept, 'x') + ellipsis;
        QTest::newRow("1.2 MB") << QString(600000, 'y') << QString(kept, 'y') + ellipsis;
        const QString pair = QString(QChar(0xd83d)) + QChar(0xde00);
        QTest::newRow("no half surrogate pair") << QString(kept - 1, 'z') + pair + "tail"
                                                << QString(kept - 1, 'z') + ellipsis;
    }

    void longMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QBuffer buffer;
        buffer.setData(record(10, Out, message) + record(11, In, "next"));
        buffer.open(QIODevice::ReadOnly);
        CHistoryRecordDecoder decoder(&buffer);
        HistoryRecord first;
        QCOMPARE(decoder.next(&first), CHistoryRecordDecoder::Record);
        QCOMPARE(first.message, shown);
        QCOMPARE(first.messageCut, shown != message);
        QCOMPARE(first.messageBytes, quint32(message.size() * 2));
        QCOMPARE(first.userName, QStringLiteral("Bo"));
        HistoryRecord second;
        QCOMPARE(decoder.next(&second), CHistoryRecordDecoder::Record);
        QCOMPARE(second.message, QStringLiteral("next"));
        QCOMPARE(decoder.next(&second), CHistoryRecordDecoder::AtEnd);
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
