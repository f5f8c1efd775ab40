#include "ffmpeg/cavframe.h"
#include "ffmpeg/cffmpeg.h"
#include "ffmpeg/cvideoconverter.h"
#include "support/tracecapture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>

namespace {
const int Width = 640;
const int Height = 480;

// The bytes of a picture's planes, row by row without the line padding.
QByteArray pictureBytes(const CAvFrame &frame)
{
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    uint8_t **data = ffmpeg->pictureData(frame.frame());
    int *linesize = ffmpeg->pictureLinesize(frame.frame());
    struct Plane
    {
        int index, rowBytes, rows;
    };
    QVector<Plane> planes;
    if (frame.pixelFormat() == PIX_FMT_YUV420P)
        planes = {{0, frame.width(), frame.height()},
                  {1, frame.width() / 2, frame.height() / 2},
                  {2, frame.width() / 2, frame.height() / 2}};
    else
        planes = {{0, frame.width() * 3, frame.height()}};
    QByteArray bytes;
    for (const Plane &plane : planes) {
        for (int row = 0; row < plane.rows; ++row)
            bytes.append(reinterpret_cast<const char *>(data[plane.index]) + row * linesize[plane.index], plane.rowBytes);
    }
    return bytes;
}

QByteArray imageBytes(const QImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
}
} // namespace

// Hands frames from a worker thread to the test's thread.
class FrameSender : public QObject
{
    Q_OBJECT
signals:
    void frameReady(const CAvFrame &frame);
};

// Frames and their conversion on the machine's FFmpeg, fed with pictures of
// FFmpeg's own test source decoded here.
class tst_Frames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyFrame();
    void copiesAreDeepAcrossThreads();
    void convertedFramesShareTheirPixels();
    void assignmentAndSetData();
    void imageFromPaddedLines();
    void imageOnlyFromRgb();
    void converterKeepsItsContext();
    void everySize_data();
    void everySize();
    void hugeFramesRefused();

private:
    // The first picture of a file, decoded through the loader's entry points.
    CAvFrame decodeFirst(const QString &file);
    // A copy of a 640 × 480 RGB picture with lines of stride bytes, the
    // padding filled with 0xAB; the frame claims the size given.
    CAvFrame padded(const CAvFrame &rgb, int stride, const QSize &claimed = QSize(Width, Height));

    QTemporaryDir m_dir;
    CAvFrame m_decoded;
    QByteArray m_reference;
};

CAvFrame tst_Frames::decodeFirst(const QString &file)
{
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    AVFormatContext *context = nullptr;
    if (ffmpeg->get_avformat_open_input()(&context, QFile::encodeName(file).constData(), nullptr, nullptr) != 0)
        return CAvFrame();
    CAvFrame result;
    AVCodec *decoder = nullptr;
    AVCodecContext *codec = nullptr;
    AVFrame *picture = ffmpeg->allocFrame();
    AVPacket *packet = ffmpeg->allocPacket();
    const int stream = ffmpeg->get_avformat_find_stream_info()(context, nullptr) >= 0
                           ? ffmpeg->get_av_find_best_stream()(context, 0, -1, -1, &decoder, 0)
                           : -1;
    if (stream >= 0)
        codec = ffmpeg->streamCodec(context, stream);
    if (codec && ffmpeg->get_avcodec_open2()(codec, decoder, nullptr) >= 0) {
        while (result.isNull() && ffmpeg->get_av_read_frame()(context, packet) >= 0) {
            int gotPicture = 0;
            if (ffmpeg->packetStreamIndex(packet) == stream && ffmpeg->decodeVideo(codec, picture, &gotPicture, packet) >= 0
                && gotPicture) {
                int width = 0, height = 0, format = -1;
                ffmpeg->pictureFormat(codec, &width, &height, &format);
                result = CAvFrame(picture, width, height, PixelFormat(format));
            }
            ffmpeg->unrefPacket(packet);
        }
    }
    ffmpeg->freePacket(packet);
    ffmpeg->freeFrame(picture);
    ffmpeg->releaseCodec(codec);
    ffmpeg->closeInput(&context);
    return result;
}

