// The scans of a JPEG counted as its decoder meets them: between segments
// and inside entropy-coded data it looks for the next 0xFF that is neither
// stuffing nor fill, steps over markers without a length, and skips a
// segment by its length; past the bound the picture is refused.
#include <QtTest>

#include <QBuffer>

#include "core/jpegscans.h"
#include "support/craftedjpeg.h"

namespace {
QByteArray segment(char marker, const QByteArray &data)
{
    const int length = data.size() + 2;
    return QByteArray("\xff") + marker + char(length >> 8) + char(length & 0xff) + data;
}

// A scan of one component over all coefficients, then its coded bytes.
QByteArray scan(const QByteArray &coded = QByteArray("\x12\x34", 2))
{
    return segment('\xda', QByteArray("\x01\x01\x00\x00\x3f\x00", 6)) + coded;
}

const QByteArray Start("\xff\xd8", 2);
const QByteArray End("\xff\xd9", 2);
} // namespace

class JpegScansTest : public QObject
{
    Q_OBJECT

private slots:
    void walk_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("refused");
        const int most = JpegScans::MaxScans;
        QTest::newRow("scans one after another") << Start + scan().repeated(3) + End << 3 << false;
        QTest::newRow("as many as allowed") << Start + scan().repeated(most) + End << most << false;
        QTest::newRow("a scan more") << Start + scan().repeated(most + 1) + End << most + 1 << true;
        // The decoder skips bytes before a marker, with a warning.
        QTest::newRow("behind stray bytes") << Start + (QByteArray("junk") + scan()).repeated(most + 1) + End
                                            << most + 1 << true;
        QTest::newRow("behind fill bytes") << Start + (QByteArray(5, '\xff') + scan()).repeated(most + 1) + End
                                           << most + 1 << true;
        QTest::newRow("behind restarts and reserved markers")
            << Start + (QByteArray("\xff\xd0\x01\xff\x01\xff\x02", 7) + scan()).repeated(most + 1) + End << most + 1
            << true;
        QTest::newRow("after tables and comments")
            << Start + (segment('\xc4', "tables") + segment('\xfe', "comment") + scan()).repeated(most + 1) + End
            << most + 1 << true;
        QTest::newRow("after a length below its own two bytes")
            << Start + (QByteArray("\xff\xfe\x00\x01", 4) + scan()).repeated(most + 1) + End << most + 1 << true;
        // Stuffing and segments' data hide no marker.
        QTest::newRow("stuffed 0xff before the marker's byte")
            << Start + scan(QByteArray("\x12\xff\x00\xda\x00\x05\x01", 7)).repeated(3) + End << 3 << false;
        QTest::newRow("start of scan inside a comment")
            << Start + segment('\xfe', QByteArray("\xff\xda\x00\x08", 4).repeated(most + 1)) + scan() + End << 1
            << false;
        QTest::newRow("nothing after the end") << Start + scan() + End + scan().repeated(most + 1) << 1 << false;
        QTest::newRow("cut in a segment") << Start + scan() + segment('\xfe', "comment").left(6) << 1 << false;
        QTest::newRow("not a JPEG") << scan().repeated(most + 1) << 0 << false;
        QTest::newRow("as the toolkit writes it") << CraftedJpeg::progressive(QSize(30, 20), 10) << 10 << false;
    }
    void walk()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(int, count);
        QFETCH(bool, refused);
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        JpegScans scans(&buffer);
        QCOMPARE(scans.walk(), !refused);
        QCOMPARE(scans.count(), count);
        QCOMPARE(scans.refusal().isEmpty(), !refused);
    }

    // A walk goes through blocks it reads: a segment that goes on past one
    // is skipped whole, and a scan past it counted.
    void acrossBlocks()
    {
        QByteArray jpeg = Start + segment('\xe1', QByteArray(65530, '\xda')) + scan(QByteArray(70000, '\x11'))
            + scan().repeated(JpegScans::MaxScans) + End;
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        JpegScans scans(&buffer);
        QVERIFY(!scans.walk());
        QCOMPARE(scans.count(), JpegScans::MaxScans + 1);
    }
};

QTEST_GUILESS_MAIN(JpegScansTest)
#include "tst_jpegscans.moc"
