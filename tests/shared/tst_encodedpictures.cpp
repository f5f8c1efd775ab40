// Pictures as the encoders Debian ships write them (support/data/
// encoded-pictures, each described in its make.sh): every reader of
// pictures from outside gives each one the pixels that the bare decoder
// makes of the file itself. The readers judge a picture and hand their
// decoder only what they judged: what they write must draw the same.
#include <QtTest>

#include <QDataStream>
#include <QDir>
#include <QImageReader>

#include "core/configv2.h"
#include "core/cpicturefile.h"
#include "core/cstoredvariant.h"
#include "shared/cpicturereader.h"
#include "support/picturehost.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "teamroom/cimageloader.h"
#include "testpaths.h"

namespace {
enum Reader {
    PictureFile,       // recent screensnaps: a file in its named format
    PictureReaderFile, // cached portraits: a file in the configured format
    StoredVariant,     // a picture stored in a data stream: PNG only
    ImageLoader,       // the team room's pictures: a picture host's answer, its format found from its bytes
};

const char *readerName(Reader reader)
{
    switch (reader) {
    case PictureFile:
        return "picture file";
    case PictureReaderFile:
        return "picture reader";
    case StoredVariant:
        return "stored picture";
    case ImageLoader:
        return "team room loader";
    }
    return "";
}

QString folder()
{
    return TestPaths::supportDir() + QStringLiteral("/data/encoded-pictures");
}

// The format the bare decoder is named, from the file's suffix.
QByteArray formatOf(const QString &name)
{
    const QByteArray suffix = QFileInfo(name).suffix().toLatin1();
    return suffix == "jpg" ? QByteArray("jpeg") : suffix;
}

QImage bareDecoder(const QString &path, const QByteArray &format, QString *error)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    *error = reader.errorString();
    return image;
}

QString hex(QRgb pixel)
{
    return QStringLiteral("#%1").arg(pixel, 8, 16, QLatin1Char('0'));
}

// How image differs from the bare decoder's, both in one format; empty
// when it does not.
QString difference(const QImage &image, const QImage &bare)
{
    if (image.size() != bare.size()) {
        return QStringLiteral("%1 x %2 where the bare decoder makes %3 x %4")
            .arg(image.width())
            .arg(image.height())
            .arg(bare.width())
            .arg(bare.height());
    }
    const QImage got = image.convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = bare.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    QPoint first;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) != wanted.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing == 0)
        return QString();
    return QStringLiteral("%1 of %2 pixels differ (formats %3 and %4), the first at (%5, %6): %7 where the bare "
                          "decoder makes %8")
        .arg(differing)
        .arg(got.width() * got.height())
        .arg(image.format())
        .arg(bare.format())
        .arg(first.x())
        .arg(first.y())
        .arg(hex(got.pixel(first)))
        .arg(hex(wanted.pixel(first)));
}
} // namespace

Q_DECLARE_METATYPE(Reader)

class EncodedPicturesTest : public QObject
{
    Q_OBJECT
    PictureHost m_host;

    // Read as the picture host's answer is by the team room: the loader
    // decodes in a thread of its own and hands out the picture, or logs
    // why it refused it.
    QImage loaded(const QString &name, QString *refusal)
    {
        TraceCapture trace;
        CImageLoader loader;
        QSignalSpy images(&loader, &CImageLoader::imageAvailable);
        // An id of no kind the roster draws: the picture is kept as decoded.
        loader.appendUrls({{QStringLiteral("fixture"), m_host.url(QLatin1Char('/') + name)}});
        const auto answered = [&] { return !images.isEmpty() || trace.contains(QStringLiteral("picture refused")); };
        if (!QTest::qWaitFor(answered, 30000)) {
            *refusal = QStringLiteral("no answer");
            return QImage();
        }
        if (images.isEmpty()) {
            *refusal = trace.matching(QStringLiteral("picture refused")).value(0);
            return QImage();
        }
        return images.at(0).at(0).value<QImage>();
    }

