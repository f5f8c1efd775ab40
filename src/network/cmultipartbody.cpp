#include "network/cmultipartbody.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "core/trace.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworkrequest_p.h"

namespace {

// Whether needle occurs in [data, data + size). The first and last bytes of
// the needle are tested many places at a time, so that a file part of many
// megabytes is looked through at about the speed it is copied.
bool matchesAt(const char *at, const QByteArray &needle)
{
    return std::memcmp(at + 1, needle.constData() + 1, size_t(needle.size() - 2)) == 0;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) bool containsWide(const char *data, qsizetype size, const QByteArray &needle,
                                                  qsizetype &i)
{
    const qsizetype m = needle.size();
    const __m256i first = _mm256_set1_epi8(needle.at(0));
    const __m256i last = _mm256_set1_epi8(needle.at(m - 1));
    for (; i + m - 1 + 32 <= size; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i + m - 1));
        unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (mask) {
            if (matchesAt(data + i + __builtin_ctz(mask), needle))
                return true;
            mask &= mask - 1;
        }
    }
    return false;
}
#endif

bool contains(const char *data, qsizetype size, const QByteArray &needle)
{
    const qsizetype m = needle.size();
    if (m < 2 || size < m)
        return m > 0 && size >= m && memchr(data, needle.at(0), size_t(size)) != nullptr;
    qsizetype i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && containsWide(data, size, needle, i))
        return true;
#endif
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(needle.at(0));
    const __m128i last = _mm_set1_epi8(needle.at(m - 1));
    for (; i + m - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            if (matchesAt(data + i + __builtin_ctz(mask), needle))
                return true;
            mask &= mask - 1;
        }
    }
#endif
    return memmem(data + i, size_t(size - i), needle.constData(), size_t(m)) != nullptr;
}

// Looks for a needle in bytes that come in pieces, across the joints too.
class BoundaryScan
{
public:
    explicit BoundaryScan(const QByteArray &needle)
        : m_needle(needle)
    {
    }

    void feed(const char *data, qsizetype size)
    {
        if (m_found || size <= 0)
            return;
        const qsizetype keep = m_needle.size() - 1;
        if (!m_tail.isEmpty()) {
            const QByteArray joint = m_tail + QByteArray::fromRawData(data, int(qMin(size, keep)));
            m_found = contains(joint.constData(), joint.size(), m_needle);
        }
        m_found = m_found || contains(data, size, m_needle);
        if (size >= keep)
            m_tail = QByteArray(data + size - keep, int(keep));
        else
            m_tail = (m_tail + QByteArray(data, int(size))).right(int(keep));
    }
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }
    bool found() const { return m_found; }

private:
    const QByteArray &m_needle;
    QByteArray m_tail;
    bool m_found = false;
};

// A file part is looked through in pieces of this size, which stay in the
// cache while they are scanned.
const qint64 FileSlice = 64 * 1024;

} // namespace

class CMultipartBodyPrivate
{
    Q_DECLARE_PUBLIC(CMultipartBody)
public:
    using Part = CNetworkRequestPrivate::Part;

    // Bytes made in advance, or the content of a file part.
    struct Segment
    {
        QByteArray bytes;
        std::unique_ptr<QFile> file;
        qint64 size = 0;
    };

    bool partHolds(Part &part, const QByteArray &needle);
    bool anyHolds(std::vector<Part> &parts, const QByteArray &needle);
    void lay(std::vector<Part> &parts);
    // The file of the current segment has been read to its end: still the
    // size it had, and still there?
    bool fileIsWhole(const Segment &segment);
    void fail(const Segment &segment);

    CMultipartBody *q_ptr = nullptr;
    QByteArray boundary;
    std::vector<Segment> segments;
    size_t current = 0;
    qint64 offset = 0;
    qint64 total = 0;
    qint64 done = 0;
    bool failed = false;
};

bool CMultipartBodyPrivate::partHolds(Part &part, const QByteArray &needle)
{
    BoundaryScan scan(needle);
    scan.feed(part.head);
    if (!part.file) {
        scan.feed(part.content);
        return scan.found();
    }
    QByteArray slice(int(FileSlice), Qt::Uninitialized);
    while (!scan.found()) {
        const qint64 n = part.file->read(slice.data(), FileSlice);
        if (n <= 0)
            break;
        scan.feed(slice.constData(), n);
    }
    part.file->seek(0);
    return scan.found();
}

