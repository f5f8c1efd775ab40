// What the picture check hands the decoder of a GIF, held against what the
// decoder itself does with the GIF as it is: for every shape of blocks, the
// same picture (or the same failure), though the decoder now gets only the
// screen, its colours, the transparency, the first frame and its codes cut
// where it is drawn.
#include <QtTest>

#include <QBuffer>

#include "core/gifcodes.h"
#include "core/picturecheck.h"
#include "support/craftedgif.h"

namespace {
using namespace CraftedGif;

// count colour indices below colours, in runs and scattered, so that the
// encoder's table grows.
QByteArray pattern(int count, int colours, quint32 seed = 1)
{
    QByteArray pixels(count, '\0');
    quint32 state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        pixels[i] = (i / 7) % 3 == 0 ? char(i / 21 % colours) : char((state >> 16) % quint32(colours));
    }
    return pixels;
}

// A frame at place with codes of its pixels, four colours at two bits.
QByteArray picture(const QRect &place, int extra = 0, bool interlaced = false)
{
    return frame(place, 0, interlaced) + codes(pattern(place.width() * place.height() + extra, 4), 2);
}

const QSize Screen(40, 30);
const QRect Whole(QPoint(0, 0), Screen);

QImage bareDecoder(const QByteArray &gif)
{
    QByteArray bytes = gif;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}
} // namespace