CAvFrame tst_Frames::padded(const CAvFrame &rgb, int stride, const QSize &claimed)
{
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    AVFrame *picture = ffmpeg->allocFrame();
    auto *buffer = static_cast<uint8_t *>(ffmpeg->get_av_malloc()(size_t(stride) * Height));
    std::memset(buffer, 0xAB, size_t(stride) * Height);
    const uint8_t *source = ffmpeg->pictureData(rgb.frame())[0];
    const int sourceStride = ffmpeg->pictureLinesize(rgb.frame())[0];
    for (int row = 0; row < Height; ++row)
        std::memcpy(buffer + row * stride, source + row * sourceStride, Width * 3);
    ffmpeg->pictureData(picture)[0] = buffer;
    ffmpeg->pictureLinesize(picture)[0] = stride;
    CAvFrame frame;
    frame.setData(picture, buffer, claimed.width(), claimed.height(), PIX_FMT_RGB24);
    return frame;
}

void tst_Frames::initTestCase()
{
    QVERIFY(CFFMpeg::instance()->isLoaded());
    // Three pictures of the test source as raw YUV 4:2:0, and the first one
    // turned into RGB by the ffmpeg program itself.
    const QString clip = m_dir.filePath("testsrc.nut");
    const QString reference = m_dir.filePath("reference.rgb");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1x%2:rate=25").arg(Width).arg(Height),
                            "-frames:v", "3", "-c:v", "rawvideo", "-pix_fmt", "yuv420p", clip});
    QVERIFY2(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0, ffmpeg.readAllStandardError().constData());
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", clip, "-frames:v", "1", "-sws_flags", "bilinear", "-pix_fmt", "rgb24",
                            "-f", "rawvideo", reference});
    QVERIFY2(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0, ffmpeg.readAllStandardError().constData());
    QFile file(reference);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_reference = file.readAll();
    QCOMPARE(m_reference.size(), Width * Height * 3);

    m_decoded = decodeFirst(clip);
    QVERIFY(!m_decoded.isNull());
    QCOMPARE(m_decoded.width(), Width);
    QCOMPARE(m_decoded.height(), Height);
    QCOMPARE(m_decoded.pixelFormat(), int(PIX_FMT_YUV420P));
}

void tst_Frames::emptyFrame()
{
    const CAvFrame frame;
    QVERIFY(frame.isNull());
    QVERIFY(!frame.frame());
    QCOMPARE(frame.width(), 0);
    QCOMPARE(frame.height(), 0);
    QCOMPARE(frame.pixelFormat(), -1);
    QCOMPARE(frame.pixelFormat(), CFFMpeg::noPixelFormat());
    QVERIFY(frame.toImage().isNull());
    QVERIFY(CAvFrame(frame).isNull());
    QVERIFY(QMetaType::type("CAvFrame") != QMetaType::UnknownType);
}

// A frame sent from another thread through a queued signal arrives as a
// copy of its own: other memory, the same pixels.
void tst_Frames::copiesAreDeepAcrossThreads()
{
    FrameSender sender;
    CAvFrame received;
    connect(&sender, &FrameSender::frameReady, this, [&received](const CAvFrame &frame) { received = frame; });
    CAvFrame sent;
    QThread *worker = QThread::create([&] {
        sent = CAvFrame(m_decoded);
        emit sender.frameReady(sent);
    });
    worker->start();
    QTRY_VERIFY(!received.isNull());
    QVERIFY(worker->wait(10000));
    delete worker;

    QVERIFY(received.frame() != sent.frame());
    QVERIFY(received.frame() != m_decoded.frame());
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    QVERIFY(ffmpeg->pictureData(received.frame())[0] != ffmpeg->pictureData(sent.frame())[0]);
    QCOMPARE(received.width(), Width);
    QCOMPARE(received.height(), Height);
    QCOMPARE(received.pixelFormat(), int(PIX_FMT_YUV420P));
    QCOMPARE(pictureBytes(received).size(), Width * Height * 3 / 2);
    QVERIFY(pictureBytes(received) == pictureBytes(sent));
    QVERIFY(pictureBytes(received) == pictureBytes(m_decoded));
}

