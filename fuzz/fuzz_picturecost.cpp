// What a picture the check lets through costs to decode: whatever its bytes,
// a picture within the bound decodes in time that grows with its pixels
// (times its scans, for a progressive JPEG) and its bytes, not with
// anything a file can repeat or hide. The oracle is time: the decoding
// thread's CPU time against a small multiple of that work. The decode
// budget is set far above it, so a slow shape is a finding here and not a
// refusal. The first byte picks the format the caller names.
#include "core/budgetedbytes.h"
#include "core/jpegscans.h"
#include "core/picturecheck.h"
#include "fuzzsupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>

namespace {
const QSize Bound(512, 512);
const int MallocLimitMb = 64;
// Per pixel of each pass, per byte, and once per decode (the decoder's
// set-up), in a sanitized build at -O1 on a busy machine:
// a decode of valid pictures in that build takes a tenth of this or less
// (the seeds, the real encoders' pictures), so only work that grows with
// something else gets near it.
const qint64 NsPerPixel = 1000;
const qint64 NsPerByte = 100;
const qint64 BaseNs = 50 * 1000 * 1000;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv, MallocLimitMb);
    PictureCheck::setDecodeBudgetMs(120 * 1000);
    // Each format's decoder is loaded here, not in the first decode timed.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    QList<QByteArray> pictures{QByteArray("GIF89a\1\0\1\0\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\1\0\1\0\0\2\2D\1\0;", 35)};
    for (const char *format : {"png", "jpeg", "bmp"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, format);
        pictures.append(buffer.data());
    }
    for (QByteArray &picture : pictures) {
        QBuffer buffer(&picture);
        buffer.open(QIODevice::ReadOnly);
        if (QImageReader(&buffer).read().isNull())
            qFatal("a decoder is missing");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QByteArray formats[] = {"png", "jpeg", "gif", "bmp"};
    const QByteArray &format = formats[data[0] % 4];
    QByteArray outside = FuzzSupport::bytes(data + 1, size - 1);
    QBuffer device(&outside);
    device.open(QIODevice::ReadOnly);
    QString refusal;
    QSize declared;
    const QByteArray judged = PictureCheck::judge(
        &device, format,
        [](const QSize &size) {
            return size.width() > Bound.width() || size.height() > Bound.height() ? QStringLiteral("too large")
                                                                                  : QString();
        },
        &refusal, &declared);
    if (judged.isEmpty())
        return 0;

    int passes = 1;
    if (format == "jpeg") {
        JpegScans scans(judged);
        scans.walk();
        passes = qMax(1, scans.count());
    }
    const qint64 pixels = qint64(qMax(1, declared.width())) * qMax(1, declared.height()) * passes;
    const qint64 bytes = outside.size() + judged.size();
    const qint64 allowedNs = BaseNs + NsPerPixel * pixels + NsPerByte * bytes;

    // The least of a few decodes: what a picture costs comes back every
    // time, a stall of the machine (page faults on a loaded one) does not.
    qint64 tookNs = 0;
    for (int round = 0; round < 3 && (round == 0 || tookNs > allowedNs); ++round) {
        const qint64 start = BudgetedBytes::threadCpuNs();
        QImage image;
        JudgedPicture(judged, format).read(&image, &refusal);
        const qint64 took = BudgetedBytes::threadCpuNs() - start;
        tookNs = round == 0 ? took : qMin(tookNs, took);
    }
    // For sizing the oracle: each decode's time and work.
    static const bool print = qEnvironmentVariableIsSet("ZIRKO_PICTURECOST_PRINT");
    if (print)
        fprintf(stderr, "%s %d x %d, %d passes, %lld bytes: %lld us, %.3f of the allowed\n", format.constData(),
                declared.width(), declared.height(), passes, bytes, tookNs / 1000, double(tookNs) / allowedNs);
    if (tookNs > allowedNs) {
        fprintf(stderr, "%s of %lld x %lld, %d passes, %lld bytes judged: decoded in %lld ms\n", format.constData(),
                qint64(declared.width()), qint64(declared.height()), passes, qint64(judged.size()),
                tookNs / 1000000);
        abort();
    }
    return 0;
}
