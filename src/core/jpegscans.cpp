#include "jpegscans.h"

#include <cstring>

namespace {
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

// Segments the decoder draws with: all but comments and application data,
// except the JFIF (APP0) and Adobe (APP14) ones, which say how the colours
// are coded.
bool drawn(uchar marker)
{
    if (marker == 0xfe)
        return false;
    return marker < 0xe0 || marker > 0xef || marker == 0xe0 || marker == 0xee;
}
} // namespace

JpegScans::JpegScans(const QByteArray &jpeg)
    : m_jpeg(jpeg)
{
}

bool JpegScans::walk()
{
    const uchar *bytes = reinterpret_cast<const uchar *>(m_jpeg.constData());
    const int size = m_jpeg.size();
    m_written.clear();
    // The decoder takes no other start: what is not a JPEG is its to refuse.
    if (size < 2 || bytes[0] != 0xff || bytes[1] != Start)
        return true;
    m_written.reserve(size);
    m_written.append(m_jpeg.constData(), 2);
    const auto write = [this](int from, int to) { m_written.append(m_jpeg.constData() + from, to - from); };
    // Where the coded bytes of the scan being walked begin; -1 between
    // segments, where stray bytes are dropped.
    int coded = -1;
    int at = 2;
    while (at < size) {
        const void *mark = std::memchr(bytes + at, 0xff, size_t(size - at));
        if (!mark)
            break;
        // A marker's 0xFF, and the fill bytes after it.
        const int run = int(static_cast<const uchar *>(mark) - bytes);
        int next = run + 1;
        while (next < size && bytes[next] == 0xff)
            ++next;
        if (next >= size) {
            if (coded >= 0)
                write(coded, run);
            coded = -1;
            break;
        }
        const uchar marker = bytes[next];
        if (marker == 0 || withoutLength(marker)) {
            // Stuffing and restarts belong to a scan's coded bytes.
            if (coded < 0 && marker != 0)
                m_written.append(QByteArray("\xff", 1) + char(marker));
            at = next + 1;
            continue;
        }
        if (coded >= 0)
            write(coded, run);
        coded = -1;
        if (marker == End) {
            m_written.append("\xff\xd9", 2);
            return true;
        }
        if (marker == Scan && ++m_count > MaxScans) {
            m_refusal = QStringLiteral("more than %1 scans, each a pass over the whole picture").arg(MaxScans);
            return false;
        }
        const int length = next + 2 < size ? (bytes[next + 1] << 8 | bytes[next + 2]) : 2;
        const int end = qMin(next + 1 + qMax(length, 2), size);
        if (drawn(marker)) {
            m_written.append('\xff');
            write(next, end);
        }
        at = end;
        if (marker == Scan)
            coded = at;
    }
    if (coded >= 0)
        write(coded, size);
    return true;
}
