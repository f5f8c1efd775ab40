#include <QtTest>

#include <QBuffer>
#include <QImageReader>

#include "screensnap/cquickpngwriter.h"
#include "support/testsupport.h"

// The clipboard's PNG: what another program decodes is the picture, pixel
// for pixel, opaque or not, whatever the image's format in memory.
class QuickPngWriterTest : public QObject
{
    Q_OBJECT

    // Noise with a ramp of alpha over it: every alpha from 0 to 255.
    static QImage translucent(const QSize &size)
    {
        QImage image = TestSupport::noiseImage(size).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = (line[x] & 0xffffff) | (uint((x + y * image.width()) % 256) << 24);
        }
        return image;
    }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("alpha");
        const QImage noise = TestSupport::noiseImage(QSize(161, 97));
        QTest::newRow("opaque RGB32") << noise << false;
        QTest::newRow("opaque ARGB32 premultiplied")
            << noise.convertToFormat(QImage::Format_ARGB32_Premultiplied) << true;
        QTest::newRow("opaque RGB888") << noise.convertToFormat(QImage::Format_RGB888) << false;
        QTest::newRow("translucent ARGB32") << translucent(QSize(64, 40)) << true;
        QTest::newRow("translucent premultiplied")
            << translucent(QSize(64, 40)).convertToFormat(QImage::Format_ARGB32_Premultiplied) << true;
        QTest::newRow("one pixel") << QImage(1, 1, QImage::Format_RGB32) << false;
        QTest::newRow("one column") << TestSupport::noiseImage(QSize(1, 300)) << false;
        QTest::newRow("one row") << translucent(QSize(300, 1)) << true;
    }
    void roundTrip()
    {
        QFETCH(QImage, image);
        QFETCH(bool, alpha);
        const QByteArray png = CQuickPngWriter::write(image);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        QBuffer buffer;
        buffer.setData(png);
        QImageReader reader(&buffer, "png");
        const QImage read = reader.read();
        QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(read.hasAlphaChannel(), alpha);
        const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        QCOMPARE(read.convertToFormat(format), image.convertToFormat(format));
    }

    void nullImage()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no picture"));
        QVERIFY(CQuickPngWriter::write(QImage()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(QuickPngWriterTest)
#include "tst_quickpngwriter.moc"
