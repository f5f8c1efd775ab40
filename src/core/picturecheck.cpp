#include "picturecheck.h"

#include <QIODevice>
#include <QtEndian>
#include <QVector>

#include <atomic>
#include <limits>

#include <zlib.h>

#include "core/budgetedbytes.h"
#include "core/gifcodes.h"
#include "core/jpegscans.h"
#include "core/pngchunks.h"
#include "core/pngpixeldata.h"

namespace {
const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// The slowest picture within the program's bounds, an 8192 x 8192 PNG of
// 16-bit RGBA, interlaced, decodes in 3.4 s of CPU time in the sanitized
// build (bench/picture.sh): this is over four times that, so a slower
// machine refuses no valid picture.
const qint64 DefaultBudgetMs = 15000;
std::atomic<qint64> budgetForTests{0};

bool isJpeg(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

QString noSize()
{
    return QStringLiteral("its header gives no size");
}

// The chunks a PNG's pixels are made of, and the small fixed ones that say
// how its colours and pixels are meant. Text, profiles and the rest are
// dropped.
bool drawnChunk(const QByteArray &type)
{
    static const char *const kept[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB", "pHYs"};
    for (const char *name : kept) {
        if (type == name)
            return true;
    }
    return false;
}

// A chunk the decoder must understand to draw the picture (the case of its
// first letter says so); it refuses one it does not know.
bool unknownCritical(const QByteArray &type)
{
    const bool critical = !(quint8(type.at(0)) & 0x20);
    return critical && type != "IHDR" && type != "PLTE" && type != "IDAT" && type != "IEND";
}

// The size a PNG's header declares, where its decoder takes it: a known
// colour type in a depth it has, each side from 1 to the decoder's own
// limit; invalid otherwise.
QSize pngSize(const QByteArray &header)
{
    if (header.size() != 13)
        return QSize();
    const quint32 width = qFromBigEndian<quint32>(header.constData());
    const quint32 height = qFromBigEndian<quint32>(header.constData() + 4);
    const int depth = quint8(header.at(8));
    const int type = quint8(header.at(9));
    const quint32 mostSide = 1000000;
    if (width == 0 || height == 0 || width > mostSide || height > mostSide)
        return QSize();
    bool depthFits = false;
    switch (type) {
    case 0:
        depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3:
        depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2:
    case 4:
    case 6:
        depthFits = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    // Compression and filtering of one kind each, two ways of interlacing.
    if (!depthFits || header.at(10) != 0 || header.at(11) != 0 || quint8(header.at(12)) > 1)
        return QSize();
    return QSize(int(width), int(height));
}

// A chunk's whole bytes, length to checksum.
QByteArray chunkBytes(QIODevice *device, qint64 at, qint64 size, QString *refusal)
{
    QByteArray bytes = device->seek(at) ? device->read(size) : QByteArray();
    if (bytes.size() != size) {
        *refusal = QStringLiteral("can't read it: %1").arg(device->errorString());
        return QByteArray();
    }
    return bytes;
}

// A PNG: its chunks walked within its bytes, each small but for the pixel
// data; its header's size judged; then its pixel data inflated once, no
// further than its rows, into the PNG the decoder gets, with the chunks
// that draw it. The device is left after IEND.
QByteArray judgedPng(QIODevice *device, const PictureCheck::SizeRefusal &pastBound, QString *refusal, QSize *size)
{
    const qint64 start = device->pos();
    PngChunks chunks(device);
    struct Kept
    {
        qint64 offset;
        qint64 size;
        bool pixels;
    };
    QVector<Kept> kept;
    QByteArray header;
    qint64 end = start;
    while (chunks.next()) {
        const QByteArray type = chunks.type();
        if (type != "IDAT" && chunks.length() > PictureCheck::MaxPngChunkBytes) {
            *refusal = QStringLiteral("its %1 chunk declares %2 bytes, more than %3")
                           .arg(chunks.typeName())
                           .arg(chunks.length())
                           .arg(PictureCheck::MaxPngChunkBytes);
            return QByteArray();
        }
        if (unknownCritical(type)) {
            *refusal = QStringLiteral("its %1 chunk is one the decoder must know and does not").arg(chunks.typeName());
            return QByteArray();
        }
        end = start + chunks.offset() + chunks.size();
        if (!drawnChunk(type))
            continue;
        if (type == "IHDR") {
            header = chunkBytes(device, start + chunks.offset() + 8, chunks.length(), refusal);
            if (!refusal->isEmpty())
                return QByteArray();
        }
        kept.append({start + chunks.offset(), chunks.size(), type == "IDAT"});
    }
    *refusal = chunks.refusal();
    if (!refusal->isEmpty())
        return QByteArray();
    *size = pngSize(header);
    *refusal = size->isValid() ? pastBound(*size) : noSize();
    if (!refusal->isEmpty())
        return QByteArray();

    QByteArray png = PngSignature;
    std::unique_ptr<PngPixelData> pixels;
    bool pixelsDone = false;
    for (const Kept &chunk : kept) {
        const QByteArray bytes = chunkBytes(device, chunk.offset, chunk.size, refusal);
        if (!refusal->isEmpty())
            return QByteArray();
        if (!chunk.pixels) {
            if (pixels && !pixelsDone) {
                pixels->finish();
                pixelsDone = true;
            }
            png += bytes;
            continue;
        }
        // The decoder refuses pixel data that fail their checksum; the
        // chunk written for it has a checksum of its own.
        const qint64 data = chunk.size - 12;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 4), uInt(data + 4)));
        if (crc != qFromBigEndian<quint32>(bytes.constData() + 8 + data)) {
            *refusal = QStringLiteral("its IDAT chunk fails its checksum");
            return QByteArray();
        }
        if (!pixels)
            pixels.reset(new PngPixelData(header, &png));
        if (!pixels->add(bytes.constData() + 8, data)) {
            *refusal = pixels->refusal();
            return QByteArray();
        }
    }
    device->seek(end);
    return png;
}

// A GIF: the size its decoder allocates and the rows its first frame
// walks, judged; the GIF written for the decoder.
QByteArray judgedGif(const QByteArray &bytes, const PictureCheck::SizeRefusal &pastBound, QString *refusal,
                     QSize *size)
{
    const GifCodes gif(bytes);
    *size = gif.declaredSize();
    if (!size->isValid()) {
        *refusal = noSize();
        return QByteArray();
    }
    *refusal = pastBound(*size);
    if (refusal->isEmpty())
        *refusal = pastBound(gif.walkedSize());
    if (!refusal->isEmpty())
        return QByteArray();
    const QByteArray written = gif.written();
    if (written.isEmpty())
        *refusal = gif.refusal();
    return written;
}

// The size the decoder's own reader finds in bytes, as it will allocate it.
QSize decoderSize(const QByteArray &bytes, const QByteArray &format)
{
    QSize size = JudgedPicture(bytes, format).reader().size();
    // A BMP stored from the top row down says so with a negative height.
    if (format == "bmp" && size.height() < 0 && size.height() > std::numeric_limits<int>::min())
        size.setHeight(-size.height());
    return size;
}

// A JPEG: walked and written as its decoder is to get it, its size judged,
// then its scans counted.
QByteArray judgedJpeg(const QByteArray &bytes, const PictureCheck::SizeRefusal &pastBound, QString *refusal,
                      QSize *size)
{
    JpegScans scans(bytes);
    const bool fewScans = scans.walk();
    const QByteArray written = scans.written();
    *size = decoderSize(written, "jpeg");
    *refusal = size->isValid() ? pastBound(*size) : noSize();
    if (refusal->isEmpty() && !fewScans)
        *refusal = scans.refusal();
    return refusal->isEmpty() ? written : QByteArray();
}
} // namespace