class GifCodesTest : public QObject
{
    Q_OBJECT

private slots:
    void asTheDecoderReadsIt_data()
    {
        QTest::addColumn<QByteArray>("gif");
        const QByteArray four = screen(Screen, 4);
        QTest::newRow("one frame") << four + picture(Whole) + ';';
        QTest::newRow("no trailer") << four + picture(Whole);
        QTest::newRow("transparent") << four + graphicControl(2) + picture(Whole) + ';';
        QTest::newRow("transparent, a smaller frame") << four + graphicControl(1) + picture(QRect(5, 5, 20, 10)) + ';';
        QTest::newRow("background, a smaller frame") << screen(Screen, 4, 3) + picture(QRect(5, 5, 20, 10)) + ';';
        QTest::newRow("two graphic controls, the last one counts")
            << four + graphicControl(2) + graphicControl(-1) + picture(Whole) + ';';
        // Extensions of every shape before the frame.
        QTest::newRow("graphic control, its first block empty")
            << four + QByteArray("!\xf9\0\0", 4) + picture(Whole) + ';';
        QTest::newRow("graphic control, its first block of two bytes")
            << four + QByteArray("!\xf9\x02\x01\x00\0", 6) + picture(Whole) + ';';
        QTest::newRow("graphic control, its first block of eight bytes")
            << four + QByteArray("!\xf9\x08\x01\x00\x00\x03\x09\x09\x09\x09\0", 12) + picture(Whole) + ';';
        QTest::newRow("graphic control, blocks after its first")
            << four + QByteArray("!\xf9\x04\x01\x00\x00\x02\x03\x01\x02\x03\0", 12) + picture(Whole) + ';';
        QTest::newRow("looping") << four + extension(0xff, {"NETSCAPE2.0", QByteArray("\x01\x05\x00", 3)})
                + picture(Whole) + ';';
        QTest::newRow("looping, its block empty") << four + QByteArray("!\xff\x0bNETSCAPE2.0\0", 15) + picture(Whole) + ';';
        QTest::newRow("application, its first block empty") << four + QByteArray("!\xff\0\0", 4) + picture(Whole) + ';';
        QTest::newRow("application, its first block short") << four + extension(0xff, {"NETS"}) + picture(Whole) + ';';
        QTest::newRow("application, its first block long")
            << four + extension(0xff, {QByteArray(40, 'x'), "data"}) + picture(Whole) + ';';
        QTest::newRow("comment") << four + extension(0xfe, {"a comment", QByteArray(255, 'c')}) + picture(Whole) + ';';
        QTest::newRow("plain text") << four + extension(0x01, {QByteArray(12, '\x01'), "text"}) + picture(Whole) + ';';
        QTest::newRow("an unknown label") << four + extension(0x77, {"?"}) + picture(Whole) + ';';
        for (const quint8 label : {quint8(0xf9), quint8(0xff)}) {
            QTest::addRow("a frame hidden behind an empty first block of 0x%x", label)
                << twoWays(label, Screen, Whole, codes(pattern(Screen.width() * Screen.height(), 2), 2, true, true, 200));
        }
        // Frames.
        QTest::newRow("several frames")
            << four + picture(Whole) + graphicControl(1, 2) + frame(QRect(10, 10, 20, 15), 16)
                + codes(pattern(300, 16), 4) + picture(QRect(0, 0, 5, 5)) + ';';
        QTest::newRow("a local table") << four + frame(Whole, 16) + codes(pattern(1200, 16), 4) + ';';
        QTest::newRow("interlaced") << four + picture(Whole, 0, true) + ';';
        QTest::newRow("interlaced, transparent") << four + graphicControl(0) + picture(Whole, 0, true) + ';';
        for (int rows = 1; rows <= 9; ++rows)
            QTest::addRow("interlaced, %d rows", rows) << four + picture(QRect(0, 0, 40, rows), 0, true) + ';';
        for (int bits = 2; bits <= 8; ++bits) {
            const int colours = 1 << bits;
            QTest::addRow("codes of %d bits at first", bits + 1)
                << screen(Screen, colours) + frame(Whole) + codes(pattern(1200, colours), bits) + ';';
        }
        QTest::newRow("two colours at eight bits") << screen(Screen, 2) + frame(Whole) + codes(pattern(1200, 2), 8) + ';';
        // Tables that fill: 30000 scattered pixels.
        const QSize large(200, 150);
        const QByteArray scattered = pattern(large.width() * large.height(), 4, 7);
        QTest::newRow("a full table begun again")
            << screen(large, 4) + frame(QRect(QPoint(), large)) + codes(scattered, 2) + ';';
        QTest::newRow("a full table without a clear")
            << screen(large, 4) + frame(QRect(QPoint(), large)) + codes(scattered, 2, false) + ';';
        // Frames and screens that do not match.
        QTest::newRow("a frame past the screen's right") << four + picture(QRect(30, 5, 20, 10)) + ';';
        QTest::newRow("a frame past the screen's bottom") << four + picture(QRect(5, 25, 10, 10)) + ';';
        QTest::newRow("an interlaced frame past the screen's bottom") << four + picture(QRect(5, 10, 10, 40), 0, true) + ';';
        QTest::newRow("a frame wider than the screen") << four + picture(QRect(0, 0, 60, 30)) + ';';
        QTest::newRow("a frame beside the screen") << four + picture(QRect(50, 0, 5, 5)) + ';';
        QTest::newRow("no screen") << screen(QSize(0, 0), 4) + picture(QRect(3, 4, 10, 10)) + ';';
        QTest::newRow("no screen, no colours") << screen(QSize(0, 0), 0) + picture(QRect(0, 0, 10, 10)) + ';';
        // Codes that do not match their frame.
        for (const int extra : {1, 3, 17})
            QTest::addRow("%d pixels more than the frame holds", extra) << four + picture(Whole, extra) + ';';
        QTest::newRow("pixels more than a smaller frame holds") << four + picture(QRect(5, 5, 20, 10), 4) + ';';
        QTest::newRow("pixels fewer than the frame holds") << four + picture(Whole, -100) + ';';
        for (const int extra : {0, 1, 2, 3}) {
            QTest::addRow("no end code, %d pixels more", extra)
                << four + frame(Whole) + codes(pattern(1200 + extra, 4), 2, true, false) + ';';
        }
        QTest::newRow("cut in its codes") << (four + picture(Whole)).left(four.size() + 200);
        // What the decoder does not read.
        QTest::newRow("a trailer before any frame") << four + ';' + picture(Whole);
        QTest::newRow("an unknown block before any frame") << four + '\x01' + picture(Whole);
        QTest::newRow("codes of thirteen bits") << four + frame(Whole) + '\x0d' + codes(pattern(10, 4), 2).mid(1);
        QTest::newRow("cut in its local table") << four + frame(Whole, 16).left(20);
    }
    void asTheDecoderReadsIt()
    {
        QFETCH(QByteArray, gif);
        const QImage bare = bareDecoder(gif);
        QByteArray bytes = gif;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QString why;
        const QByteArray judged = PictureCheck::judge(&buffer, "gif", [](const QSize &) { return QString(); }, &why);
        QImage image;
        if (!judged.isEmpty())
            JudgedPicture(judged, "gif").read(&image, &why);
        QCOMPARE(image.isNull(), bare.isNull());
        QCOMPARE(image.size(), bare.size());
        QCOMPARE(image.format(), bare.format());
        QVERIFY(image == bare);
    }