// A converted frame crosses threads without a copy: the receiver reads the
// sender's pixels, and writing into the received image leaves them alone.
void tst_Frames::convertedFramesShareTheirPixels()
{
    FrameSender sender;
    CAvFrame received;
    connect(&sender, &FrameSender::frameReady, this, [&received](const CAvFrame &frame) { received = frame; });
    CAvFrame sent;
    QThread *worker = QThread::create([&] {
        CVideoConverter converter;
        sent = converter.convertFrame(m_decoded);
        emit sender.frameReady(sent);
    });
    worker->start();
    QTRY_VERIFY(!received.isNull());
    QVERIFY(worker->wait(10000));
    delete worker;

    CFFMpeg *ffmpeg = CFFMpeg::instance();
    QVERIFY(received.frame() != sent.frame());
    QCOMPARE(ffmpeg->pictureData(received.frame())[0], ffmpeg->pictureData(sent.frame())[0]);
    QCOMPARE(received.toImage().constBits(), sent.toImage().constBits());
    QCOMPARE(received.pixelFormat(), int(PIX_FMT_RGB24));
    QVERIFY(pictureBytes(received) == m_reference);

    QImage painted = received.toImage();
    painted.fill(Qt::black);
    QVERIFY(imageBytes(received.toImage()) == m_reference);
    QVERIFY(pictureBytes(sent) == m_reference);
    // Only RGB888 images make such frames.
    TraceCapture trace;
    QVERIFY(CAvFrame(QImage(4, 4, QImage::Format_RGB32)).isNull());
    QVERIFY(trace.contains("not an RGB888 image"));
}

void tst_Frames::assignmentAndSetData()
{
    CAvFrame target(m_decoded);
    AVFrame *held = target.frame();
    // A null frame assigned leaves picture and geometry as they were.
    target = CAvFrame();
    QCOMPARE(target.frame(), held);
    QCOMPARE(target.width(), Width);
    // The same picture handed in again changes nothing.
    target.setData(held, nullptr, 1, 1, PIX_FMT_RGB24);
    QCOMPARE(target.frame(), held);
    QCOMPARE(target.width(), Width);
    QCOMPARE(target.pixelFormat(), int(PIX_FMT_YUV420P));
    QVERIFY(pictureBytes(target) == pictureBytes(m_decoded));

    target.clear();
    QVERIFY(target.isNull());
    QCOMPARE(target.width(), 0);
    QCOMPARE(target.pixelFormat(), -1);
}

// The RGB image of a converted picture is the one the ffmpeg program makes,
// byte for byte, also when its lines are longer than 640 × 3 bytes.
void tst_Frames::imageFromPaddedLines()
{
    CVideoConverter converter;
    const CAvFrame rgb = converter.convertFrame(m_decoded);
    QCOMPARE(rgb.pixelFormat(), int(PIX_FMT_RGB24));
    QCOMPARE(rgb.width(), Width);
    QCOMPARE(rgb.height(), Height);
    const QImage image = rgb.toImage();
    QCOMPARE(image.format(), QImage::Format_RGB888);
    QCOMPARE(image.size(), QSize(Width, Height));
    QVERIFY(imageBytes(image) == m_reference);

    const CAvFrame wide = padded(rgb, 2048);
    QCOMPARE(CFFMpeg::instance()->pictureLinesize(wide.frame())[0], 2048);
    const QImage fromWide = wide.toImage();
    QCOMPARE(fromWide.bytesPerLine(), Width * 3);
    QVERIFY(imageBytes(fromWide) == m_reference);
}

// Lines of width × 3 bytes exist only in packed RGB: another format gives
// no image instead of reading past its lines.
void tst_Frames::imageOnlyFromRgb()
{
    TraceCapture trace;
    QVERIFY(m_decoded.toImage().isNull());
    QVERIFY(trace.contains("not an RGB picture"));
}

