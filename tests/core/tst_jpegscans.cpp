// The scans of a JPEG counted as its decoder meets them: between segments
// and inside entropy-coded data it looks for the next 0xFF that is neither
// stuffing nor fill, steps over markers without a length, and skips a
// segment by its length; past the bound the picture is refused.
#include <QtTest>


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
        JpegScans scans(jpeg);
        QCOMPARE(scans.walk(), !refused);
        QCOMPARE(scans.count(), count);
        QCOMPARE(scans.refusal().isEmpty(), !refused);
    }

    // What the decoder gets: the segments it draws with and each scan's
    // coded bytes (stuffing and restarts in them), up to the end of the
    // picture; stray bytes, comments and application data but the JFIF and
    // Adobe ones are left out.
    void written_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QByteArray>("written");
        const QByteArray frame = segment('\xc0', "frame") + segment('\xc4', "tables");
        const QByteArray coded("\x12\xff\x00\x34\xff\xd3\x56", 7);
        QTest::newRow("as it is") << Start + frame + scan(coded) + End << Start + frame + scan(coded) + End;
        QTest::newRow("stray and fill bytes")
            << Start + QByteArray("junk") + frame + QByteArray(3, '\xff') + scan(coded) + QByteArray("\xff\xff", 2) + End
            << Start + frame + scan(coded) + End;
        QTest::newRow("comments and application data")
            << Start + segment('\xe0', "JFIF") + segment('\xe1', "Exif") + segment('\xe2', "ICC_PROFILE")
                   + segment('\xee', "Adobe") + segment('\xfe', "comment") + frame + scan(coded) + End
            << Start + segment('\xe0', "JFIF") + segment('\xee', "Adobe") + frame + scan(coded) + End;
        QTest::newRow("what follows the end") << Start + frame + scan(coded) + End + scan().repeated(3)
                                              << Start + frame + scan(coded) + End;
        QTest::newRow("cut in its coded bytes") << Start + frame + scan(coded).left(13) << Start + frame + scan(coded).left(13);
        QTest::newRow("not a JPEG") << frame + scan() << QByteArray();
    }
    void written()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(QByteArray, written);
        JpegScans scans(jpeg);
        QVERIFY(scans.walk());
        QCOMPARE(scans.written().toHex(' '), written.toHex(' '));
    }
};

QTEST_GUILESS_MAIN(JpegScansTest)
#include "tst_jpegscans.moc"