QByteArray PictureCheck::judge(QIODevice *device, const QByteArray &format, const SizeRefusal &pastBound,
                               QString *refusal, QSize *declared)
{
    const QByteArray lowered = format.toLower();
    refusal->clear();
    QSize size;
    QByteArray judged;
    if (lowered == "png") {
        judged = judgedPng(device, pastBound, refusal, &size);
    } else {
        const QByteArray bytes = device->readAll();
        if (bytes.isEmpty())
            *refusal = noSize();
        else if (lowered == "gif")
            judged = judgedGif(bytes, pastBound, refusal, &size);
        else if (isJpeg(lowered))
            judged = judgedJpeg(bytes, pastBound, refusal, &size);
        else {
            size = decoderSize(bytes, lowered);
            *refusal = size.isValid() ? pastBound(size) : noSize();
            judged = bytes;
        }
    }
    if (declared)
        *declared = size;
    if (!refusal->isEmpty())
        judged.clear();
    return judged;
}

qint64 PictureCheck::decodeBudgetMs()
{
    const qint64 forTests = budgetForTests.load();
    return forTests > 0 ? forTests : DefaultBudgetMs;
}

void PictureCheck::setDecodeBudgetMs(qint64 ms)
{
    budgetForTests.store(ms);
}

JudgedPicture::JudgedPicture(const QByteArray &bytes, const QByteArray &format)
    : m_device(new BudgetedBytes(bytes, PictureCheck::decodeBudgetMs()))
    , m_reader(m_device.get(), format)
{
    m_reader.setAutoDetectImageFormat(false);
}

JudgedPicture::~JudgedPicture() = default;

bool JudgedPicture::read(QImage *image, QString *refusal)
{
    const bool decoded = m_reader.read(image);
    if (m_device->spent()) {
        *image = QImage();
        *refusal = overBudget();
        return false;
    }
    if (!decoded || image->isNull()) {
        *image = QImage();
        *refusal = QStringLiteral("unreadable: %1").arg(m_reader.errorString());
        return false;
    }
    refusal->clear();
    return true;
}

QString JudgedPicture::overBudget()
{
    return QStringLiteral("it takes longer than %1 s to decode").arg(PictureCheck::decodeBudgetMs() / 1000.0);
}