    // The decoder gets the screen, its colours, the transparency as one
    // block of its own, the first frame and its codes: nothing else.
    void writesOnlyTheFirstFrame()
    {
        const QByteArray first = picture(QRect(5, 5, 20, 10));
        const QByteArray gif = screen(Screen, 4) + extension(0xfe, {"comment"}) + graphicControl(-1)
            + extension(0xff, {"NETSCAPE2.0", QByteArray("\x01\x00\x00", 3)}) + graphicControl(3) + first
            + graphicControl(1) + picture(Whole) + ';' + "trailing bytes";
        const QByteArray expected = screen(Screen, 4) + QByteArray("!\xf9\x04\x01\x00\x00\x03\0", 8) + first + ';';
        QCOMPARE(GifCodes(gif).written().toHex(' '), expected.toHex(' '));
    }

    // The sizes the check judges: what the decoder allocates, the screen
    // where it gives a side, and the pixels the frame walks, its width by
    // the rows down to the first below the screen.
    void sizes_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<QSize>("walked");
        QTest::newRow("a frame within the screen") << Screen << QRect(5, 5, 20, 10) << false << Screen << QSize(20, 10);
        QTest::newRow("no screen") << QSize(0, 0) << QRect(5, 6, 20, 10) << false << QSize(25, 16) << QSize(20, 10);
        QTest::newRow("no screen width") << QSize(0, 30) << QRect(5, 6, 20, 10) << false << QSize(25, 30)
                                         << QSize(20, 10);
        QTest::newRow("a frame past the bottom") << Screen << QRect(0, 25, 40, 100) << false << Screen << QSize(40, 5);
        QTest::newRow("an interlaced frame past the bottom")
            << Screen << QRect(0, 20, 40, 100) << true << Screen << QSize(40, 10);
        QTest::newRow("a frame 16000 wide on a screen of one pixel")
            << QSize(1, 1) << QRect(0, 0, 16000, 16000) << false << QSize(1, 1) << QSize(16000, 1);
        QTest::newRow("a frame beside the screen") << Screen << QRect(40, 0, 10, 10) << false << Screen << QSize(10, 0);
        QTest::newRow("a frame below the screen") << Screen << QRect(0, 30, 10, 10) << false << Screen << QSize(10, 0);
    }
    void sizes()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, place);
        QFETCH(bool, interlaced);
        QFETCH(QSize, declared);
        QFETCH(QSize, walked);
        const GifCodes gif(CraftedGif::screen(screen, 2) + frame(place, 0, interlaced) + codes("\1", 2) + ';');
        QCOMPARE(gif.declaredSize(), declared);
        QCOMPARE(gif.walkedSize(), walked);
    }
};

QTEST_MAIN(GifCodesTest)
#include "tst_gifcodes.moc"