bool CMultipartBodyPrivate::anyHolds(std::vector<Part> &parts, const QByteArray &needle)
{
    for (Part &part : parts) {
        if (partHolds(part, needle))
            return true;
    }
    return false;
}

void CMultipartBodyPrivate::lay(std::vector<Part> &parts)
{
    if (parts.empty())
        return;
    // Contents are not copied: a text part can be as large as a file part.
    QByteArray pending;
    for (Part &part : parts) {
        pending += "--" + boundary + "\r\n" + part.head;
        Segment head;
        head.bytes.swap(pending);
        segments.push_back(std::move(head));
        Segment content;
        if (part.file) {
            content.size = part.file->size();
            content.file = std::move(part.file);
        } else {
            content.bytes.swap(part.content);
        }
        segments.push_back(std::move(content));
        pending = "\r\n";
    }
    pending += "--" + boundary + "--";
    Segment closing;
    closing.bytes.swap(pending);
    segments.push_back(std::move(closing));
    for (Segment &segment : segments) {
        if (!segment.file)
            segment.size = segment.bytes.size();
        total += segment.size;
    }
}

bool CMultipartBodyPrivate::fileIsWhole(const Segment &segment)
{
    // The size was announced before the first byte went out.
    return segment.file->size() == segment.size && QFileInfo::exists(segment.file->fileName());
}

void CMultipartBodyPrivate::fail(const Segment &segment)
{
    Q_Q(CMultipartBody);
    failed = true;
    const QString path = segment.file->fileName();
    qWarning() << Z_FUNC << ": file part" << path << "changed size or vanished while it was read";
    q->setErrorString(CMultipartBody::tr("The file %1 changed or vanished while it was being sent").arg(path));
}

CMultipartBody::CMultipartBody(const CNetworkRequest &request, QObject *parent)
    : QIODevice(parent)
    , d_ptr(new CMultipartBodyPrivate)
{
    Q_D(CMultipartBody);
    d->q_ptr = this;
    CNetworkRequestPrivate fields;
    fields.parameters = request.parameters();
    fields.files = request.files();
    fields.imageQuality = request.imageQuality();
    std::vector<CNetworkRequestPrivate::Part> parts = fields.parts();

    d->boundary = CNetworkRequest::boundary();
    if (d->anyHolds(parts, d->boundary)) {
        qDebug() << Z_FUNC << ": a part holds the boundary, using a fresh one";
        static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        do {
            QByteArray suffix(24, '0');
            for (char &c : suffix)
                c = alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))];
            d->boundary = CNetworkRequest::boundary() + '_' + suffix;
        } while (d->anyHolds(parts, d->boundary));
    }
    d->lay(parts);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

CMultipartBody::~CMultipartBody() = default;

QByteArray CMultipartBody::boundary() const
{
    return d_func()->boundary;
}

bool CMultipartBody::isSequential() const
{
    return true;
}

qint64 CMultipartBody::size() const
{
    return d_func()->total;
}

qint64 CMultipartBody::bytesAvailable() const
{
    return d_func()->total - d_func()->done + QIODevice::bytesAvailable();
}

bool CMultipartBody::atEnd() const
{
    return d_func()->done >= d_func()->total;
}

qint64 CMultipartBody::readData(char *data, qint64 maxSize)
{
    Q_D(CMultipartBody);
    if (d->failed)
        return -1;
    qint64 given = 0;
    while (given < maxSize && d->current < d->segments.size()) {
        CMultipartBodyPrivate::Segment &segment = d->segments[d->current];
        const qint64 want = qMin(maxSize - given, segment.size - d->offset);
        if (want > 0) {
            if (segment.file) {
                const qint64 n = segment.file->read(data + given, want);
                if (n != want) {
                    d->fail(segment);
                    return -1;
                }
            } else {
                std::memcpy(data + given, segment.bytes.constData() + d->offset, size_t(want));
            }
            d->offset += want;
            given += want;
        }
        if (d->offset == segment.size) {
            if (segment.file) {
                if (!d->fileIsWhole(segment)) {
                    d->fail(segment);
                    return -1;
                }
                segment.file.reset();
            }
            segment.bytes.clear();
            ++d->current;
            d->offset = 0;
        }
    }
    d->done += given;
    return given;
}

qint64 CMultipartBody::writeData(const char *, qint64)
{
    return -1;
}
