#include "network/cnetworkrequest.h"
#include "network/cnetworkrequest_p.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QVector>

#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>

#include <new>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include "core/csettingsv2ro.h"
#include "core/cstoredvariant.h"
#include "core/czirko.h"
#include "core/trace.h"

namespace {

const QByteArray crlf("\r\n");

// Read afresh for every picture.
QString imageFormatSetting()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    return settings.value(QStringLiteral("imageFormat")).toString();
}

bool isSecretName(const QString &name)
{
    return name.contains(QLatin1String("passw"), Qt::CaseInsensitive)
        || name.compare(QLatin1String("session_id"), Qt::CaseInsensitive) == 0;
}

// A screensnap permission travels as "password:" followed by the password.
QString maskPermission(const QString &text)
{
    static const QLatin1String marker("password:");
    const int at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    const int start = at + marker.size();
    return text.left(start) + CZirko::passwordMask(text.mid(start));
}

} // namespace

// --- private ---------------------------------------------------------------

std::vector<CNetworkRequestPrivate::Part> CNetworkRequestPrivate::parts() const
{
    std::vector<Part> result;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        Part part;
        if (valuePart(it.key(), it.value(), part))
            result.push_back(std::move(part));
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        Part part;
        if (filePart(it.key(), it.value(), part))
            result.push_back(std::move(part));
    }
    return result;
}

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

bool anyHolds(const QByteArray &body, const QVector<QPair<int, int>> &ranges, const QByteArray &boundary)
{
    for (const auto &range : ranges) {
        if (contains(body.constData() + range.first, range.second - range.first, boundary))
            return true;
    }
    return false;
}

// A body of many megabytes is written once, front to back: backed by huge
// pages it takes a few page faults instead of one per 4 KiB, which otherwise
// cost more than reading the file itself.
void preferHugePages(QByteArray &body)
{
#ifdef Q_OS_LINUX
    const quintptr huge = 2 * 1024 * 1024;
    if (body.capacity() < int(2 * huge))
        return;
    const quintptr start = quintptr(body.data());
    const quintptr from = (start + huge - 1) & ~(huge - 1);
    const quintptr to = (start + quintptr(body.capacity())) & ~(huge - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(body);
#endif
}

void appendDelimiter(QByteArray &body, const QByteArray &boundary)
{
    body.append("--", 2);
    body.append(boundary);
    body.append(crlf);
}

// Builds the body and looks for the boundary in each part as the part is
// written, while its bytes are still in the cache.
class BodyWriter
{
public:
    BodyWriter(QByteArray &body, const QByteArray &boundary)
        : m_body(body)
        , m_boundary(boundary)
    {
    }

    void startPart()
    {
        appendDelimiter(m_body, m_boundary);
        m_partStart = m_scanned = m_body.size();
    }
    void append(const QByteArray &bytes)
    {
        m_body.append(bytes);
        scan();
    }
    // Reads the whole file onto the end of the body, a slice at a time; the
    // buffer already has room for the size the file had when it was opened.
    void appendFile(QFile &file)
    {
        const qint64 slice = 64 * 1024;
        for (;;) {
            const int at = m_body.size();
            const qint64 room = qMax<qint64>(m_body.capacity() - at, 0);
            const qint64 want = qMin(slice, qMax<qint64>(file.size() - file.pos(), 0));
            if (want == 0 || want > room)
                break;
            m_body.resize(at + int(want));
            const qint64 n = file.read(m_body.data() + at, want);
            m_body.resize(at + int(qMax<qint64>(n, 0)));
            if (n <= 0)
                return;
            scan();
        }
        // A file that grew since it was opened is still read to its end.
        append(file.readAll());
    }
    QPair<int, int> endPart() const { return qMakePair(m_partStart, m_body.size()); }
    bool clash() const { return m_clash; }

private:
    void scan()
    {
        if (m_clash)
            return;
        const int from = qMax(m_partStart, m_scanned - (m_boundary.size() - 1));
        m_clash = contains(m_body.constData() + from, m_body.size() - from, m_boundary);
        m_scanned = m_body.size();
    }

    QByteArray &m_body;
    const QByteArray &m_boundary;
    int m_partStart = 0;
    int m_scanned = 0;
    bool m_clash = false;
};

} // namespace