    // The picture in the folder as reader reads it, or a null one and why.
    QImage readWith(Reader reader, const QString &name, QString *refusal)
    {
        const QString path = folder() + QLatin1Char('/') + name;
        const QByteArray format = formatOf(name);
        *refusal = QStringLiteral("unset");
        QImage image;
        switch (reader) {
        case PictureFile:
            image = CPictureFile::read(path, format, {QSize(4096, 4096), 4096 * 4096, 4 * 1024 * 1024}, refusal);
            break;
        case PictureReaderFile: {
            PictureBounds bounds;
            bounds.format = format;
            image = CPictureReader::readFile(path, refusal, bounds);
            break;
        }
        case StoredVariant: {
            // The toolkit's stored picture: its type, not null, a PNG (the
            // file's bytes as they are), and the stream goes on after it.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                *refusal = file.errorString();
                return QImage();
            }
            QByteArray stored;
            QDataStream out(&stored, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << quint32(QMetaType::QImage) << qint8(0) << qint32(1);
            const QByteArray bytes = file.readAll();
            out.writeRawData(bytes.constData(), bytes.size());
            out << QVariant(QStringLiteral("after"));
            QDataStream in(stored);
            in.setVersion(QDataStream::Qt_4_5);
            QVariant value;
            if (!CStoredVariant::read(in, &value, CStoredVariant::Pictures, refusal))
                return QImage();
            QVariant after;
            if (!CStoredVariant::read(in, &after, CStoredVariant::Scalars) || after != QStringLiteral("after")) {
                *refusal = QStringLiteral("the stream does not go on right after the picture");
                return QImage();
            }
            image = value.value<QImage>();
            refusal->clear();
            break;
        }
        case ImageLoader:
            image = loaded(name, refusal);
            if (!image.isNull())
                refusal->clear();
            break;
        }
        return image;
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(m_host.start(), qPrintable(m_host.errorString()));
    }

    void readsAsTheBareDecoder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Reader>("reader");
        const QStringList names = QDir(folder()).entryList({QStringLiteral("*.gif"), QStringLiteral("*.png"),
                                                            QStringLiteral("*.bmp"), QStringLiteral("*.jpg")},
                                                           QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        for (const QString &name : names) {
            for (const Reader reader : {PictureFile, PictureReaderFile, StoredVariant, ImageLoader}) {
                if (reader == StoredVariant && formatOf(name) != "png")
                    continue;
                QTest::addRow("%s, %s", qPrintable(name), readerName(reader)) << name << reader;
            }
        }
    }
    void readsAsTheBareDecoder()
    {
        QFETCH(QString, name);
        QFETCH(Reader, reader);
        QString error;
        const QImage bare = bareDecoder(folder() + QLatin1Char('/') + name, formatOf(name), &error);
        QVERIFY2(!bare.isNull(), qPrintable(QStringLiteral("the bare decoder: ") + error));

        QString refusal;
        const QImage image = readWith(reader, name, &refusal);
        QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("refused: ") + refusal));
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        const QString differs = difference(image, bare);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // ImageMagick's animation of two pictures, the second larger than the
    // first and so than the screen, reads as the first picture.
    void twoSizesReadAsTheFirst_data()
    {
        QTest::addColumn<Reader>("reader");
        for (const Reader reader : {PictureFile, PictureReaderFile, ImageLoader})
            QTest::addRow("%s", readerName(reader)) << reader;
    }
    void twoSizesReadAsTheFirst()
    {
        QFETCH(Reader, reader);
        QString error;
        const QImage first = bareDecoder(folder() + QStringLiteral("/png-im-shapes.png"), "png", &error);
        QVERIFY2(!first.isNull(), qPrintable(error));
        QCOMPARE(first.size(), QSize(100, 80));
        QString refusal;
        const QImage image = readWith(reader, QStringLiteral("gif-im-two-sizes.gif"), &refusal);
        QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("refused: ") + refusal));
        const QString differs = difference(image, first);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
};

QTEST_GUILESS_MAIN(EncodedPicturesTest)
#include "tst_encodedpictures.moc"