void tst_Frames::converterKeepsItsContext()
{
    TraceCapture trace;
    auto contextsMade = [&trace] { return trace.take().filter("CVideoConverterPrivate::createContext").size(); };
    CVideoConverter converter;
    QVERIFY(!converter.convertFrame(m_decoded).isNull());
    QVERIFY(!converter.convertFrame(m_decoded).isNull());
    QCOMPARE(contextsMade(), 1);
    converter.clear();
    QVERIFY(!converter.convertFrame(m_decoded).isNull());
    QCOMPARE(contextsMade(), 1);
    // Another format needs a context of its own.
    const CAvFrame rgb = converter.convertFrame(m_decoded);
    QVERIFY(!converter.convertFrame(rgb).isNull());
    QCOMPARE(contextsMade(), 1);

    QVERIFY(converter.convertFrame(CAvFrame()).isNull());
    QVERIFY(trace.contains("CVideoConverter: frame to convert is invalid"));
}

// A picture of one colour in a format cameras and their decoders give, at
// every small size: the scaler writes whole blocks of pixels, so a target
// sized to the picture alone is written past its end (run sanitized).
void tst_Frames::everySize_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("pixel");
    // Red, as the format gives it: the bytes of a pixel pair for packed YUYV,
    // of a pixel for RGB, the Y, U and V planes' values for planar formats.
    QTest::newRow("yuv420p") << 0 << QByteArray("\x51\x5a\xf0", 3);
    QTest::newRow("yuyv422") << 1 << QByteArray("\x51\x5a\x51\xf0", 4);
    QTest::newRow("rgb24") << 2 << QByteArray("\xff\x00\x00", 3);
    QTest::newRow("yuv422p") << 4 << QByteArray("\x51\x5a\xf0", 3);
    QTest::newRow("yuvj422p") << 13 << QByteArray("\x4c\x55\xff", 3);
}

void tst_Frames::everySize()
{
    QFETCH(int, format);
    QFETCH(QByteArray, pixel);
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    QList<QSize> sizes{QSize(640, 480), QSize(1280, 720)};
    for (int width = 1; width <= 66; ++width) {
        for (int height = 1; height <= 5; ++height)
            sizes << QSize(width, height);
    }
    CVideoConverter converter;
    for (const QSize &size : qAsConst(sizes)) {
        // The planes as tightly as a copy holds them.
        const int bytes = ffmpeg->pictureSize(format, size.width(), size.height());
        QVERIFY(bytes > 0);
        auto *buffer = static_cast<uint8_t *>(ffmpeg->get_av_malloc()(size_t(bytes)));
        AVFrame *picture = ffmpeg->allocFrame();
        QVERIFY(ffmpeg->fillPicture(picture, buffer, format, size.width(), size.height()));
        CAvFrame source;
        source.setData(picture, buffer, size.width(), size.height(), PixelFormat(format));
        uint8_t **data = ffmpeg->pictureData(picture);
        uint8_t *const end = buffer + bytes;
        if (format == 1 || format == 2) {
            for (uint8_t *at = buffer; at < end; ++at)
                *at = uint8_t(pixel.at(int((at - buffer) % pixel.size())));
        } else {
            for (int plane = 0; plane < 3; ++plane)
                std::memset(data[plane], pixel.at(plane), size_t((plane < 2 ? data[plane + 1] : end) - data[plane]));
        }

        const QImage image = converter.convertFrame(source).toImage();
        const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QVERIFY2(image.size() == size, qPrintable(where));
        for (const QPoint &at : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)}) {
            const QColor colour = image.pixelColor(at);
            QVERIFY2(colour.red() > 240 && colour.green() < 16 && colour.blue() < 16,
                     qPrintable(where + QLatin1Char(' ') + colour.name()));
        }
    }
}

// Sizes the libraries refuse are refused before any memory is taken for
// them, also when a frame claims them for a small picture.
void tst_Frames::hugeFramesRefused()
{
    TraceCapture trace;
    const CAvFrame copy(m_decoded.frame(), 100000, 100000, PIX_FMT_RGB24);
    QVERIFY(copy.isNull());
    QVERIFY(trace.contains("refused a picture of 100000 x 100000"));

    CVideoConverter converter;
    const CAvFrame liar = padded(converter.convertFrame(m_decoded), Width * 3, QSize(100000, 100000));
    QVERIFY(converter.convertFrame(liar).isNull());
    QVERIFY(trace.contains("refused a frame of 100000 x 100000"));
    QVERIFY(liar.toImage().isNull());
}

QTEST_GUILESS_MAIN(tst_Frames)
#include "tst_frames.moc"