QByteArray CNetworkRequestPrivate::assemble(std::vector<Part> &parts, QByteArray *usedBoundary)
{
    QByteArray boundary = CNetworkRequest::boundary();
    if (usedBoundary)
        *usedBoundary = boundary;
    if (parts.empty())
        return QByteArray();

    const int delimiterSize = 2 + boundary.size() + 2;
    qint64 total = delimiterSize;
    for (const Part &part : parts)
        total += delimiterSize + part.head.size() + (part.file ? part.file->size() : part.content.size()) + 2;
    QByteArray body;
    body.reserve(int(qMin<qint64>(total, std::numeric_limits<int>::max() / 2)));
    preferHugePages(body);

    // Where each part lies in the body, delimiter line excluded.
    QVector<QPair<int, int>> ranges;
    ranges.reserve(int(parts.size()));
    BodyWriter writer(body, boundary);
    for (Part &part : parts) {
        writer.startPart();
        writer.append(part.head);
        if (part.file)
            writer.appendFile(*part.file);
        else
            writer.append(part.content);
        writer.append(crlf);
        ranges.append(writer.endPart());
    }

    if (writer.clash()) {
        qDebug() << Z_FUNC << ": a part holds the boundary, using a fresh one";
        while (anyHolds(body, ranges, boundary)) {
            static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
            QByteArray suffix(24, '0');
            for (char &c : suffix)
                c = alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))];
            boundary = CNetworkRequest::boundary() + '_' + suffix;
        }
        QByteArray fresh;
        fresh.reserve(body.size() + int(ranges.size() + 1) * (boundary.size() - CNetworkRequest::boundary().size()));
        for (const auto &range : qAsConst(ranges)) {
            appendDelimiter(fresh, boundary);
            fresh.append(body.constData() + range.first, range.second - range.first);
        }
        body = fresh;
        if (usedBoundary)
            *usedBoundary = boundary;
    }
    body.append("--", 2);
    body.append(boundary);
    body.append("--", 2);
    return body;
}

bool CNetworkRequestPrivate::valuePart(const QString &name, const QVariant &value, Part &part)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        part = textPart(name, value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
        part = textPart(name, QString::number(value.toInt()));
        return true;
    case QMetaType::UInt:
        part = textPart(name, QString::number(value.toUInt()));
        return true;
    case QMetaType::QString:
        part = textPart(name, value.toString());
        return true;
    case QMetaType::QByteArray:
        // Taken as a C string: up to the first zero byte.
        part = textPart(name, QString::fromUtf8(value.toByteArray().constData()));
        return true;
    case QMetaType::QDateTime:
        part = textPart(name, QString::number(secondsSince1970(value.toDateTime())));
        return true;
    case QMetaType::QPixmap:
        return formatImage(name, value.value<QPixmap>().toImage(), part);
    case QMetaType::QImage:
        return formatImage(name, value.value<QImage>(), part);
    default:
        qDebug().nospace() << "CNetworkRequestPrivate: unsupported value type (" << value.typeName() << ")";
        return false;
    }
}

QByteArray CNetworkRequestPrivate::headerWord(const QByteArray &word)
{
    // A quote ends the quoted name early and a line break ends the header:
    // either would let a name write header lines of its own.
    QByteArray clean = word;
    clean.replace('"', QByteArray()).replace('\r', QByteArray()).replace('\n', QByteArray());
    return clean;
}

CNetworkRequestPrivate::Part CNetworkRequestPrivate::textPart(const QString &name, const QString &text)
{
    Part part;
    part.head = "Content-Disposition: form-data; name=\"" + headerWord(name.toLatin1()) + "\"" + crlf + crlf;
    part.content = text.toUtf8();
    return part;
}

QByteArray CNetworkRequestPrivate::binaryHead(const QString &name, const QByteArray &fileName)
{
    return "Content-Disposition: form-data; name=\"" + headerWord(name.toLatin1()) + "\"; filename=\""
        + headerWord(fileName) + "\""
        + crlf + "Content-Type: application/octet-stream" + crlf + crlf;
}

bool CNetworkRequestPrivate::formatImage(const QString &name, const QImage &image, Part &part)
{
    if (image.isNull()) {
        qDebug().noquote() << "CNetworkRequestPrivate: pixmap with key " + name + " is null";
        return false;
    }
    const QString format = imageFormatSetting();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toLatin1());
    if (!writer.write(image))
        qDebug() << Z_FUNC << ": Can't save image in " << format << writer.errorString();
    buffer.close();
    qDebug() << Z_FUNC << ": buffer size " << buffer.data().size();
    part.head = binaryHead(name, (name + QLatin1Char('.') + format).toLatin1());
    part.content = buffer.data();
    return true;
}

