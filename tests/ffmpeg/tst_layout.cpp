#include "ffmpeg/cffmpeg.h"
#include "ffmpeg/cffmpeglayout.h"

#include <QtTest>

#include <cstring>

namespace {
// A structure of the libraries as raw bytes, filled at chosen positions.
struct Bytes
{
    alignas(8) unsigned char data[512];
    Bytes() { std::memset(data, 0, sizeof data); }
    template<typename T>
    void put(int offset, T value)
    {
        std::memcpy(data + offset, &value, sizeof value);
    }
    template<typename T>
    T *as()
    {
        return reinterpret_cast<T *>(data);
    }
};

void destruct(AVPacket *)
{
}
} // namespace

// The field positions of the older majors, filled into raw structures the
// way each major lays them out, and read back through the layout.
class tst_Layout : public QObject
{
    Q_OBJECT

private slots:
    void formatContext_data();
    void formatContext();
    void codecContext_data();
    void codecContext();
    void packetAndPicture_data();
    void packetAndPicture();
    void unknownMajorsReadNothing();
};

void tst_Layout::formatContext_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("countAt");
    QTest::addColumn<bool>("inlineList");
    QTest::newRow("52: inline list") << 52 << 40 << true;
    QTest::newRow("53: list behind a pointer") << 53 << 40 << false;
    QTest::newRow("54: count after ctx_flags") << 54 << 44 << false;
}

void tst_Layout::formatContext()
{
    QFETCH(int, major);
    QFETCH(int, countAt);
    QFETCH(bool, inlineList);

    Bytes streams[2];
    streams[0].put<void *>(8, reinterpret_cast<void *>(0x1000));
    streams[1].put<void *>(8, reinterpret_cast<void *>(0x2000));
    AVStream *list[2] = {streams[0].as<AVStream>(), streams[1].as<AVStream>()};
    Bytes context;
    context.put<unsigned>(countAt, 2);
    if (inlineList) {
        context.put(48, list[0]);
        context.put(56, list[1]);
    } else {
        context.put(48, &list[0]);
    }

    const CFFMpegLayout layout(53, major);
    const auto *format = context.as<AVFormatContext>();
    QCOMPARE(layout.streamCount(format), 2u);
    QCOMPARE(layout.stream(format, 1), list[1]);
    QCOMPARE(layout.streamCodec(layout.stream(format, 1)), reinterpret_cast<AVCodecContext *>(0x2000));
    QCOMPARE(layout.streamCodec(layout.stream(format, 0)), reinterpret_cast<AVCodecContext *>(0x1000));
    // An index past the count reads nothing.
    QCOMPARE(layout.stream(format, 2), static_cast<AVStream *>(nullptr));
    QCOMPARE(layout.stream(format, -1), static_cast<AVStream *>(nullptr));
}

void tst_Layout::codecContext_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<QVector<int>>("at"); // width, height, pix_fmt, codec_type, codec_id
    QTest::newRow("52") << 52 << QVector<int>{52, 56, 64, 264, 268};
    QTest::newRow("53: codec_type moved") << 53 << QVector<int>{52, 56, 64, 256, 260};
    QTest::newRow("54") << 54 << QVector<int>{148, 152, 168, 12, 56};
}

void tst_Layout::codecContext()
{
    QFETCH(int, major);
    QFETCH(QVector<int>, at);

    Bytes context;
    context.put(at[0], 640);
    context.put(at[1], 480);
    context.put(at[2], 2);
    context.put(at[3], 0);
    context.put(at[4], 13);
    const CFFMpegLayout layout(major, 53);
    int width = 0, height = 0, format = -1;
    QVERIFY(layout.pictureFormat(context.as<AVCodecContext>(), &width, &height, &format));
    QCOMPARE(width, 640);
    QCOMPARE(height, 480);
    QCOMPARE(format, 2);
    int id = 0;
    QCOMPARE(layout.codecType(context.as<AVCodecContext>(), &id), 0);
    QCOMPARE(id, 13);
    QCOMPARE(layout.codecTypeOffset(), at[3]);
}

void tst_Layout::packetAndPicture_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("packetSize");
    QTest::addColumn<int>("destructAt");
    QTest::addColumn<int>("linesizeAt");
    QTest::newRow("52") << 52 << 72 << 40 << 32;
    QTest::newRow("53: side data in the packet") << 53 << 88 << 56 << 32;
    QTest::newRow("54: eight planes") << 54 << 88 << 56 << 64;
}

void tst_Layout::packetAndPicture()
{
    QFETCH(int, major);
    QFETCH(int, packetSize);
    QFETCH(int, destructAt);
    QFETCH(int, linesizeAt);

    const CFFMpegLayout layout(major, major);
    QCOMPARE(layout.packetAllocationSize(), packetSize);
    Bytes packet;
    unsigned char payload[4] = {1, 2, 3, 4};
    packet.put<unsigned char *>(16, payload);
    packet.put(24, 4);
    packet.put(28, 1);
    QCOMPARE(layout.packetData(packet.as<AVPacket>()), payload);
    QCOMPARE(layout.packetSize(packet.as<AVPacket>()), 4);
    QCOMPARE(layout.packetStreamIndex(packet.as<AVPacket>()), 1);
    // No callback: nothing to run.
    QVERIFY(!layout.packetDestruct(packet.as<AVPacket>()));
    packet.put(destructAt, &destruct);
    QVERIFY(layout.packetDestruct(packet.as<AVPacket>()) == &destruct);

    Bytes picture;
    picture.put(linesizeAt, 1920);
    QCOMPARE(layout.pictureLinesize(picture.as<AVFrame>())[0], 1920);
    QCOMPARE(static_cast<void *>(layout.pictureData(picture.as<AVFrame>())), static_cast<void *>(picture.data));
}

// A major without a known layout (0: no version function; any other number
// is refused by the loader) gives no field at all.
void tst_Layout::unknownMajorsReadNothing()
{
    for (int major : {0, 51, 55, 60}) {
        const CFFMpegLayout layout(major, major);
        Bytes bytes;
        bytes.put<unsigned>(40, 5);
        int width = 0, height = 0, format = 0;
        QVERIFY(!layout.pictureFormat(bytes.as<AVCodecContext>(), &width, &height, &format));
        QCOMPARE(layout.streamCount(bytes.as<AVFormatContext>()), 0u);
        QCOMPARE(layout.codecType(bytes.as<AVCodecContext>(), nullptr), -1);
        QCOMPARE(layout.packetAllocationSize(), 0);
        QCOMPARE(layout.packetStreamIndex(bytes.as<AVPacket>()), -1);
        QVERIFY(!layout.pictureLinesize(bytes.as<AVFrame>()));
        QVERIFY(!layout.pictureData(bytes.as<AVFrame>()));
    }
    QCOMPARE(CFFMpegLayout::generation(CFFMpeg::AvUtil, 57), CFFMpegLayout::Profile);
    QCOMPARE(CFFMpegLayout::generation(CFFMpeg::AvCodec, 57), CFFMpegLayout::Unknown);
    QCOMPARE(CFFMpegLayout::generation(CFFMpeg::SwScale, 6), CFFMpegLayout::Profile);
}

QTEST_GUILESS_MAIN(tst_Layout)
#include "tst_layout.moc"
