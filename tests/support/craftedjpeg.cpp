#include "craftedjpeg.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QVector>

namespace {
struct Segment
{
    int begin;   // its marker
    int end;     // after its data (a scan's: after its entropy-coded data)
    uchar marker;
};

// The segments of a JPEG that has no bytes between them, from SOI to EOI.
QVector<Segment> segments(const QByteArray &jpeg)
{
    const auto byte = [&jpeg](int at) { return uchar(jpeg.at(at)); };
    QVector<Segment> found{{0, 2, 0xd8}};
    int at = 2;
    while (at + 1 < jpeg.size() && byte(at + 1) != 0xd9) {
        const uchar marker = byte(at + 1);
        int end = at + 2 + (byte(at + 2) << 8 | byte(at + 3));
        // A scan's data runs to the next marker that is no stuffing.
        while (marker == 0xda && end + 1 < jpeg.size() && !(byte(end) == 0xff && byte(end + 1) != 0))
            ++end;
        found.append({at, end, marker});
        at = end;
    }
    found.append({at, at + 2, 0xd9});
    return found;
}

// The first coefficient of a scan: after its marker, length, component
// count and two bytes a component.
int spectralStart(const QByteArray &jpeg, const Segment &scan)
{
    return uchar(jpeg.at(scan.begin + 5 + 2 * uchar(jpeg.at(scan.begin + 4))));
}
} // namespace

QByteArray CraftedJpeg::written(const QImage &image, bool progressive)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return jpeg;
}

QByteArray CraftedJpeg::progressive(const QSize &size, int scans)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray jpeg = written(image, true);

    // Each AC scan with the tables written just before it.
    const QVector<Segment> parts = segments(jpeg);
    QVector<QByteArray> passes;
    int tables = -1;
    for (const Segment &part : parts) {
        if (part.marker == 0xc4 && tables < 0)
            tables = part.begin;
        if (part.marker == 0xda) {
            if (spectralStart(jpeg, part) > 0) {
                const int from = tables < 0 ? part.begin : tables;
                passes.append(jpeg.mid(from, part.end - from));
            }
            tables = -1;
        } else if (part.marker != 0xc4) {
            tables = -1;
        }
    }
    const int end = parts.last().begin;
    QByteArray crafted = jpeg.left(end);
    for (int count = scanCount(jpeg); count < scans; ++count)
        crafted += passes.at(count % passes.size());
    return crafted + jpeg.mid(end);
}

int CraftedJpeg::scanCount(const QByteArray &jpeg)
{
    int count = 0;
    for (const Segment &part : segments(jpeg))
        count += part.marker == 0xda;
    return count;
}