bool CNetworkRequestPrivate::filePart(const QString &name, const QString &path, Part &part)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        qDebug().noquote() << "CNetworkRequestPrivate: file " + path + " not exists";
        return false;
    }
    // A device or pipe would be read until memory runs out (a pipe would not
    // even open without a writer), as would a file beyond the size bound:
    // the same rule as for the cached records.
    QString why;
    if (!info.isDir() && !CNetworkRequest::isSendableFile(path, &why)) {
        qWarning().noquote() << "CNetworkRequestPrivate: file part" << name << "refused:" << why;
        return false;
    }
    auto file = std::make_unique<QFile>(path);
    if (info.isDir() || !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file->isSequential()) {
        qDebug().noquote() << "CNetworkRequestPrivate: can't open file " + path + " for read";
        return false;
    }
    part.head = binaryHead(name, info.fileName().toUtf8());
    part.file = std::move(file);
    return true;
}

quint32 CNetworkRequestPrivate::secondsSince1970(const QDateTime &dateTime)
{
    const quint32 invalid = 4294967295u;
    if (!dateTime.isValid())
        return invalid;
    const qint64 seconds = dateTime.toSecsSinceEpoch();
    if (seconds < 0 || seconds >= qint64(invalid))
        return invalid;
    return quint32(seconds);
}

// --- public ----------------------------------------------------------------

CNetworkRequest::CNetworkRequest()
    : d_ptr(new CNetworkRequestPrivate)
{
}

CNetworkRequest::CNetworkRequest(const QUrl &url, int method)
    : d_ptr(new CNetworkRequestPrivate)
{
    d_ptr->url = url;
    d_ptr->method = method;
}

CNetworkRequest::CNetworkRequest(const CNetworkRequest &other)
    : d_ptr(new CNetworkRequestPrivate(*other.d_ptr))
{
}

CNetworkRequest &CNetworkRequest::operator=(const CNetworkRequest &other)
{
    if (this != &other)
        *d_ptr = *other.d_ptr;
    return *this;
}

CNetworkRequest::~CNetworkRequest()
{
    delete d_ptr;
}

void CNetworkRequest::setParameter(const QString &name, const QVariant &value)
{
    d_func()->parameters.insert(name, value);
}

void CNetworkRequest::removeParameter(const QString &name)
{
    d_func()->parameters.remove(name);
}

QStringList CNetworkRequest::parameterNames() const
{
    return d_func()->parameters.keys();
}

QVariant CNetworkRequest::parameter(const QString &name) const
{
    return d_func()->parameters.value(name);
}

QMap<QString, QVariant> CNetworkRequest::parameters() const
{
    return d_func()->parameters;
}

void CNetworkRequest::addFile(const QString &fieldName, const QString &path)
{
    d_func()->files.insert(fieldName, path);
}

QMap<QString, QString> CNetworkRequest::files() const
{
    return d_func()->files;
}

void CNetworkRequest::setRawHeader(const QString &name, const QString &value)
{
    d_func()->rawHeaders.insert(name, value);
}

QMap<QString, QString> CNetworkRequest::rawHeaders() const
{
    return d_func()->rawHeaders;
}

void CNetworkRequest::setUrl(const QUrl &url)
{
    d_func()->url = url;
}

QUrl CNetworkRequest::url() const
{
    return d_func()->url;
}

void CNetworkRequest::setMethod(int method)
{
    d_func()->method = method;
}

int CNetworkRequest::method() const
{
    return d_func()->method;
}

void CNetworkRequest::setSize(int minutes)
{
    d_func()->size = minutes;
}

int CNetworkRequest::size() const
{
    return d_func()->size;
}

void CNetworkRequest::setRequestId(const QString &id)
{
    d_func()->requestId = id;
}

QString CNetworkRequest::requestId() const
{
    return d_func()->requestId;
}

void CNetworkRequest::setName(const QString &name)
{
    d_func()->name = name;
}

QString CNetworkRequest::name() const
{
    return d_func()->name;
}

void CNetworkRequest::setCompany(const QString &company)
{
    d_func()->company = company;
}

QString CNetworkRequest::company() const
{
    return d_func()->company;
}

qint64 CNetworkRequest::maxFileSize()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    bool ok = false;
    const qint64 bound = settings.value(QStringLiteral("Connection/maxFilePartSize")).toLongLong(&ok);
    return ok && bound >= 0 ? bound : DefaultMaxFileSize;
}

bool CNetworkRequest::isSendableFile(const QString &path, QString *why)
{
    // A device or pipe would be read until memory runs out.
    const QFileInfo info(path);
    QString problem;
    if (!info.exists())
        problem = QStringLiteral("%1 does not exist").arg(path);
    else if (!info.isFile())
        problem = QStringLiteral("%1 is not a regular file").arg(path);
    else if (info.size() > maxFileSize())
        problem = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxFileSize());
    if (why)
        *why = problem;
    return problem.isEmpty();
}

