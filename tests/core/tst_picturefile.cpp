// Pictures read from files that may be hostile: what is not a regular file,
// what is larger than allowed, PNG chunks that declare more than the file
// holds or more than a small chunk may, and pictures whose header declares
// more pixels than allowed (a GIF's whole screen included) are refused with
// a reason; a good picture reads.
#include <QtTest>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>
#include <sys/types.h>

#include "core/budgetedbytes.h"
#include "core/cpicturefile.h"
#include "core/cstoredvariant.h"
#include "core/jpegscans.h"
#include "core/picturecheck.h"
#include "support/craftedbmp.h"
#include "support/craftedgif.h"
#include "support/craftedjpeg.h"
#include "support/craftedpng.h"

namespace {
enum Kind { Bytes, Fifo, Folder, EndlessLink, Missing };

const CPictureFile::Limits Bounds{QSize(4096, 4096), 1024 * 1024, 4 * 1024 * 1024};

// Every file is answered within this: the hostile ones held the reader for
// seconds to minutes while it walked what they hold before it judged them.
const qint64 AnswerMs = 1000;

// Pixels of four colours in no order, so that a GIF encoder's table fills
// and starts over.
QByteArray scattered(int count)
{
    QByteArray pixels(count, '\0');
    quint32 state = 1;
    for (char &pixel : pixels) {
        state = state * 1103515245u + 12345u;
        pixel = char((state >> 16) & 3);
    }
    return pixels;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QImage filled(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A 2 x 2 picture, its IEND and what follows it replaced by tail.
QByteArray smallPngWith(const QByteArray &tail)
{
    QByteArray png = encoded(filled(QSize(2, 2)), "png");
    png.chop(12);
    return png + tail;
}
} // namespace

Q_DECLARE_METATYPE(Kind)

class PictureFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void read_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("refusal");
        const QByteArray png = encoded(filled(QSize(30, 20)), "png");
        QTest::newRow("png") << Bytes << png << QByteArray("png") << QSize(30, 20) << "";
        QTest::newRow("jpeg") << Bytes << encoded(filled(QSize(30, 20)), "jpeg") << QByteArray("jpeg") << QSize(30, 20)
                              << "";
        QTest::newRow("at the bounds") << Bytes << CraftedPng::blank(4096, 256) << QByteArray("png") << QSize(4096, 256)
                                       << "";
        QTest::newRow("20000 x 20000, whole") << Bytes << CraftedPng::blank(20000, 20000) << QByteArray("png")
                                              << QSize() << "it declares 20000 x 20000, more than allowed";
        QTest::newRow("a side too long") << Bytes << CraftedPng::blank(4097, 1) << QByteArray("png") << QSize()
                                         << "it declares 4097 x 1, more than allowed";
        QTest::newRow("too many pixels") << Bytes << CraftedPng::blank(2048, 1024) << QByteArray("png") << QSize()
                                         << "it declares 2048 x 1024, more than allowed";
        // 41 bytes whose text chunk claims 1.16 GB.
        QTest::newRow("text chunk beyond the file")
            << Bytes
            << CraftedPng::signature() + CraftedPng::header(1, 1) + CraftedPng::chunk("tEXt", "a", 1160000000)
            << QByteArray("png") << QSize() << "its tEXt chunk declares 1160000000 bytes, more than the picture holds";
        QTest::newRow("large text chunk")
            << Bytes << smallPngWith(CraftedPng::chunk("tEXt", QByteArray(2 * 1024 * 1024, 'a')) + CraftedPng::chunk("IEND", ""))
            << QByteArray("png") << QSize() << "its tEXt chunk declares 2097152 bytes, more than 1048576";
        QTest::newRow("pixel chunk cut") << Bytes << png.left(png.size() - 20) << QByteArray("png") << QSize()
                                         << QStringLiteral("its IDAT chunk declares %1 bytes, more than the picture holds")
                                                .arg(qFromBigEndian<quint32>(png.constData() + png.indexOf("IDAT") - 4));
        QTest::newRow("no IEND") << Bytes << png.left(png.size() - 12) << QByteArray("png") << QSize()
                                 << "cut before its end";
        QTest::newRow("not IHDR first") << Bytes << CraftedPng::signature() + CraftedPng::chunk("IEND", "")
                                        << QByteArray("png") << QSize() << "its first chunk is not IHDR";
        QTest::newRow("not a png") << Bytes << encoded(filled(QSize(3, 3)), "jpeg") << QByteArray("png") << QSize()
                                   << "not a PNG";
        QTest::newRow("jpeg declaring 20000 x 20000")
            << Bytes << [] {
                   QByteArray jpeg = encoded(filled(QSize(8, 8)), "jpeg");
                   // The baseline frame header: marker, length, precision,
                   // then height and width.
                   const int frame = jpeg.indexOf("\xff\xc0");
                   jpeg.replace(frame + 5, 4, QByteArray::fromHex("4e204e20"));
                   return jpeg;
               }()
            << QByteArray("jpeg") << QSize() << "it declares 20000 x 20000, more than allowed";
        // The decoder inflates all the pixel data, whatever its rows take:
        // 8 x 8 at a bit a pixel is 16 bytes with the filter bytes, 30
        // interlaced.
        QTest::newRow("png whose pixel data fill its rows") << Bytes << CraftedPng::inflating(8, 8, 16) << QByteArray("png")
                                                           << QSize(8, 8) << "";
        QTest::newRow("interlaced png whose pixel data fill its rows")
            << Bytes << CraftedPng::inflating(8, 8, 30, true) << QByteArray("png") << QSize(8, 8) << "";
        QTest::newRow("png whose pixel data hold a byte more")
            << Bytes << CraftedPng::inflating(8, 8, 17) << QByteArray("png") << QSize()
            << "its pixel data inflates to more than the 16 bytes of its rows";
        QTest::newRow("interlaced png whose pixel data hold a byte more")
            << Bytes << CraftedPng::inflating(8, 8, 31, true) << QByteArray("png") << QSize()
            << "its pixel data inflates to more than the 30 bytes of its rows";
        // Its passes' rows add up past what a count holds: the sum stops at
        // the largest, it does not wrap round.
        QTest::newRow("interlaced png of the largest size, 64 bits a pixel")
            << Bytes
            << CraftedPng::signature() + CraftedPng::header(0x7fffffff, 0x7fffffff, 16, 6, true)
                   + CraftedPng::chunk("IDAT", qCompress(QByteArray(16, '\0'), 9).mid(4)) + CraftedPng::chunk("IEND", "")
            << QByteArray("png") << QSize() << "its header gives no size";
        QTest::newRow("1 x 1 png whose pixel data inflate to 64 MiB")
            << Bytes << CraftedPng::inflating(1, 1, 64 * 1024 * 1024) << QByteArray("png") << QSize()
            << "its pixel data inflates to more than the 2 bytes of its rows";
        // A picture past the bounds is refused for its size before its pixel
        // data are inflated: 3 MiB of them inflate to 3 GiB of zeros, within
        // the rows of 1000000 x 1000000, and past the 119 MiB of rows of
        // 1000000 x 1000, which inflating first would refuse for that.
        const QByteArray zeros = CraftedPng::compressedZeros(3 * 1024 * 1024);
        QTest::newRow("png declaring 1000000 x 1000000, its pixel data 3 MiB of compressed zeros")
            << Bytes << CraftedPng::withPixelData(1000000, 1000000, zeros) << QByteArray("png") << QSize()
            << "it declares 1000000 x 1000000, more than allowed";
        QTest::newRow("png declaring 1000000 x 1000 whose pixel data inflate past its rows")
            << Bytes << CraftedPng::withPixelData(1000000, 1000, zeros) << QByteArray("png") << QSize()
            << "it declares 1000000 x 1000, more than allowed";
        // The decoder takes the first header's size and refuses a second
        // header only once it has read the first's rows; walking the pixel
        // data for the second header's rows took seconds. Nothing past the
        // first header's rows is inflated.
        QTest::newRow("1 x 1 png whose header comes again declaring 1000000 x 1000000, 4 MiB of compressed zeros")
            << Bytes << CraftedPng::withHeaderAgain(1000000, 1000000, CraftedPng::compressedZeros(4 * 1024 * 1024 - 256))
            << QByteArray("png") << QSize() << "its header comes again";
        // The decoder refuses a critical chunk it does not know, and pixel
        // data whose checksum fails: the check refuses them as it does,
        // since what it writes for the decoder would hide both.
        const QByteArray rows = qCompress(QByteArray(8 * 2, '\0'), 9).mid(4);
        QTest::newRow("png with a critical chunk the decoder does not know")
            << Bytes
            << CraftedPng::signature() + CraftedPng::header(8, 8) + CraftedPng::chunk("ZrKo", "a")
                + CraftedPng::chunk("IDAT", rows) + CraftedPng::chunk("IEND", "")
            << QByteArray("png") << QSize() << "its ZrKo chunk is one the decoder must know and does not";
        QTest::newRow("png whose pixel data fail their checksum") << Bytes << [&rows] {
            QByteArray idat = CraftedPng::chunk("IDAT", rows);
            idat[idat.size() - 1] = char(idat.at(idat.size() - 1) ^ 1);
            return CraftedPng::signature() + CraftedPng::header(8, 8) + idat + CraftedPng::chunk("IEND", "");
        }() << QByteArray("png") << QSize() << "its IDAT chunk fails its checksum";
        QTest::newRow("png whose pixel data resume after another chunk") << Bytes << [] {
            const QByteArray stream = qCompress(QByteArray(8 * 2, '\0'), 9).mid(4);
            return CraftedPng::signature() + CraftedPng::header(8, 8) + CraftedPng::chunk("IDAT", stream.left(4))
                + CraftedPng::chunk("tEXt", "a") + CraftedPng::chunk("IDAT", stream.mid(4)) + CraftedPng::chunk("IEND", "");
        }() << QByteArray("png") << QSize() << "its pixel data resume after other chunks";
        // The decoder inflates compressed text each time it reads the file,
        // 7 MiB a chunk here, though nothing shown needs it.
        QTest::newRow("1 x 1 png with 400 compressed text chunks of 7 MiB each")
            << Bytes << CraftedPng::withCompressedText(400, CraftedPng::compressedZeros(7 * 1024))
            << QByteArray("png") << QSize(1, 1) << "";
        // Each scan is a pass over the whole picture, a few bytes of file.
        QTest::newRow("progressive jpeg") << Bytes << CraftedJpeg::progressive(QSize(30, 20), 10) << QByteArray("jpeg")
                                          << QSize(30, 20) << "";
        QTest::newRow("jpeg of as many scans as allowed")
            << Bytes << CraftedJpeg::progressive(QSize(30, 20), JpegScans::MaxScans) << QByteArray("jpeg")
            << QSize(30, 20) << "";
        QTest::newRow("jpeg of a scan more")
            << Bytes << CraftedJpeg::progressive(QSize(30, 20), JpegScans::MaxScans + 1) << QByteArray("jpeg")
            << QSize() << QStringLiteral("more than %1 scans, each a pass over the whole picture").arg(JpegScans::MaxScans);
        QTest::newRow("jpeg a column too wide, of a scan more")
            << Bytes << CraftedJpeg::progressive(QSize(4097, 16), JpegScans::MaxScans + 1) << QByteArray("jpeg")
            << QSize() << "it declares 4097 x 16, more than allowed";
        // The decoder makes the whole logical screen for the first frame.
        QTest::newRow("gif") << Bytes << CraftedGif::picture(QSize(300, 200), QRect(10, 20, 2, 3))
                             << QByteArray("gif") << QSize(300, 200) << "";
        QTest::newRow("gif without a screen") << Bytes << CraftedGif::picture(QSize(0, 0), QRect(0, 0, 5, 3))
                                              << QByteArray("gif") << QSize(5, 3) << "";
        QTest::newRow("gif whose screen is 13000 x 13000, its frame 1 x 1")
            << Bytes << CraftedGif::picture(QSize(13000, 13000), QRect(0, 0, 1, 1)) << QByteArray("gif") << QSize()
            << "it declares 13000 x 13000, more than allowed";
        QTest::newRow("gif whose frame is beyond the bounds")
            << Bytes << CraftedGif::picture(QSize(0, 0), QRect(4000, 0, 200, 1)) << QByteArray("gif") << QSize()
            << "it declares 4200 x 1, more than allowed";
        // The decoder walks every code of a frame, past its last pixel: it
        // gets them cut after the block in which the frame is drawn.
        QTest::newRow("gif whose codes fill its frame, its table full and begun again")
            << Bytes << CraftedGif::encoded(QSize(300, 200), QRect(0, 0, 300, 200), scattered(300 * 200))
            << QByteArray("gif") << QSize(300, 200) << "";
        QTest::newRow("gif whose codes stand for a pixel more than its frame")
            << Bytes << CraftedGif::encoded(QSize(300, 200), QRect(0, 0, 300, 200), scattered(300 * 200 + 1))
            << QByteArray("gif") << QSize(300, 200) << "";
        QTest::newRow("1 x 1 gif of 4 MiB of codes, each standing for thousands of pixels")
            << Bytes << CraftedGif::longCodes(4 * 1024 * 1024 - 64) << QByteArray("gif") << QSize(1, 1) << "";
        // An extension whose first block is empty hides from a walk of the
        // blocks as they are meant the frame the decoder reads: the decoder
        // gets the frame it reads, cut where it is drawn, or nothing when
        // its size is past the bounds.
        for (const quint8 label : {quint8(0xf9), quint8(0xff)}) {
            const QString extension = label == 0xf9 ? QStringLiteral("graphic-control") : QStringLiteral("application");
            for (const int mib : {1, 4}) {
                QTest::addRow("gif whose %s extension's first block is empty, hiding a 1 x 1 frame of %d MiB of codes",
                              qPrintable(extension), mib)
                    << Bytes
                    << CraftedGif::twoWays(label, QSize(1, 1), QRect(0, 0, 1, 1),
                                           CraftedGif::longCodeData(mib * 1024 * 1024 - 1024, 200))
                    << QByteArray("gif") << QSize(1, 1) << "";
            }
            QTest::addRow("gif whose %s extension's first block is empty, hiding a 16000 x 16000 frame on no screen",
                          qPrintable(extension))
                << Bytes
                << CraftedGif::twoWays(label, QSize(0, 0), QRect(0, 0, 16000, 16000),
                                       CraftedGif::codes(QByteArray(8, '\0'), 2))
                << QByteArray("gif") << QSize() << "it declares 16000 x 16000, more than allowed";
        }
        // Its rows from the top down, as a negative height says.
        QTest::newRow("top-down bmp") << Bytes << CraftedBmp::topDown(filled(QSize(30, 20))) << QByteArray("bmp")
                                      << QSize(30, 20) << "";
        const QByteArray large = smallPngWith(QByteArray(5 * 1024 * 1024, '\0'));
        QTest::newRow("larger than allowed") << Bytes << large << QByteArray("png") << QSize()
                                             << QStringLiteral("%1 bytes, more than 4194304").arg(large.size());
        QTest::newRow("empty") << Bytes << QByteArray() << QByteArray("png") << QSize() << "not a PNG";
        QTest::newRow("fifo") << Fifo << QByteArray() << QByteArray("png") << QSize() << "not a regular file";
        QTest::newRow("folder") << Folder << QByteArray() << QByteArray("png") << QSize() << "not a regular file";
        QTest::newRow("link to the zero device") << EndlessLink << QByteArray() << QByteArray("png") << QSize()
                                           << "not a regular file";
        QTest::newRow("missing") << Missing << QByteArray() << QByteArray("png") << QSize()
                                 << "can't open it: No such file or directory";
    }
    void read()
    {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(QString, refusal);
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        switch (kind) {
        case Bytes: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
            break;
        }
        case Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Folder:
            QVERIFY(QDir().mkpath(path));
            break;
        case EndlessLink:
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
            break;
        case Missing:
            break;
        }
        QString why = QStringLiteral("unset");
        QElapsedTimer timer;
        timer.start();
        const QImage image = CPictureFile::read(path, format, Bounds, &why);
        const qint64 took = timer.elapsed();
        QCOMPARE(why, refusal);
        QVERIFY2(took < AnswerMs, qPrintable(QStringLiteral("answered in %1 ms").arg(took)));
        QCOMPARE(image.size(), size.isValid() ? size : QSize(0, 0));
    }

    // Whatever no check foresaw costs at most the decode budget, in the
    // decoding thread's CPU time: here the walks are stood down and the
    // decoder gets the outside bytes themselves, shapes that take it from
    // seconds to minutes. It stops at its first read past the budget.
    void decodeStopsAtItsBudget_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("1 x 1 gif of 4 MiB of codes") << CraftedGif::longCodes(4 * 1024 * 1024) << QByteArray("gif");
        QTest::newRow("1 x 1 png whose pixel data inflate to 4 GiB")
            << CraftedPng::withPixelData(1, 1, CraftedPng::compressedZeros(4 * 1024 * 1024)) << QByteArray("png");
        QTest::newRow("1024 x 1024 jpeg of 3,000 scans")
            << CraftedJpeg::progressive(QSize(1024, 1024), 10 + 430 * 7) << QByteArray("jpeg");
    }
    void decodeStopsAtItsBudget()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        const qint64 budgetMs = 300;
        PictureCheck::setDecodeBudgetMs(budgetMs);
        const qint64 start = BudgetedBytes::threadCpuNs();
        QImage image;
        QString why;
        const bool read = JudgedPicture(bytes, format).read(&image, &why);
        const qint64 tookMs = (BudgetedBytes::threadCpuNs() - start) / 1000000;
        PictureCheck::setDecodeBudgetMs(0);
        QVERIFY(!read);
        QVERIFY(image.isNull());
        QCOMPARE(why, QStringLiteral("it takes longer than 0.3 s to decode"));
        // One read of the decoder's past the budget, and no more.
        QVERIFY2(tookMs >= budgetMs && tookMs < 2 * budgetMs, qPrintable(QStringLiteral("%1 ms").arg(tookMs)));
    }

    // Every reader keeps to the budget: a picture it would read refused
    // once the decode takes longer.
    void everyReaderKeepsTheBudget()
    {
        QImage large(4096, 256, QImage::Format_RGB32);
        large.fill(Qt::darkCyan);
        const QByteArray png = encoded(large, "png");
        const QString path = m_dir.filePath(QStringLiteral("budget.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(png), qint64(png.size()));
        file.close();
        QByteArray stored;
        QDataStream out(&stored, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_5);
        out << QVariant(large);
        const auto readStored = [&stored](QString *why) {
            QDataStream in(stored);
            in.setVersion(QDataStream::Qt_4_5);
            QVariant value;
            CStoredVariant::read(in, &value, CStoredVariant::Pictures, why);
            return value.value<QImage>();
        };
        QString why;
        QCOMPARE(CPictureFile::read(path, "png", Bounds, &why).size(), large.size());
        QCOMPARE(readStored(&why).size(), large.size());
        PictureCheck::setDecodeBudgetMs(1);
        const QImage fromFile = CPictureFile::read(path, "png", Bounds, &why);
        const QString fileRefusal = why;
        const QImage fromStream = readStored(&why);
        PictureCheck::setDecodeBudgetMs(0);
        QVERIFY(fromFile.isNull());
        QCOMPARE(fileRefusal, QStringLiteral("it takes longer than 0.001 s to decode"));
        QVERIFY(fromStream.isNull());
        QCOMPARE(why, QStringLiteral("picture refused: it takes longer than 0.001 s to decode"));
    }

    // The check on bytes in memory, from where the device stands, as a
    // stored picture is read: the decoder gets the PNG without what it does
    // not draw, and the device is left after IEND, where the stream goes on.
    void checkInMemory()
    {
        const QByteArray png = smallPngWith(CraftedPng::chunk("tEXt", "Title\0a") + CraftedPng::chunk("IEND", ""));
        QByteArray bytes = "prefix" + png + "suffix";
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(6));
        const auto anySize = [](const QSize &) { return QString(); };
        QString why;
        QSize declared;
        const QByteArray drawn = PictureCheck::judge(&buffer, "png", anySize, &why, &declared);
        QVERIFY2(!drawn.isEmpty(), qPrintable(why));
        QCOMPARE(declared, QSize(2, 2));
        QCOMPARE(buffer.pos(), qint64(6 + png.size()));
        QVERIFY(!drawn.contains("tEXt"));
        QCOMPARE(QImage::fromData(drawn, "png").size(), QSize(2, 2));
        bytes.chop(7);
        QVERIFY(buffer.seek(6));
        QVERIFY(PictureCheck::judge(&buffer, "png", anySize, &why).isEmpty());
        QCOMPARE(why, QStringLiteral("its IEND chunk declares 0 bytes, more than the picture holds"));
        buffer.close();
        // A GIF's size is read from where it starts, as a PNG's is.
        bytes = "prefix" + CraftedGif::picture(QSize(300, 200), QRect(10, 20, 2, 3));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(6));
        QVERIFY2(!PictureCheck::judge(&buffer, "gif", anySize, &why, &declared).isEmpty(), qPrintable(why));
        QCOMPARE(declared, QSize(300, 200));
    }
};

QTEST_MAIN(PictureFileTest)
#include "tst_picturefile.moc"
