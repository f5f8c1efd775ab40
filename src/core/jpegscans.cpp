#include "jpegscans.h"

#include <QByteArray>
#include <QIODevice>

#include <cstring>

namespace {
const qint64 BlockBytes = 64 * 1024;

const uchar Start = 0xd8;
const uchar End = 0xd9;
const uchar Scan = 0xda;

// Markers the decoder takes without a length: the restarts, start of
// image, and the reserved ones below the frame markers (it skips those in
// entropy-coded data and refuses them between segments).
bool withoutLength(uchar marker)
{
    return marker < 0xc0 || (marker >= 0xd0 && marker <= Start);
}
} // namespace

JpegScans::JpegScans(QIODevice *device)
    : m_device(device)
{
}

bool JpegScans::walk()
{
    enum State { First, Second, Bytes, Marker, LengthHigh, LengthLow, Segment };
    State state = First;
    uchar marker = 0;
    int length = 0;
    qint64 skip = 0;
    QByteArray block(int(BlockBytes), Qt::Uninitialized);
    for (;;) {
        const qint64 got = m_device->read(block.data(), BlockBytes);
        if (got <= 0)
            return true;
        const uchar *bytes = reinterpret_cast<const uchar *>(block.constData());
        for (qint64 i = 0; i < got; ++i) {
            const uchar c = bytes[i];
            switch (state) {
            // The decoder takes no other start: what is not a JPEG is its to refuse.
            case First:
                if (c != 0xff)
                    return true;
                state = Second;
                break;
            case Second:
                if (c != Start)
                    return true;
                state = Bytes;
                break;
            case Bytes: {
                const void *mark = std::memchr(bytes + i, 0xff, size_t(got - i));
                if (!mark) {
                    i = got;
                    break;
                }
                i = static_cast<const uchar *>(mark) - bytes;
                state = Marker;
                break;
            }
            case Marker:
                if (c == 0xff)
                    break;
                if (c == End)
                    return true;
                if (c == 0 || withoutLength(c)) {
                    state = Bytes;
                    break;
                }
                marker = c;
                state = LengthHigh;
                break;
            case LengthHigh:
                length = c << 8;
                state = LengthLow;
                break;
            case LengthLow:
                length |= c;
                if (marker == Scan && ++m_count > MaxScans) {
                    m_refusal = QStringLiteral("more than %1 scans, each a pass over the whole picture").arg(MaxScans);
                    return false;
                }
                skip = qMax(length - 2, 0);
                state = skip > 0 ? Segment : Bytes;
                break;
            case Segment: {
                const qint64 taken = qMin(skip, got - i);
                skip -= taken;
                i += taken - 1;
                if (skip == 0)
                    state = Bytes;
                break;
            }
            }
        }
    }
}
