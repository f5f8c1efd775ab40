#include <QtTest>

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSemaphore>

#include <atomic>
#include <cstdio>
#include <thread>

#include "core/cgivenupthreads.h"
#include "core/configv2.h"
#include "core/jpegscans.h"
#include "core/picturecheck.h"
#include "support/allocationprobe.h"
#include "support/childrun.h"
#include "support/craftedbmp.h"
#include "support/craftedgif.h"
#include "support/craftedjpeg.h"
#include "support/craftedpng.h"
#include "support/picturehost.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "teamroom/cimageloader.h"
#include "shared/cpicturereader.h"
#include "testpaths.h"

// The roster's picture loader against a picture host of the test's own:
// answers are read up to the bound and no further, and only raster pictures
// whose header declares at most 4096 x 4096 (a GIF's whole screen) are
// decoded; a refused picture is logged and nothing is handed out for it.
namespace {
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in quarantine (256 MB by default):
// there the bound only tells an unbounded reader from a bounded one.
const qint64 PeakKiB = 400 * 1024;
#else
const qint64 PeakKiB = 100 * 1024;
#endif
QByteArray fixture(const QString &name)
{
    QFile file(TestPaths::supportDir() + QStringLiteral("/data/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every picture is answered within this: the hostile ones held the reader
// for seconds to minutes while it walked what they hold before it judged
// them.
const qint64 AnswerMs = 1000;

qint64 ownMemoryKiB(const char *field)
{
    return TestSupport::memoryKiB(QCoreApplication::applicationPid(), field);
}

// A frame of 16000 x 16000 on a screen that gives no size, hidden from a
// walk of the blocks as they are meant behind an extension of label whose
// first block is empty: 90 bytes that the decoder makes 976 MiB of.
QByteArray hiddenLargeFrame(quint8 label)
{
    return CraftedGif::twoWays(label, QSize(0, 0), QRect(0, 0, 16000, 16000), CraftedGif::codes(QByteArray(8, '\0'), 2));
}

} // namespace

class ImageLoaderTest : public QObject
{
    Q_OBJECT
    PictureHost m_host;

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(m_host.start(), qPrintable(m_host.errorString()));
    }
    void cleanup() { TestSupport::storeSetting(QStringLiteral("Advanced/Connection/maxPictureSize"), QVariant()); }

    // The production bounds: 4 MiB from the embedded defaults, 4096 x 4096.
    void productionBounds()
    {
        CImageLoader loader;
        QCOMPARE(loader.maxPictureSize(), qint64(4 * 1024 * 1024));
        QCOMPARE(CPictureReader::maxSize(), QSize(4096, 4096));
    }

    // The toolkit's network manager watches the network with timers of its
    // own: a loader that has fetched nothing must not have one yet.
    void noNetworkManagerBeforeTheFirstPicture()
    {
        CImageLoader loader;
        QSignalSpy images(&loader, &CImageLoader::imageAvailable);
        QVERIFY(loader.findChildren<QNetworkAccessManager *>().isEmpty());
        loader.appendUrls({{QStringLiteral("m1_avatar"), QUrl(QStringLiteral("file:///etc/passwd"))}});
        QVERIFY(loader.findChildren<QNetworkAccessManager *>().isEmpty());
        loader.appendUrls({{QStringLiteral("m2_avatar"), m_host.url(QStringLiteral("/bob.png"))}});
        QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 30000);
        QCOMPARE(loader.findChildren<QNetworkAccessManager *>().size(), 1);
    }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("small PNG") << fixture("pictures/bob.png") << "";
        QTest::newRow("SVG declaring 20000 x 20000") << fixture("hostile-pictures/declares-20000.svg")
                                                     << "format svg is not decoded";
        QTest::newRow("PNG declaring 20000 x 20000") << fixture("hostile-pictures/declares-20000.png")
                                                     << "it declares 20000 x 20000, more than 4096 x 4096";
        QTest::newRow("a page") << QByteArray("<html><body>Not found</body></html>") << "not a picture";
        QTest::newRow("nothing") << QByteArray() << "not a picture";
        QTest::newRow("cut PNG") << fixture("pictures/bob.png").left(60)
                                 << "its cHRM chunk declares 32 bytes, more than the picture holds";
        QTest::newRow("PNG cut in its pixel chunk") << fixture("pictures/bob.png").left(160)
                                                    << "its IDAT chunk declares 11 bytes, more than the picture holds";
        QTest::newRow("PNG cut before its end") << fixture("pictures/bob.png").left(276 - 12) << "cut before its end";
        QTest::newRow("41-byte PNG whose text chunk declares 1.16 GB")
            << fixture("hostile-pictures/text-chunk-1g.png")
            << "its tEXt chunk declares 1157627904 bytes, more than the picture holds";
        QTest::newRow("JPEG declaring 20000 x 20000") << fixture("hostile-pictures/declares-20000.jpg")
                                                      << "it declares 20000 x 20000, more than 4096 x 4096";
        QTest::newRow("35-byte GIF whose screen is 13000 x 13000, its frame 1 x 1")
            << fixture("hostile-pictures/screen-13000.gif") << "it declares 13000 x 13000, more than 4096 x 4096";
        QTest::newRow("GIF whose screen is a line too wide")
            << CraftedGif::picture(QSize(4097, 1), QRect(0, 0, 1, 1)) << "it declares 4097 x 1, more than 4096 x 4096";
        // The decoder inflates all the pixel data, a thousand bytes for each
        // byte of file, whatever the rows take.
        QTest::newRow("1 x 1 PNG whose pixel data inflate to 64 MiB")
            << CraftedPng::inflating(1, 1, 64 * 1024 * 1024)
            << "its pixel data inflates to more than the 2 bytes of its rows";
        QTest::newRow("interlaced PNG whose pixel data fill its rows") << CraftedPng::inflating(8, 8, 30, true) << "";
        // A picture past the bound is refused for its size before its pixel
        // data are inflated: as much as the roster downloads inflates to 4
        // GiB of zeros, within the rows of 1000000 x 1000000, and past the
        // 119 MiB of rows of 1000000 x 1000, which inflating first would
        // refuse for that.
        const QByteArray zeros = CraftedPng::compressedZeros(4 * 1024 * 1024 - 64);
        QTest::newRow("PNG declaring 1000000 x 1000000, its pixel data 4 MiB of compressed zeros")
            << CraftedPng::withPixelData(1000000, 1000000, zeros)
            << "it declares 1000000 x 1000000, more than 4096 x 4096";
        QTest::newRow("PNG declaring 1000000 x 1000 whose pixel data inflate past its rows")
            << CraftedPng::withPixelData(1000000, 1000, zeros) << "it declares 1000000 x 1000, more than 4096 x 4096";
        // Nothing past the first header's rows is inflated: the decoder
        // refuses a second header, but only once it has read the first's.
        QTest::newRow("1 x 1 PNG whose header comes again declaring 1000000 x 1000000, 4 MiB of compressed zeros")
            << CraftedPng::withHeaderAgain(1000000, 1000000, zeros) << "its header comes again";
        QTest::newRow("1 x 1 PNG with 400 compressed text chunks of 7 MiB each")
            << CraftedPng::withCompressedText(400, CraftedPng::compressedZeros(7 * 1024)) << "";
        // The decoder walks every code of a frame, past its last pixel: it
        // gets them cut after the block in which the frame is drawn.
        QTest::newRow("1 x 1 GIF of 4 MiB of codes, each standing for thousands of pixels")
            << CraftedGif::longCodes(4 * 1024 * 1024) << "";
        // An extension whose first block is empty hides from a walk of the
        // blocks as they are meant the frame the decoder reads.
        for (const quint8 label : {quint8(0xf9), quint8(0xff)}) {
            const char *extension = label == 0xf9 ? "graphic-control" : "application";
            for (const int mib : {1, 4}) {
                QTest::addRow("GIF whose %s extension's first block is empty, hiding a 1 x 1 frame of %d MiB of codes",
                              extension, mib)
                    << CraftedGif::twoWays(label, QSize(1, 1), QRect(0, 0, 1, 1),
                                           CraftedGif::longCodeData(mib * 1024 * 1024, 200))
                    << "";
            }
            QTest::addRow("GIF whose %s extension's first block is empty, hiding a 16000 x 16000 frame on no screen",
                          extension)
                << hiddenLargeFrame(label) << "it declares 16000 x 16000, more than 4096 x 4096";
        }
        // Its rows from the top down, as a negative height says.
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QTest::newRow("top-down BMP") << CraftedBmp::topDown(picture) << "";
        // Each scan is a pass over every block of the picture, a few bytes
        // of file each; no header says how many follow.
        const QString scans = QStringLiteral("more than %1 scans").arg(JpegScans::MaxScans);
        QTest::newRow("progressive JPEG") << CraftedJpeg::progressive(QSize(64, 48), 10) << "";
        QTest::newRow("progressive JPEG of as many scans as allowed")
            << CraftedJpeg::progressive(QSize(64, 48), JpegScans::MaxScans) << "";
        QTest::newRow("progressive JPEG of a scan more") << CraftedJpeg::progressive(QSize(64, 48), JpegScans::MaxScans + 1)
                                                          << scans;
        QTest::newRow("blank 4096 x 4096 progressive JPEG, its AC scans repeated 430 times")
            << CraftedJpeg::progressive(QSize(4096, 4096), 10 + 430 * 7) << scans;
        QTest::newRow("16 x 16 progressive JPEG of 100 scans")
            << fixture("hostile-pictures/scans-100.jpg") << scans;
        // Its size first: the scans are not walked for a picture past the bound.
        QTest::newRow("progressive JPEG a column too wide, of a scan more")
            << CraftedJpeg::progressive(QSize(4097, 16), JpegScans::MaxScans + 1)
            << "it declares 4097 x 16, more than 4096 x 4096";
    }
    void reader()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, refusal);
        QString why = QStringLiteral("unset");
        QElapsedTimer timer;
        timer.start();
        const QImage image = CPictureReader::read(data, &why);
        const qint64 took = timer.elapsed();
        QCOMPARE(image.isNull(), !refusal.isEmpty());
        QVERIFY2(took < AnswerMs, qPrintable(QStringLiteral("answered in %1 ms").arg(took)));
        if (refusal.isEmpty())
            QCOMPARE(why, QString());
        else
            QVERIFY2(why.startsWith(refusal), qPrintable(why));
    }

    // A picture whose decode takes longer than the budget is refused.
    void keepsTheDecodeBudget()
    {
        QImage large(4096, 256, QImage::Format_RGB32);
        large.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(large.save(&buffer, "png"));
        QString why;
        QCOMPARE(CPictureReader::read(png, &why).size(), large.size());
        PictureCheck::setDecodeBudgetMs(1);
        const QImage image = CPictureReader::read(png, &why);
        PictureCheck::setDecodeBudgetMs(0);
        QVERIFY(image.isNull());
        QCOMPARE(why, QStringLiteral("it takes longer than 0.001 s to decode"));
    }

    // What the decoder would make of the hidden frame is refused before it
    // allocates any of it: the process, a child of the test's, grows by
    // less than the largest picture within the bound takes (64 MiB).
    void hiddenFrameAllocatesNothing()
    {
        for (const quint8 label : {quint8(0xf9), quint8(0xff)}) {
            const QByteArray gif = hiddenLargeFrame(label);
            const ChildEnd end = runChild([&gif] {
                const qint64 pid = QCoreApplication::applicationPid();
                const qint64 before = TestSupport::memoryKiB(pid, "VmRSS");
                if (!TestSupport::resetPeakMemory(pid))
                    return 2;
                QString why;
                const QImage image = CPictureReader::read(gif, &why);
                const qint64 grown = TestSupport::memoryKiB(pid, "VmHWM") - before;
                std::fprintf(stderr, "refused: %s; %lld KiB more at the peak\n", qPrintable(why), grown);
                if (!image.isNull() || !why.startsWith(QLatin1String("it declares 16000 x 16000")))
                    return 3;
                return grown < 64 * 1024 ? 0 : 4;
            });
            QCOMPARE(end.status, 0);
        }
    }

    // A picture is kept no larger than it is shown, in its own aspect, and
    // never enlarged; JPEG is decoded at the smaller size straight away.
    void keptAtShownSize_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("kept");
        const auto encoded = [](const QSize &size, const char *format) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(QColor(40, 120, 200));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return bytes;
        };
        QTest::newRow("4096 x 4096 portrait") << fixture("pictures/large-4096.png") << QSize(43, 43) << QSize(43, 43);
        QTest::newRow("wide snapshot") << encoded(QSize(4096, 1024), "PNG") << QSize(96, 74) << QSize(96, 24);
        QTest::newRow("tall JPEG camera picture") << encoded(QSize(1000, 4000), "JPEG") << QSize(48, 37)
                                                  << QSize(9, 37);
        QTest::newRow("a line stays a line") << encoded(QSize(4096, 1), "PNG") << QSize(96, 17) << QSize(96, 1);
        QTest::newRow("small one is not enlarged") << fixture("pictures/bob.png") << QSize(43, 43) << QSize(8, 8);
        QTest::newRow("no shown size") << encoded(QSize(300, 200), "PNG") << QSize() << QSize(300, 200);
        QTest::newRow("GIF: its whole screen") << CraftedGif::picture(QSize(300, 200), QRect(10, 20, 2, 3)) << QSize()
                                              << QSize(300, 200);
        QTest::newRow("GIF without a screen: its frame") << CraftedGif::picture(QSize(0, 0), QRect(0, 0, 5, 3))
                                                        << QSize(43, 43) << QSize(5, 3);
    }
    void keptAtShownSize()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, shown);
        QFETCH(QSize, kept);
        PictureBounds bounds;
        bounds.shown = shown;
        QString why;
        const QImage image = CPictureReader::read(data, &why, bounds);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(image.size(), kept);
    }

    // The host's answer is dropped with a log line and nothing is handed
    // out, while a good picture queued beside it still comes; memory stays
    // within the bound's reach whatever the host sends.
    void hostilePictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logged");
        QTest::newRow("1 GiB without a length") << "/endless.png" << "the answer is larger than 4194304 bytes";
        QTest::newRow("1 GiB announced") << "/declared.png" << "the answer is larger than 4194304 bytes";
        QTest::newRow("106-byte SVG declaring 20000 x 20000")
            << "/declares-20000.svg" << "format svg is not decoded";
        QTest::newRow("small PNG declaring 20000 x 20000")
            << "/declares-20000.png" << "it declares 20000 x 20000, more than 4096 x 4096";
        QTest::newRow("41-byte PNG whose text chunk declares 1.16 GB")
            << "/text-chunk-1g.png" << "its tEXt chunk declares 1157627904 bytes";
        QTest::newRow("35-byte GIF whose screen is 13000 x 13000")
            << "/screen-13000.gif" << "it declares 13000 x 13000, more than 4096 x 4096";
        QTest::newRow("3489-byte progressive JPEG of 100 scans")
            << "/scans-100.jpg" << QStringLiteral("more than %1 scans").arg(JpegScans::MaxScans);
        QTest::newRow("a page") << "/page" << "not a picture";
    }
    void hostilePictures()
    {
        QFETCH(QString, path);
        QFETCH(QString, logged);
        TraceCapture trace;
        CImageLoader loader;
        QSignalSpy images(&loader, &CImageLoader::imageAvailable);
        const qint64 before = ownMemoryKiB("VmRSS");
        TestSupport::resetPeakMemory(QCoreApplication::applicationPid());
        loader.appendUrls({{QStringLiteral("m1_avatar"), m_host.url(path)}});
        loader.appendUrls({{QStringLiteral("m2_avatar"), m_host.url(QStringLiteral("/bob.png"))}});
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains(logged), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 30000);
        QCOMPARE(images.at(0).at(1).toString(), QStringLiteral("m2_avatar"));
        QCOMPARE(images.at(0).at(0).value<QImage>().size(), QSize(8, 8));
        const QStringList refusals = trace.matching(QStringLiteral("picture refused"));
        QCOMPARE(refusals.size(), 1);
        QVERIFY2(refusals.at(0).contains("m1_avatar"), qPrintable(refusals.at(0)));
        QTRY_COMPARE(loader.activeCount(), 0);
        // The host learns that nobody reads any more long before its 1 GiB.
        QTRY_VERIFY_WITH_TIMEOUT(m_host.sent(path) >= 0, 30000);
        QVERIFY2(m_host.sent(path) < 64 * 1024 * 1024, qPrintable(QString::number(m_host.sent(path))));
        const qint64 grown = ownMemoryKiB("VmHWM") - before;
        QVERIFY2(grown < PeakKiB, qPrintable(QStringLiteral("%1 KiB more at the peak").arg(grown)));
        QCOMPARE(images.count(), 1);
    }

    // The loader goes while its thread decodes, with a picture queued behind
    // that: it does not wait for the decode, and the thread, with the queued
    // picture dropped, is awaited, and gone, before the application object
    // goes. The queued picture is a GIF whose screen is 4096 x 4096, which
    // its decoder makes whole: decoded, it would take 64 MiB at once.
    void destroyedWhileDecoding()
    {
        auto *loader = new CImageLoader;
        QPointer<QThread> thread = loader->findChild<QThread *>(QStringLiteral("pictures"));
        QVERIFY(thread);
        // A decode that takes long: the thread is held until the gate opens.
        QSemaphore held;
        QSemaphore gate;
        auto *decode = new QObject;
        decode->moveToThread(thread);
        QMetaObject::invokeMethod(
            decode,
            [&held, &gate, decode] {
                held.release();
                gate.acquire();
                decode->deleteLater();
            },
            Qt::QueuedConnection);
        QVERIFY(held.tryAcquire(1, 10000));
        const QString queued = QStringLiteral("/screen-4096.gif");
        TraceCapture trace;
        loader->appendUrls({{QStringLiteral("m1_avatar"), m_host.url(queued)}});
        QTRY_COMPARE_WITH_TIMEOUT(loader->activeCount(), 0, 30000);
        // All of it came and went to the thread, behind the held decode.
        QTRY_COMPARE_WITH_TIMEOUT(m_host.sent(queued), qint64(fixture(QStringLiteral("pictures") + queued).size()),
                                  30000);
        QVERIFY2(!trace.contains(QStringLiteral("picture refused")), qPrintable(trace.lines().join('\n')));
        AllocationProbe probe;

        // A loader that waits for its thread is let through after a while,
        // and the test fails rather than hangs.
        QSemaphore returned;
        std::atomic_bool forced{false};
        std::thread watchdog([&] {
            forced = !returned.tryAcquire(1, 10000);
            gate.release();
        });
        delete loader;
        returned.release();
        watchdog.join();
        QVERIFY(!forced);

        // As when the application object goes: no event loop runs.
        QVERIFY(CGivenUpThreads::awaitAll());
        QCOMPARE(CGivenUpThreads::running(), 0);
        QVERIFY(thread.isNull());
        QVERIFY2(probe.largest() < 1024 * 1024,
                 qPrintable(QStringLiteral("%1 bytes at once: the queued picture was decoded").arg(probe.largest())));
    }

    // A file is read as far as it holds, never the whole bound (a cached
    // portrait is a few KiB), and a picture's header is judged before its
    // decoder allocates anything for it: no single allocation comes near a
    // MiB, whatever the picture declares.
    void readFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("maxFileBytes");
        QTest::addColumn<QString>("refusal");
        const QString data = TestPaths::supportDir() + QStringLiteral("/data/");
        const qint64 bound = PictureBounds().maxFileBytes;
        QTest::newRow("8 x 8 PNG") << data + "pictures/bob.png" << bound << "";
        QTest::newRow("larger than the bound") << data + "pictures/bob.png" << qint64(100)
                                               << "the file is larger than 100 bytes";
        QTest::newRow("more than its size says") << QStringLiteral("/proc/self/status") << bound
                                                 << "the file holds more than the 0 bytes it said";
        QTest::newRow("35-byte GIF whose screen is 13000 x 13000")
            << data + "hostile-pictures/screen-13000.gif" << bound << "it declares 13000 x 13000, more than 4096 x 4096";
    }
    void readFile()
    {
        QFETCH(QString, path);
        QFETCH(qint64, maxFileBytes);
        QFETCH(QString, refusal);
        PictureBounds bounds;
        bounds.maxFileBytes = maxFileBytes;
        QString why = QStringLiteral("unset");
        qint64 largest;
        QImage image;
        {
            AllocationProbe probe;
            image = CPictureReader::readFile(path, &why, bounds);
            largest = probe.largest();
        }
        QVERIFY2(largest < 1024 * 1024, qPrintable(QStringLiteral("%1 bytes at once").arg(largest)));
        QCOMPARE(why, refusal);
        QCOMPARE(image.isNull(), !refusal.isEmpty());
    }

    // The bound is the setting's: a picture above it is refused.
    void boundFromTheSetting()
    {
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/maxPictureSize"), 100);
        TraceCapture trace;
        CImageLoader loader;
        QCOMPARE(loader.maxPictureSize(), qint64(100));
        QSignalSpy images(&loader, &CImageLoader::imageAvailable);
        loader.appendUrls({{QStringLiteral("m1_avatar"), m_host.url(QStringLiteral("/bob.png"))}});
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains("the answer is larger than 100 bytes"), 30000);
        QTRY_COMPARE(loader.activeCount(), 0);
        QCOMPARE(images.count(), 0);

        // Not a number: the default, with a line.
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/maxPictureSize"), QStringLiteral("lots"));
        loader.readSettings();
        QCOMPARE(loader.maxPictureSize(), qint64(CImageLoader::DefaultMaxPictureSize));
        QVERIFY(trace.contains("maxPictureSize is not a positive number"));
    }
};

QTEST_GUILESS_MAIN(ImageLoaderTest)
#include "tst_imageloader.moc"