bool CNetworkRequest::isEmpty() const
{
    return d_func()->parameters.isEmpty() && d_func()->files.isEmpty();
}

void CNetworkRequest::clear()
{
    *d_ptr = CNetworkRequestPrivate();
}

QByteArray CNetworkRequest::multipartBody(QByteArray *usedBoundary) const
{
    std::vector<CNetworkRequestPrivate::Part> parts = d_func()->parts();
    return CNetworkRequestPrivate::assemble(parts, usedBoundary);
}

QByteArray CNetworkRequest::boundary()
{
    return QByteArrayLiteral("----ZIIIRRRRKKKKOOOOOO");
}

QByteArray CNetworkRequest::contentType(const QByteArray &boundary)
{
    return "multipart/form-data; boundary=\"" + boundary + "\"";
}

bool CNetworkRequest::operator==(const CNetworkRequest &other) const
{
    const CNetworkRequestPrivate *a = d_func();
    const CNetworkRequestPrivate *b = other.d_func();
    return a->parameters == b->parameters && a->url == b->url && a->files == b->files && a->name == b->name
        && a->requestId == b->requestId && a->size == b->size && a->method == b->method;
}

QDebug operator<<(QDebug debug, const CNetworkRequest &request)
{
    QDebugStateSaver saver(debug);
    const CNetworkRequestPrivate *d = request.d_func();
    for (auto it = d->parameters.constBegin(); it != d->parameters.constEnd(); ++it) {
        const QVariant &value = it.value();
        debug << '\n';
        if (isSecretName(it.key())) {
            debug << it.key();
            debug.noquote() << CZirko::passwordMask(value.toString());
            debug.quote();
        } else if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray) {
            debug << it.key() << "==" << maskPermission(value.toString());
        } else {
            debug << it.key() << "==" << value;
        }
    }
    if (!d->files.isEmpty()) {
        debug << '\n';
        for (auto it = d->files.constBegin(); it != d->files.constEnd(); ++it)
            debug << it.key() << "==" << it.value();
    }
    debug << '\n' << "Url ==" << d->url.toString(QUrl::RemoveQuery);
    debug << '\n' << "Size in minutes ==" << d->size;
    debug << '\n' << "Request id ==" << d->requestId;
    debug << '\n' << "Method ==";
    switch (d->method) {
    case CNetworkRequest::Get:
        debug << "CNetworkRequest::Get";
        break;
    case CNetworkRequest::Post:
        debug << "CNetworkRequest::Post";
        break;
    default:
        debug << "Unknown request method";
        break;
    }
    return debug;
}

QDataStream &operator<<(QDataStream &stream, const CNetworkRequest &request)
{
    stream << request.parameters() << qint32(request.size()) << request.url() << request.files()
           << request.requestId() << qint32(request.method());
    return stream;
}

// Parameters entry by entry: each value's type is checked before it is
// loaded, so a record cannot make the reader allocate what its counts claim.
static bool readParameters(QDataStream &stream, QMap<QString, QVariant> *parameters)
{
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString name;
        stream >> name;
        QVariant value;
        QString why;
        if (!CStoredVariant::read(stream, &value, CStoredVariant::Scalars | CStoredVariant::Pictures, &why)) {
            if (!why.isEmpty())
                qWarning() << Z_FUNC << ": parameter" << name << "refused:" << why;
            return false;
        }
        parameters->insert(name, value);
    }
    return stream.status() == QDataStream::Ok;
}

QDataStream &operator>>(QDataStream &stream, CNetworkRequest &request)
{
    QMap<QString, QVariant> parameters;
    qint32 size = 0;
    QUrl url;
    QMap<QString, QString> files;
    QString requestId;
    qint32 method = CNetworkRequest::Post;
    try {
        if (readParameters(stream, &parameters))
            stream >> size >> url >> files >> requestId >> method;
    } catch (const std::bad_alloc &) {
        stream.setStatus(QDataStream::ReadCorruptData);
    }
    if (stream.status() != QDataStream::Ok) {
        // A cut or damaged record must not pass for a request.
        qWarning() << Z_FUNC << ": request record is unreadable, status" << stream.status();
        return stream;
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QString why;
        if (QFileInfo::exists(it.value()) && !CNetworkRequest::isSendableFile(it.value(), &why)) {
            qWarning() << Z_FUNC << ": request record refused, file part" << it.key() << why;
            stream.setStatus(QDataStream::ReadCorruptData);
            return stream;
        }
    }
    request.setRequestId(requestId);
    request.setMethod(method);
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        request.setParameter(it.key(), it.value());
    request.setSize(size);
    request.setUrl(url);
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        request.addFile(it.key(), it.value());
    return stream;
}
